#pragma once
// The window area outside the picture. Windowed, the software present and
// the Direct3D 9 swap chain's present cover only the picture's rectangle
// of the client area; around it (a maximised window centres the picture, a
// window made larger than the picture leaves room right and below) nothing
// else paints, and the window would show whatever its memory held. So the
// present paints it, through the window's device context, in the screen's
// background colour (black when none is set).

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Presents after a change of the window's layout that paint the borders:
// once painted they stay until the layout changes again.
inline constexpr int kWindowBorderPaints = 3;

// Paints the client area of `window` outside `picture` (client
// coordinates) during the first kWindowBorderPaints presents of a layout
// (a client size and picture rectangle not seen at the present before);
// nothing while the picture covers the client area.
void Graphics_Window_PaintBorders(win32::HWND window, const win32::RECT& picture);
// The next present counts as the first of a new layout (a new device, a
// window-mode switch).
void Graphics_Window_ForgetBorders();

}  // namespace RuZiv
