// Pad queries: result bits, raw and XInput states, the dead zone.

#include "library/input/RzInput.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

// The keyboard bits of one pad's key table.
int KeyboardBits(int table) {
  const InputDeviceState& s = g_InputDeviceState;
  // A table past the sixteenth names no keys.
  if (table >= kMaxPads) return 0;
  int bits = 0;
  for (int bit = 0; bit < kPadResultBits; ++bit) {
    for (const int code : s.padKeyTable[table][bit]) {
      if (code > 0 && code < 256 && (s.keyboard[code] & 0x80) != 0) bits |= 1 << bit;
    }
  }
  return bits;
}

// Refreshes the pad of an input number: its index, or -1 when the number is
// bad or the pad went away.
int RefreshedPad(int input) {
  const int index = Input_PadIndexOf(input);
  if (index < 0 || index >= g_InputDeviceState.padCount) return -1;
  InputWin_UpdatePad(index);
  return index < g_InputDeviceState.padCount ? index : -1;
}

}  // namespace

int Input_GetPadState(int input) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  const InputDeviceState& s = g_InputDeviceState;
  const int index = Input_PadIndexOf(input);
  const bool keyboard = (input & kKeyboardInput) != 0;
  const auto badNumber = [&] { return (index < -1 || index >= s.padCount) && s.padCount != 0 && !keyboard; };
  if (badNumber()) return 0;
  int bits = 0;
  if (index >= 0 && index < s.padCount) {
    InputWin_UpdatePad(index);
    if (badNumber()) return 0;
    if (index < s.padCount) bits |= Input_PadBitsFromRawState(s.pads[index].raw);
  }
  if (keyboard) {
    Input_PollKeyboard(1);
    bits |= KeyboardBits(index > 0 ? index : 0);
  }
  return bits;
}

int Input_GetPadRawState(int input, PadRawState* out) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  const int index = RefreshedPad(input);
  if (out == nullptr) return index < 0 ? -1 : 0;
  if (index < 0) {
    *out = Input_ClearedRawState();
    return -1;
  }
  *out = g_InputDeviceState.pads[index].raw;
  return 0;
}

int Input_GetPadXInputState(int input, PadXInputState* out) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  const int index = RefreshedPad(input);
  const bool isXInput = index >= 0 && g_InputDeviceState.pads[index].xinputNumber >= 0;
  if (out != nullptr) *out = isXInput ? g_InputDeviceState.pads[index].xinput : PadXInputState{};
  return isXInput ? 0 : -1;
}

int Input_IsXInputPad(int input) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  return InputWin_PadIsXInput(input);
}

int Input_SetPadDeadZone(int input, double zone) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  InputDeviceState& s = g_InputDeviceState;
  const int index = Input_PadIndexOf(input);
  if (index < 0 || index >= s.padCount) return 0;
  PadState& pad = s.pads[index];
  pad.requestedDeadZone = zone;
  // Outside 0.0-1.0 (or not a number) the zone is held to the nearest end.
  const double bounded = zone >= 0.0 ? (zone <= 1.0 ? zone : 1.0) : 0.0;
  const int fixed = static_cast<int>(bounded * 65536);
  if (fixed != pad.deadZone) {
    pad.deadZone = fixed;
    InputWin_ApplyDeadZone(index);
  }
  return 0;
}

}  // namespace RuZiv
