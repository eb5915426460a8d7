#pragma once
// The present: the finished frame into the window. The Direct3D back ends
// present their swap chains; the software path copies the main software
// screen into the window through its device context, unscaled or
// stretched (nearest point or linear by the scale filter), as the window
// mode, the window's size scale, the full-screen scale mode with its
// mapping and the 320 x 240 emulation say. The first ten software presents
// after a display-mode change paint the whole display black first.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// 0 (also when nothing could be shown: no software screens, no window),
// -1 when a device call failed. Notes its call (RzCallTrace).
int Graphics_Hardware_Present();

// Where the software present puts the screen.
struct SoftPresentPlan {
  // 0: nothing is copied (a full-screen scale mode that shows nothing).
  int copy;
  // Screen pixels, and window-client pixels they go to.
  win32::RECT source;
  win32::RECT destination;
  // 1 stretches by nearest point, 0 linearly.
  int nearest;
  // 1: the display (0, 0, width, height) is painted black first.
  int clearBlack;
  int displayWidth;
  int displayHeight;
};

// The copy the software present makes now; reads the settings only.
SoftPresentPlan Graphics_Soft_PlanPresent();
// The software body of Graphics_Hardware_Present.
int Graphics_Soft_Present();

}  // namespace RuZiv
