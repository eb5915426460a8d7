#pragma once
// Short ways to write the flow-control tests' command lists: each command
// with its indent, the variables the scripts count in, and the plain
// variable operations that set or add constants.

#include <cstdint>
#include <string>
#include <utility>

#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {

// Condition operators.
inline constexpr std::int32_t kGreater = 0;
inline constexpr std::int32_t kAtLeast = 1;
inline constexpr std::int32_t kEqual = 2;
inline constexpr std::int32_t kLess = 4;
// Operator bit: the right operand is the constant itself.
inline constexpr std::int32_t kConstant = 0x10;

inline EventCommand At(std::int8_t indent, EventCommand command) {
  command.indent = indent;
  return command;
}

inline EventCommand WithText(EventCommand command, std::string text) {
  command.strings = {std::move(text)};
  return command;
}

// variable = value, variable += value: A and B constants, calculation +.
inline EventCommand Set(std::int8_t indent, std::int32_t variable, std::int32_t value) {
  return At(indent, Command(CmdVariableOperation, {variable, value, 0, 0x0C}));
}
inline EventCommand Add(std::int8_t indent, std::int32_t variable, std::int32_t value) {
  return At(indent, Command(CmdVariableOperation, {variable, value, 0, 0x10C}));
}

// A number condition with one test: variable op constant.
inline EventCommand If(std::int8_t indent, std::int32_t variable, std::int32_t op, std::int32_t value) {
  return At(indent, Command(CmdConditionNumber, {1, variable, value, op | kConstant}));
}
// With two tests.
inline EventCommand If2(std::int8_t indent, std::int32_t variable, std::int32_t op1, std::int32_t value1,
                        std::int32_t op2, std::int32_t value2) {
  return At(indent, Command(CmdConditionNumber,
                            {2, variable, value1, op1 | kConstant, variable, value2, op2 | kConstant}));
}
inline EventCommand Case(std::int8_t indent, std::int32_t number, std::int32_t code = CmdCaseLabel) {
  return At(indent, Command(code, {number}));
}
inline EventCommand Else(std::int8_t indent, std::int32_t code = CmdElseLabel) {
  return At(indent, Command(code, {0}));
}
inline EventCommand EndIf(std::int8_t indent) { return At(indent, Command(CmdBranchEnd)); }

inline EventCommand Loop(std::int8_t indent) { return At(indent, Command(CmdLoopStart)); }
inline EventCommand LoopTimes(std::int8_t indent, std::int32_t count) {
  return At(indent, Command(CmdLoopCount, {count}));
}
inline EventCommand EndLoop(std::int8_t indent) { return At(indent, Command(CmdLoopEnd)); }
inline EventCommand Break(std::int8_t indent) { return At(indent, Command(CmdLoopBreak)); }
inline EventCommand Continue(std::int8_t indent) { return At(indent, Command(CmdLoopContinue)); }

inline EventCommand Label(std::int8_t indent, std::string text) {
  return At(indent, WithText(Command(CmdLabel), std::move(text)));
}
inline EventCommand JumpTo(std::int8_t indent, std::string text) {
  return At(indent, WithText(Command(CmdJumpToLabel), std::move(text)));
}
inline EventCommand WaitFrames(std::int8_t indent, std::int32_t frames) {
  return At(indent, Command(CmdWait, {frames}));
}
inline EventCommand Stop(std::int8_t indent) { return At(indent, Command(CmdStopEvent)); }

}  // namespace interpreter_test
