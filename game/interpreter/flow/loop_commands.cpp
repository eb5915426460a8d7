// Loops: an opening command, the body one indent deeper and a loop end at the
// opening command's indent. Each open loop keeps its indent and the passes
// it has left on the interpreter's loop stacks; every pass uses up one, also
// in an endless loop.

#include <algorithm>
#include <limits>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/variables/fast_variable_slots.h"

CommandResult ExecLoopStart(EventInterpreter& interpreter) {
  PushLoop(interpreter, interpreter.current->indent, kEndlessLoopCount);
  return CommandResult::Next;
}

// The count operand is read twice, as a random value would be: once for the
// passes left, once to decide whether the body runs at all.
CommandResult ExecLoopCount(EventInterpreter& interpreter) {
  const std::int32_t operand = ArgAt(*interpreter.current, 1);
  const std::int32_t count = ReadVarRelative(interpreter, operand);
  PushLoop(interpreter, interpreter.current->indent,
           std::max(count, std::numeric_limits<std::int32_t>::min() + 1) - 1);
  if (ReadVarRelative(interpreter, operand) <= 0) LoopSkipToEnd(interpreter);
  return CommandResult::Next;
}

// A loop end reached with no loop open (only a broken list, e.g. one whose
// loop start a jump skipped) goes on after it.
CommandResult ExecLoopEnd(EventInterpreter& interpreter) {
  if (interpreter.loopCounts.empty()) return CommandResult::Next;
  std::int32_t& passesLeft = interpreter.loopCounts.back();
  if (passesLeft <= 0) {
    PopLoop(interpreter);
    return CommandResult::Next;
  }
  --passesLeft;
  MoveBackToIndent(interpreter, interpreter.current->indent);
  return CommandResult::Next;
}

CommandResult ExecLoopBreak(EventInterpreter& interpreter) {
  LoopSkipToEnd(interpreter);
  return CommandResult::Next;
}

// In the last pass a continue leaves the loop.
CommandResult ExecLoopContinue(EventInterpreter& interpreter) {
  if (interpreter.loopCounts.empty() || interpreter.loopCounts.back() > 0) {
    LoopJumpBack(interpreter);
  } else {
    LoopSkipToEnd(interpreter);
  }
  return CommandResult::Next;
}
