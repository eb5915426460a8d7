// Loops: an opening command, the body one indent deeper and a loop end at the
// opening command's indent. Each open loop keeps its indent and the passes
// it has left on the interpreter's loop stacks; every pass uses up one, also
// in an endless loop.

#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow/flow_support.h"

CommandResult ExecLoopStart(EventInterpreter& interpreter) {
  PushLoop(interpreter, interpreter.current->indent, kEndlessLoopCount);
  return CommandResult::Next;
}

CommandResult ExecLoopCount(EventInterpreter& interpreter) {
  if (!OpenCountedLoop(interpreter, *interpreter.current)) LoopSkipToEnd(interpreter);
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
  MoveBackToLoopStart(interpreter);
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
