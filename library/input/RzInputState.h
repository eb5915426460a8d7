#pragma once
// The input state block: keyboard, game pads, mouse and touch as the last
// refresh left them, with the back end's devices. One instance,
// g_InputDeviceState; everything runs on the main thread.

#include <cstdint>

#include "library/input/RzInputLife.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/types.h"
#include "platform/xinput/xinput.h"

namespace RuZiv {

inline constexpr int kMaxPads = 16;
inline constexpr int kPadResultBits = 32;
inline constexpr int kKeysPerPadBit = 4;
// Added to an input number: the keyboard through the key table.
inline constexpr int kKeyboardInput = 0x1000;
// The dead zone every pad starts with: 0.35 as a fraction of 65536.
inline constexpr int kDefaultDeadZone = 0x5999;
inline constexpr double kDefaultRequestedDeadZone = 0.35;
inline constexpr int kFullPower = 10000;

// DirectInput's joystick state layout (80 bytes), axes in -1000 to 1000.
struct PadRawState {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Z;
  std::int32_t Rx;
  std::int32_t Ry;
  std::int32_t Rz;
  std::int32_t Slider[2];
  // Hundredths of a degree clockwise from up; -1 centred or absent.
  std::int32_t POV[4];
  // Bit 7 set while pressed.
  std::uint8_t Buttons[32];
};
static_assert(sizeof(PadRawState) == 80);

// The last XInput reading (26 bytes).
struct PadXInputState {
  // 0/1 in XInput bit order: D-pad up, down, left, right, Start, Back, left
  // stick, right stick, left shoulder, right shoulder, bits 10 and 11, A, B,
  // X, Y.
  std::uint8_t Buttons[16];
  std::uint8_t LeftTrigger;
  std::uint8_t RightTrigger;
  std::int16_t ThumbLX;
  std::int16_t ThumbLY;
  std::int16_t ThumbRX;
  std::int16_t ThumbRY;
};
static_assert(sizeof(PadXInputState) == 26);

// A vibration request of one motor and what was last sent for it.
struct MotorRequest {
  int on;
  int power;     // 0-10000
  int playTime;  // ms; negative: without end
  int elapsed;   // ms
  int lastClock;
  int sentOn;
  int sentPower;
  // DirectInput pads only; null when the motor cannot vibrate.
  dinput::IDirectInputEffect* effect;
};

struct PadState {
  int updateTime;
  MotorRequest motors[2];
  // Dead zone x 65536.
  int deadZone;
  double requestedDeadZone;
  int buttonCount;
  PadRawState raw;
  PadXInputState xinput;
  // 0-3, or -1 for a pad that is no XInput controller.
  int xinputNumber;
  dinput::IDirectInputDevice8W* device;
  win32::HANDLE event;
  // Joystick capabilities (JOYCAPS_*) for pads of the joystick functions.
  int capabilityFlags;
  char16_t instanceName[260];
  char16_t productName[260];
  win32::GUID instanceGuid;
  win32::GUID productGuid;
};

using XInputGetStateFunction = decltype(&xinput::XInputGetState);
using XInputSetStateFunction = decltype(&xinput::XInputSetState);

struct InputDeviceState {
  int started;
  // Never set in this system: pads ask for foreground exclusive access.
  int backgroundInput;
  int keyboardReadTime;
  // One byte per DirectInput key code; bit 7 set while down.
  std::uint8_t keyboard[256];
  int keyTableReady;
  // Per pad index and result bit, up to four key codes; 0 or less: none.
  int padKeyTable[kMaxPads][kPadResultBits][kKeysPerPadBit];
  // Left, right, middle, X1, X2 from the Windows keyboard state.
  std::uint8_t messageMouseButtons[5];
  int messageMouseValid;
  // In 1/120 notches.
  int directInputWheel;
  int padCount;
  PadState pads[kMaxPads];
  int touchCount;
  InputTouchPoint touch[kMaxTouchPoints];

  // ---- The Windows back end ----
  win32::HMODULE xinputLibrary;
  XInputGetStateFunction xinputGetState;
  XInputSetStateFunction xinputSetState;
  dinput::IDirectInput8W* directInput;
  // Set in place of the DirectInput object when the joystick functions serve the pads.
  int joystickMarker;
  dinput::IDirectInputDevice8W* mouse;
  dinput::IDirectInputDevice8W* keyboardDevice;
  win32::HANDLE keyboardEvent;
  int directInputOff;
  // Input_EnableDirectInput(1): keyboard and mouse through DirectInput too.
  int directInputForKeyboardAndMouse;
  int startRunning;
  int keyboardRefreshGuard;
};

extern InputDeviceState g_InputDeviceState;

// A zero reading with every hat centred (a zero hat would read as up).
PadRawState Input_ClearedRawState();
// The pad index of an input number.
inline int Input_PadIndexOf(int input) { return (input & ~kKeyboardInput) - 1; }
// Fills the key table with its defaults (only pad index 0 has keys).
void Input_SetDefaultKeyTable();
// The result bits of one pad reading: directions, first hat, buttons 0-23.
int Input_PadBitsFromRawState(const PadRawState& raw);
// The common start of the key, pad and vibration queries: waits while the
// window is inactive and must wait, and starts the input system when it has
// not started. True when the query goes on; false with its result in
// `result` otherwise.
bool Input_BeginQuery(int* result);
// 1 when DirectInput serves keyboard and mouse.
int Input_DirectInputServesKeyboardAndMouse();

}  // namespace RuZiv
