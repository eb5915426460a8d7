#pragma once
// The start and end of the graphics system, the software screens used when
// no hardware back end draws, the graph-restore handler, and the timer
// that shows the front screen while it is the draw target.
//
// Start, end, the restore handler, the front-screen timer's start and the
// draw-target change also note their call in the call trace (RzCallTrace), through which the layer's
// start-up and window tests follow the order of the modules.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// The window timer of the front screen and its period.
inline constexpr win32::UINT_PTR kFrontScreenTimerId = 0x7FFF;
inline constexpr win32::UINT kFrontScreenTimerMs = 32;

// Starts the back end, the draw state, the fonts and the masks, and shows
// six blank frames in the clear colour. 0 (also when already started), or
// -1 with everything ended again.
int Graphics_Initialize();
// Ends the fonts (always) and, when started, everything the start made:
// every graph, shader, buffer and shadow map is deleted. 0.
int Graphics_Terminate();

// The four software screens at the screen size: 32-bit unless the screen
// has 16 bits. A failure is logged and the start goes on without them.
int Graphics_SoftScreen_Create();
int Graphics_SoftScreen_Release();

// The function that reloads graphs after their device was lost.
int Graphics_Restore_SetHandler(void* handler);
// 1 when one is set.
int Graphics_Restore_HasHandler();
// The installed function (int, no arguments), or null.
void* Graphics_Restore_GetHandler();

// Starts the 32 ms window timer that presents the front screen.
int Graphics_FrontScreenTimer_Start();
// The timer's procedure: presents while graphics runs, the front screen
// stays the draw target and the window is active, and starts the timer
// again; otherwise it stays stopped.
void Graphics_FrontScreenTimerProc(win32::HWND window, win32::UINT message, win32::UINT_PTR id, win32::DWORD time);

// Direct3D 11's full-screen switch around activation: the main swap chain
// full screen (1) or windowed (0).
int Graphics_D3D11_SetFullscreenState(int fullscreen);

}  // namespace RuZiv
