// Keyboard queries.

#include "library/core/system/RzCallTrace.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

int Input_PollKeyboard(int pumpFirst) {
  // The pump's calls are recorded (the library's tests read them).
  CallTrace_Record("Input_PollKeyboard");
  InputDeviceState& s = g_InputDeviceState;
  // Refuses a nested refresh, such as one started by a message handled while the pump runs, so the
  // keyboard table is not refreshed from within itself.
  if (s.keyboardRefreshGuard != 0) return 0;
  s.keyboardRefreshGuard = 1;
  const int result = InputWin_UpdateKeyboard(pumpFirst);
  s.keyboardRefreshGuard = 0;
  return result;
}

int Input_IsKeyDown(int code) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  Input_PollKeyboard(1);
  // Checked after the poll, so a code outside the table reads as up but still refreshes the
  // keyboard.
  if (code < 0 || code > 255) return 0;
  return (g_InputDeviceState.keyboard[code] & 0x80) != 0 ? 1 : 0;
}

int Input_GetAllKeyStates(std::uint8_t* out) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  Input_PollKeyboard(1);
  // A null `out` still gets the refresh; otherwise it needs room for 256 bytes.
  if (out == nullptr) return 0;
  for (int code = 0; code < 256; ++code) out[code] = (g_InputDeviceState.keyboard[code] & 0x80) != 0 ? 1 : 0;
  return 0;
}

}  // namespace RuZiv
