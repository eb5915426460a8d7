#pragma once
// What the input-command tests share: the key-input command's argument word
// built from its fields, and a fixture that runs command lists in one
// interpreter frame by frame against a game input the test sets field by
// field.

#include <cstdint>
#include <initializer_list>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/shell/state/game_input.h"
#include "library/input/RzInputState.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {

// Normal variables of the test world: the result, and a value source.
inline constexpr std::int32_t kResult = 2000000;
inline constexpr std::int32_t kSource = 2000001;
inline constexpr std::int32_t kSecondResult = 2000002;

enum KeyInputKind : std::int32_t {
  kBasicKind = 0,
  kKeyboardKind = 1,
  kPadButtonKind = 2,
  kMouseKind = 3,
  kPadAnalogKind = 4,
  kPadHatKind = 5,
  kTouchKind = 6,
};
// The key bits: decision, cancel, sub (or left, right, middle button).
inline constexpr std::int32_t kFirstKey = 0x10;
inline constexpr std::int32_t kSecondKey = 0x20;
inline constexpr std::int32_t kThirdKey = 0x40;
inline constexpr std::int32_t kWait = 0x80;
inline constexpr std::int32_t kOneKey = 0x1000;

constexpr std::int32_t KeyWord(std::int32_t kind, std::int32_t subMode, std::int32_t flags = 0) {
  return subMode | (kind << 8) | flags;
}

// The key-input command storing into kResult.
inline EventCommand KeyInput(std::int32_t word, std::int32_t third = 0) {
  return Command(CmdKeyInput, {kResult, word, third});
}

class InputCommandTest : public InterpreterTest {
 protected:
  InputCommandTest() : savedDevices_(RuZiv::g_InputDeviceState) {}
  ~InputCommandTest() override { RuZiv::g_InputDeviceState = savedDevices_; }

  // Starts the commands from their first line and runs one frame.
  void Start(std::initializer_list<EventCommand> commands) {
    list_ = ListOf(commands);
    interpreter.StartInterpreter(&list_, -1, -1);
    Frame();
  }
  void Frame() { RunFrame({&interpreter}); }
  static std::int32_t Result() { return g_VariableStore.GetVar(kResult); }

  EventInterpreter interpreter;

 private:
  CommandList list_;
  RuZiv::InputDeviceState savedDevices_;
};

}  // namespace interpreter_test
