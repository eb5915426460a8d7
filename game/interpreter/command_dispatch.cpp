// The dispatcher: runs commands from the current line until one of the
// returning group ends the step or the frame's budget is spent.
//
// For now it knows only the list end, the stop and the wait; every other
// code does nothing and goes on, as unknown codes do. The handlers and the
// pre-compiled forms join it with the flow-control commands.

#include "game/interpreter/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/event_position.h"
#include "game/shell/run_state.h"

CommandResult EventInterpreter::ExecuteCommands() {
  // The line is left on the last command run, so that RunInterpreter's
  // increment goes on after it.
  --line;
  for (;;) {
    if (g_RunState.g_CommandsThisFrame >= kMaxCommandsPerFrame || g_RunState.g_TitleRestart) {
      return CommandResult::Next;
    }
    ++line;
    g_RunningLine = line;
    // Lists built by the readers end with CmdEndOfList; one that does not
    // ends where its commands do.
    if (line < 0 || static_cast<std::size_t>(line) >= list->size()) {
      EndScript();
      return CommandResult::Next;
    }
    current = &(*list)[static_cast<std::size_t>(line)];
    switch (current->code()) {
      case CmdEndOfList:
      case CmdStopEvent:
        EndScript();
        return CommandResult::Next;
      case CmdWait:
        return ExecWait();
      default:
        break;
    }
    ++g_RunState.g_CommandsThisFrame;
  }
}

// The wait in sixtieths of a second; RunInterpreter counts it down. The
// operand is read twice, as a random value would be.
CommandResult EventInterpreter::ExecWait() {
  const std::int32_t operand = current->args.size() > 1 ? current->args[1] : 0;
  waitFrames = GetVarRelative(operand) < 0 ? 0 : GetVarRelative(operand);
  return CommandResult::Next;
}
