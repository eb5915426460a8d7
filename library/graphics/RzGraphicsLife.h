#pragma once
// The graphics front end's start, end and the calls the pump, the painting
// and the activation handling make. For now every call records itself
// (RzCallTrace); the draw target is kept. The graphics front end fills
// them in.

#include "library/graphics/RzGraphicsHardware.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Draw targets: the back screen and the layer's own default, the front
// screen.
inline constexpr int kDrawTargetBackScreen = -2;
inline constexpr int kDrawTargetDefault = -4;
inline constexpr int kDrawTargetFrontScreen = kDrawTargetDefault;

int Graphics_Initialize();
int Graphics_Terminate();
int Graphics_Restore_SetHandler(void* handler);
int Graphics_Screen_FlipFromSystem();
int Graphics_Screen_Refresh();
int Graphics_D3D11_SetFullscreenState(int fullscreen);
// Starts the 32 ms window timer that presents the front screen while it is
// the draw target (recorded until the window stand-in has timers).
int Graphics_FrontScreenTimer_Start();
// Records the call and keeps the target. 0.
int Graphics_DrawTarget_Set(int target);
int Graphics_DrawTarget_Get();
// The draw area: the part of the draw target that drawing may touch
// (right and bottom exclusive). For now always the whole draw target;
// the front end's draw-area setters come with the drawing code.
int Graphics_DrawArea_Get(win32::RECT* area);

struct DisplayMode {
  int width;
  int height;
  int colorBits;
  int refreshRate;
};

// The full-screen modes of the selected display. For now a list that only
// Graphics_Display_SetModes fills (empty until then); the back ends fill
// it from the device.
int Graphics_Display_ModeCount();
// 0, or -1 for an index outside the list.
int Graphics_Display_GetMode(int index, DisplayMode* mode);
int Graphics_Display_SetModes(const DisplayMode* modes, int count);

}  // namespace RuZiv
