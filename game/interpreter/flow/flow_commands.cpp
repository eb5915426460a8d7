// The list end, stopping the event and the wait.

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"

CommandResult ExecEndOfList(EventInterpreter& interpreter) {
  interpreter.EndScript();
  return CommandResult::Next;
}

CommandResult ExecStopEvent(EventInterpreter& interpreter) {
  interpreter.EndScript();
  return CommandResult::Next;
}

// The wait in sixtieths of a second; RunInterpreter counts it down. The
// operand is read twice, as a random value would be.
CommandResult ExecWait(EventInterpreter& interpreter) {
  const std::int32_t operand = ArgAt(*interpreter.current, 1);
  interpreter.waitFrames = interpreter.GetVarRelative(operand) < 0 ? 0 : interpreter.GetVarRelative(operand);
  return CommandResult::Next;
}
