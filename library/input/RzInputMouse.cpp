// Mouse and touch queries.

#include "library/core/system/RzSystemInfo.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

constexpr int kWheelNotch = 120;

bool DirectInputServesMouse() {
  const InputDeviceState& s = g_InputDeviceState;
  // The setting alone is not enough: without a DirectInput object or a mouse device the callers
  // fall back to the Windows paths.
  return InputWin_HasDirectInput() && s.mouse != nullptr && Input_DirectInputServesKeyboardAndMouse() != 0;
}

int DirectInputButtons() {
  InputDeviceState& s = g_InputDeviceState;
  dinput::DIMOUSESTATE2 state{};
  if (win32::FAILED(s.mouse->GetDeviceState(sizeof state, &state))) {
    // A failed read gets one new acquire and one retry; a second failure reports no buttons and
    // leaves the wheel total alone.
    s.mouse->Acquire();
    if (win32::FAILED(s.mouse->GetDeviceState(sizeof state, &state))) return 0;
  }
  int buttons = 0;
  for (int i = 0; i < 8; ++i) {
    if ((state.rgbButtons[i] & 0x80) != 0) buttons |= 1 << i;
  }
  // Each reading is added as movement, so a plain button query also collects the wheel for
  // Input_GetWheelNotches.
  s.directInputWheel += state.lZ;
  return buttons;
}

int WindowsStateButtons() {
  const InputDeviceState& s = g_InputDeviceState;
  Input_PollKeyboard(1);
  std::uint8_t read[5] = {};
  if (s.messageMouseValid != 0) {
    for (int i = 0; i < 5; ++i) read[i] = s.messageMouseButtons[i];
  } else {
    std::uint8_t keys[256] = {};
    if (g_WinApi.GetKeyboardState != nullptr) g_WinApi.GetKeyboardState(keys);
    // Virtual-key codes in result-bit order: left, right, middle, X1, X2. 0x03 is left out because
    // it is the Cancel key, not a button.
    constexpr int kMouseKeys[5] = {0x01, 0x02, 0x04, 0x05, 0x06};
    for (int i = 0; i < 5; ++i) read[i] = (keys[kMouseKeys[i]] & 0x80) != 0 ? 1 : 0;
  }
  // Before Vista the two X buttons are dropped, whichever source filled `read`.
  const int count = g_WindowState.osVersionCode >= kOsWinVista ? 5 : 3;
  int buttons = 0;
  for (int i = 0; i < count; ++i) {
    if (read[i] != 0) buttons |= 1 << i;
  }
  return buttons;
}

}  // namespace

int Input_GetMousePosition(int* x, int* y) { return Window_GetMousePosition(x, y); }

int Input_SetMousePosition(int x, int y) { return Window_SetMousePosition(x, y); }

int Input_GetMouseButtons() {
  WinApi_EnsureBound();
  if (DirectInputServesMouse() && Window_IsActive() != 0) return DirectInputButtons();
  return WindowsStateButtons();
}

int Input_GetWheelNotches(int consume) {
  int* total = &g_WindowState.wheelVertical;
  if (DirectInputServesMouse()) {
    // Called for its side effect: the DirectInput total grows only when the device is read.
    Input_GetMouseButtons();
    total = &g_InputDeviceState.directInputWheel;
  }
  const int notches = *total / kWheelNotch;
  // Keeps the remainder for later calls: a total of 300 gives 2 notches and leaves 60, and -300
  // gives -2 and leaves -60.
  if (consume != 0) *total -= notches * kWheelNotch;
  return notches;
}

int Input_OnTouchMessage(const InputTouchFrame& frame) {
  InputDeviceState& s = g_InputDeviceState;
  // Held to 0-16 so that the copy stays inside both arrays.
  const int count = frame.count < 0 ? 0 : frame.count > kMaxTouchPoints ? kMaxTouchPoints : frame.count;
  s.touchCount = count;
  for (int i = 0; i < count; ++i) s.touch[i] = frame.points[i];
  return 0;
}

int Input_GetTouchCount() { return g_InputDeviceState.touchCount; }

int Input_GetTouchPoint(int index, int* x, int* y, int* identifier, int* device, float* value) {
  const InputDeviceState& s = g_InputDeviceState;
  // A bad index leaves the outputs untouched.
  if (index < 0 || index >= s.touchCount) return -1;
  const InputTouchPoint& point = s.touch[index];
  if (x != nullptr) *x = point.x;
  if (y != nullptr) *y = point.y;
  if (identifier != nullptr) *identifier = point.identifier;
  if (device != nullptr) *device = point.device;
  if (value != nullptr) *value = point.value;
  return 0;
}

}  // namespace RuZiv
