#pragma once
// The screen mode the game asks for and the state of a screen-mode change,
// as the window reads them.
//
// For now a request is only stored, and the full-screen conversions between
// window and screen-image positions are not there yet (they fail); the
// graphics front end takes them over.

namespace RuZiv {

struct GraphicsScreenState {
  // The request; 0 when unset (640 x 480 at 16 bits then).
  int width;
  int height;
  int colorBits;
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
  // 1 while Graphics_Screen_ChangeMode runs, with the client size from
  // before the change.
  int modeChanging;
  int clientWidthBeforeChange;
  int clientHeightBeforeChange;
  // 1 while the screen is being flipped (waits for an inactive window are
  // off then).
  int flipping;
  // Full screen: a 640 x 480 x 16 request may run on a 32-bit mode.
  int use32BitFallback;
};

extern GraphicsScreenState g_GraphicsScreen;

// Before start-up only stores the request. 0.
int Graphics_Screen_SetMode(int width, int height, int colorBits, int refreshRate);
// The screen size in use (640 x 480 when none was set). 0.
int Graphics_Screen_GetEffectiveSize(int* width, int* height);
// The requested colour depth (16 when none was set).
int Graphics_Screen_GetColorBits();
// Re-applies the screen mode; -1 keeps a value. For now stores the values
// and returns 0.
int Graphics_Screen_ChangeMode(int width, int height, int colorBits, int flag, int refreshRate);

// Full screen: window-client position to screen-image position and back;
// negative when it cannot be converted (always, for now).
int Graphics_Window_ToScreenPos(int x, int y, int* outX, int* outY);
int Graphics_Window_FromScreenPos(int x, int y, int* outX, int* outY);

}  // namespace RuZiv
