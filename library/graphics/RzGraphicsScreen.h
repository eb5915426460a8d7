#pragma once
// The screen settings: size, colour depth, refresh rate, window scaling,
// vertical-retrace wait, the clear colour, the screen-mode request and its
// change while the layer runs, and the mapping between window and
// screen-image positions in full screen.
//
// The program sets the screen before the layer starts; those setters only
// store values then and refuse (-1) once the layer has started. A mode
// change while it runs ends and restarts the whole graphics system.

#include "library/image/formats/RzColorFormat.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// How a full-screen display fits the screen.
inline constexpr int kScaleModeDisplayResolution = 0;
inline constexpr int kScaleModeIntegerMultiple = 1;
inline constexpr int kScaleModeLargestMode = 2;

struct GraphicsScreenState {
  // The screen size; 0 when unset (640 x 480 at start).
  int width;
  int height;
  // The same size with 0 read as 640 x 480: the window's client area.
  int windowWidth;
  int windowHeight;
  // 0 when unset (16 at start); 8, 16 or 32.
  int colorBits;
  // The requested full-screen refresh rate; 0 is any.
  int refreshRate;
  // The chosen full-screen mode (Graphics_Display_ChooseMode).
  int chosenModeWidth;
  int chosenModeHeight;
  int chosenModeColorBits;
  int chosenModeRefreshRate;
  // 1 once the software path changed the display mode (restored at the end).
  int displayModeChanged;
  // Frames the software present clears to black after a mode change.
  int softwareBlackClearCountdown;
  // 1 while a 320 x 240 screen is shown as 640 x 480.
  int emulate320x240;
  // 1 while Graphics_Screen_ChangeMode runs, with the window size from
  // before the change.
  int modeChanging;
  int clientWidthBeforeChange;
  int clientHeightBeforeChange;
  // 1 while the screen is being flipped (waits for an inactive window are
  // off then).
  int flipping;
  // Full screen: a 640 x 480 x 16 request may run on a 32-bit mode.
  int use32BitFallback;
  // The scale mode asked for and the one in effect (the choice of the
  // display mode may change it).
  int scaleModeRequested;
  int scaleModeActive;
  // 1 scales the screen into the window by nearest point, 0 bilinearly;
  // the second value is kept for the present.
  int scaleFilter;
  int scaleFilterSecond;
  // Where the screen image lies in the window or display (full screen).
  win32::RECT mapping;
  // Set by the back end; subtracted from window positions.
  int windowOffsetX;
  int windowOffsetY;
  // 0 waits for the vertical retrace (the wait flag stored negated).
  int noVSyncWait;
  int clearColor[4];
  int clearColorGiven;
};

extern GraphicsScreenState g_GraphicsScreen;

// ---- Before start-up ----------------------------------------------------------

// 0 set, -1 refused; after start-up a mode change, and then -2 when the
// default mode 640 x 480 was set instead. Bits 0 are 16.
int Graphics_Screen_SetMode(int width, int height, int colorBits, int refreshRate);
// Stores the screen and window size and tells the projections.
int Graphics_Screen_SetSize(int width, int height);
// A 320 x 240 screen shown at 640 x 480 (nearest-point scaled).
int Graphics_Screen_SetEmulation320(int flag);
int Graphics_Screen_SetScaleMode(int mode);
int Graphics_Screen_SetScaleFilter(int filter, int second);
int Graphics_Screen_SetVSyncWait(int flag);
int Graphics_Screen_GetVSyncWait();
// Stores the colour the screen is cleared with (no back-end call).
int Graphics_Screen_SetClearColor(int red, int green, int blue, int alpha);

// ---- Queries ------------------------------------------------------------------

// The stored values; every output may be null.
int Graphics_Screen_GetMode(int* width, int* height, int* colorBits);
// The screen size in use (640 x 480 when none was set). 0.
int Graphics_Screen_GetEffectiveSize(int* width, int* height);
// The colour depth (16 when none was set).
int Graphics_Screen_GetColorBits();
// 1 while the window is not in window mode.
int Graphics_Screen_IsFullScreen();
// The back end's pixel-centre capability, for the string drawer.
int Graphics_Caps_GetFlag();
// The fixed screen formats 0-4 (16-bit 565, 16-bit 5-5-5 with the low bit
// unused, 16-bit 555, 32-bit RGB, 32-bit BGR); null for any other kind.
const ColorFormat* Graphics_ScreenColorFormat_Get(int kind);

// ---- While running --------------------------------------------------------------

// Ends and restarts the graphics system in a new mode; -1 keeps a value,
// `force` restarts even when nothing changed. Falls back on the 640 x 480
// emulation (for 320 x 240), the previous mode, 640 x 480 at 16 and at 32
// bits. 0, or -1 when every mode failed.
int Graphics_Screen_ChangeMode(int width, int height, int colorBits, int force, int refreshRate);
// Re-applies the current display mode after the window was activated. 0.
int Graphics_Screen_Refresh();

// ---- Full screen: the screen image in the window --------------------------------

// Recomputes the mapping for scale modes 0 and 2 (others: 0 at once).
// -1 without a display list.
int Graphics_Window_UpdateMapping();
// Window-client position to screen-image position and back; 0 or -1.
int Graphics_Window_ToScreenPos(int x, int y, int* outX, int* outY);
int Graphics_Window_FromScreenPos(int x, int y, int* outX, int* outY);

}  // namespace RuZiv
