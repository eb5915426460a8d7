#pragma once
// Input's start and end and the calls the pump, the window procedure and
// the activation handling make. Start, end and the activation calls record
// themselves too (RzCallTrace), so the library's order of calls can be
// read back. The input method, the mouse-click log and the input strings'
// processing are still only recorded; the character ring keeps what is put
// into it.

#include <cstdint>

namespace RuZiv {

// Starts the input system once: 0, or -1 when it cannot start.
int Input_Start();
// 0, or -1 when the back end cannot end.
int Input_End();
int Ime_End();
// Allows (1) or forbids (0) the input method for the window. For now the
// setting is only kept and the call recorded. 0.
int Ime_SetEnabled(int allowed);
// The setting last made; 0 until the first call.
int Ime_IsEnabled();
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
int InputString_Process();
// Registers the pads afresh (after a device change): 0, or -1 when the
// input system has not started or has no DirectInput.
int Input_SetupPads();
// Releases every pad: 0, or -1 as above.
int Input_ReleasePads();
// The input method's window messages. 0.
int Ime_OnMessage(void* window, unsigned message, std::uintptr_t parameter, std::intptr_t secondParameter);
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

inline constexpr int kCharBufferSize = 1024;

// The ring of typed characters and control codes.
int CharBuffer_Init();
// 0, or -1 when the ring is full.
int CharBuffer_Put(char16_t unit);
int CharBuffer_IsFull();
// The next unit, or 0 when the ring is empty.
char16_t CharBuffer_Get();

}  // namespace RuZiv
