// The key-input command: a key, button, mouse, pad or touch value into a
// variable, at once or after waiting for an input.

#include <cstddef>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/input/key_input_readings.h"
#include "game/shell/input/key_tests.h"

namespace {

enum KeyInputArgument : std::size_t { kTargetArg = 1, kWordArg = 2, kKeyCodeArg = 3 };

// Argument 2: bits 0-3 the sub-mode, 4-6 the decision, cancel and sub keys
// (or the left, right and middle mouse buttons), 7 wait, 8-11 the input
// kind, 12 one key code given in argument 3.
constexpr std::int32_t kSubModeMask = 0xF;
constexpr std::int32_t kFirstKeyBit = 0x10;
constexpr std::int32_t kSecondKeyBit = 0x20;
constexpr std::int32_t kThirdKeyBit = 0x40;
constexpr std::int32_t kWaitBit = 0x80;
constexpr int kKindShift = 8;
constexpr std::int32_t kKindMask = 0xF;
constexpr std::int32_t kOneKeyBit = 0x1000;

enum InputKind : std::int32_t {
  kBasicKeys = 0,
  kKeyboard = 1,
  kPadButtons = 2,
  kMouse = 3,
  kPadAnalog = 4,
  kPadHat = 5,
  kTouch = 6,
};

// The keyboard text input (1 while an event's text input is open).
constexpr std::int32_t kTextInputVariable = 39;
constexpr std::int32_t kTextInputOpen = 1;
// Any key or button.
constexpr std::int32_t kAnyCode = -1;

std::int32_t KindOf(std::int32_t word) { return (word >> kKindShift) & kKindMask; }

std::int32_t ReadKeyInput(EventInterpreter& interpreter, const EventCommand& command, bool waiting) {
  const std::int32_t word = ArgAt(command, kWordArg);
  const std::int32_t subMode = word & kSubModeMask;
  const bool first = (word & kFirstKeyBit) != 0;
  const bool second = (word & kSecondKeyBit) != 0;
  const bool third = (word & kThirdKeyBit) != 0;
  switch (KindOf(word)) {
    case kBasicKeys:
      return ReadBasicKeys({subMode, first, second, third, waiting});
    case kKeyboard:
      return GetPressedKeyCode(false, waiting, &interpreter.lastKey, interpreter.keyCode);
    case kPadButtons:
      return GetPressedPadButtonCode(false, waiting, &interpreter.lastPadButton, interpreter.keyCode);
    case kMouse:
      return ReadMouse(subMode, first, second, third, waiting);
    case kPadAnalog:
      return ReadPadAnalog(subMode);
    case kPadHat:
      return ReadPadHat(subMode);
    case kTouch:
      return ReadTouch(subMode, interpreter.GetVarRelative(ArgAt(command, kKeyCodeArg)));
    default:
      return 0;
  }
}

}  // namespace

void EventInterpreter::UpdateKeyInputWait() {
  if (g_StopEventsThisFrame || g_VariableStore.GetSystemVariable(kTextInputVariable) == kTextInputOpen)
    return;
  const bool waiting = keyWait != 0;
  // A waiting interpreter has moved on past its command already.
  const std::int32_t at = waiting ? line - 1 : line;
  if (list == nullptr || at < 0 || static_cast<std::size_t>(at) >= list->size()) {
    keyWait = 0;
    return;
  }
  const EventCommand& command = (*list)[static_cast<std::size_t>(at)];
  const std::int32_t result = ReadKeyInput(*this, command, waiting);
  if (waiting && result == 0) return;
  keyWait = 0;
  SetVarRelative(ArgAt(command, kTargetArg), result);
}

CommandResult ExecKeyInput(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t word = ArgAt(command, kWordArg);
  interpreter.keyCode = 0;
  if ((word & kOneKeyBit) != 0 && command.args.size() > kKeyCodeArg) {
    interpreter.keyCode = interpreter.GetVarRelative(command.args[kKeyCodeArg]);
  }
  if ((word & kWaitBit) == 0) {
    interpreter.UpdateKeyInputWait();
    return CommandResult::Next;
  }
  interpreter.keyWait = 1;
  // The key or button held as the wait starts answers only once it has been
  // let go and pressed again.
  if (KindOf(word) == kKeyboard) GetPressedKeyCode(true, false, &interpreter.lastKey, kAnyCode);
  if (KindOf(word) == kPadButtons) GetPressedPadButtonCode(true, false, &interpreter.lastPadButton, kAnyCode);
  return CommandResult::Next;
}
