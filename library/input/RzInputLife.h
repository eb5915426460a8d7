#pragma once
// Input's start and end and the calls the pump, the window procedure and
// the activation handling make. Start, end and the activation calls record
// themselves too (RzCallTrace), so the library's order of calls can be
// read back. The mouse-click log is still only recorded.

#include <cstdint>

#include "library/input/RzInputCharBuffer.h"
#include "library/input/RzInputIme.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

// Starts the input system once: 0, or -1 when it cannot start.
int Input_Start();
// 0, or -1 when the back end cannot end.
int Input_End();
// Releases the input method's candidate list. 0.
int Ime_End();
// The window's activation changed: the devices are acquired again.
int InputWin_Reacquire();
// Sends every pad's vibration requests (when the input system has started).
int Input_ApplyVibration();
// The keyboard refresh (pumping messages first when `pumpFirst` is set);
// refused (0) while another refresh runs. 1 when new state was read.
int Input_PollKeyboard(int pumpFirst);
// Counts the play time of running vibrations, stops those that are over,
// and sends every pad's vibration. 0.
int Input_UpdateVibrationTimers();
// Registers the pads afresh (after a device change): 0, or -1 when the
// input system has not started or has no DirectInput.
int Input_SetupPads();
// Releases every pad: 0, or -1 as above.
int Input_ReleasePads();
int Input_LogMouseClick(int button, int x, int y);
int Input_LogMouseButtonEvent(int button, int x, int y, int release, int flag);

// One touch point in screen-image coordinates. `value` is left 0 by the
// touch message.
struct InputTouchPoint {
  int device;
  int identifier;
  int x;
  int y;
  float value;
};

inline constexpr int kMaxTouchPoints = 16;

// The contact points of one touch message.
struct InputTouchFrame {
  // The first input's time x 1000.
  std::int64_t time;
  int count;
  InputTouchPoint points[kMaxTouchPoints];
};

// The window procedure's touch message: the frame becomes the current touch
// state (a count of 0 empties it). 0.
int Input_OnTouchMessage(const InputTouchFrame& frame);

}  // namespace RuZiv
