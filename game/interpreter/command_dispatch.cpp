// The dispatcher: runs commands from the current line until one of the
// returning group ends the step or the frame's budget is spent. The
// pre-compiled forms run through their own table (inline_forms.h).

#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/inline_forms.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"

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
    // ends where its commands do, and a jump never leaves the list.
    if (line < 0 || static_cast<std::size_t>(line) >= list->size()) {
      EndScript();
      return CommandResult::Next;
    }
    current = &(*list)[static_cast<std::size_t>(line)];
    const std::int32_t code = current->code();
    if (code >= kFirstInlineCode) {
      RunInlineForm(*this, *current, code);
    } else {
      const CommandRoute route = RouteOfCommand(code);
      if (route.handler != nullptr) {
        const CommandResult result = route.handler(*this);
        if (route.returnsResult) return result;
      }
    }
    ++g_RunState.g_CommandsThisFrame;
  }
}
