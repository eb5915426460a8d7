// The dispatcher: runs commands from the current line until one of the
// returning group ends the step or the frame's budget is spent. The
// pre-compiled forms run through their own table (inline_forms.h).

#include <cstddef>
#include <cstdint>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/inline_forms.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"

namespace {

// Whether `code` (one of the standard table's) still takes `handler`, its
// own: a route a caller set runs as it is.
[[gnu::always_inline]] inline bool OwnRoute(std::int32_t code, CommandHandler handler) {
  return g_CommandRoutes[static_cast<std::size_t>(code + 1)].handler == handler;
}

}  // namespace

[[gnu::hot]] CommandResult EventInterpreter::ExecuteCommands() {
  // The line is left on the last command run, so that RunInterpreter's
  // increment goes on after it.
  --line;
  // The list's place and length are read again after every handler, which
  // may start another list; the pre-compiled forms change neither, so a run
  // of them reads both once. (A handler that goes on leaves a list to run,
  // as the loop has always relied on.)
  const EventCommand* commands = list == nullptr ? nullptr : list->data();
  std::size_t length = list == nullptr ? 0 : list->size();
  // Only a handler can restart the title (a load, the data read again): it
  // is tested on entry and after each handler, not before every command.
  if (g_RunState.g_TitleRestart) return CommandResult::Next;
  // How the narrow pass left the variable operation being run.
  NarrowRun narrow = NarrowRun::kNotTaken;
  // Every way round the loop ran one command, which counts.
  for (;; ++g_RunState.g_CommandsThisFrame) {
    if (g_RunState.g_CommandsThisFrame >= kMaxCommandsPerFrame) return CommandResult::Next;
    ++line;
    g_RunningLine = line;
    // Lists built by the readers end with CmdEndOfList; one that does not
    // ends where its commands do, and a jump never leaves the list. A
    // negative line, read unsigned, lies beyond any list's end.
    if (static_cast<std::uint32_t>(line) >= length) {
      EndScript();
      return CommandResult::Next;
    }
    current = &commands[static_cast<std::uint32_t>(line)];
    // A pre-compiled command names its routine; the others go by their code.
    const std::uint16_t form = current->form();
    std::int32_t code = CmdVariableOperation;
    // A variable operation the narrow pass takes, its operands found: the
    // plain command's and a pre-compiled one's share the write below.
    narrow_variable_operation::NarrowWrite write;
    bool writes = false;
    if (form >= kKindedForm) {
      // A variable operation whose slots' kinds the pre-compiler found, run
      // as the narrow pass runs it; where that pass would not take it, as
      // the plain command's other passes (below).
      writes = FindKindedVariableOperation(*this, *current, form, write);
    } else if (form != 0) {
      RunNumberedForm(*this, *current, form);
      continue;
    } else if (code = current->code(); code >= kFirstInlineCode) {
      RunInlineForm(*this, *current, code);
      continue;
    } else if (code == CmdVariableOperation) {
      // The commonest command of most scripts, run here without the
      // handler's call when the narrow pass takes it.
      writes = OwnRoute(code, &ExecVariableOperation) &&
               (narrow = FindNarrowVariableOperation(*this, *current, write)) == NarrowRun::kTaken;
    } else if (code == CmdLoopEnd && OwnRoute(code, &ExecLoopEnd) && RunShortLoopEnd(*this, commands, *current)) {
      // A loop end that goes a short way back.
      continue;
    }
    if (writes) {
      narrow_variable_operation::StoreNarrowWrite(write);
      continue;
    }
    const CommandRoute route = form != 0 ? CommandRoute{&ExecVariableOperation, false} : RouteOfCommand(code);
    CommandResult result = CommandResult::Next;
    if (route.handler == &ExecVariableOperation) {
      // The rest of the operation the narrow pass did not take.
      result = narrow == NarrowRun::kOtherKinds ? RunVariableOperationOfOtherKinds(*this)
                                                : RunVariableOperationAfterNarrow(*this);
      narrow = NarrowRun::kNotTaken;
    } else if (route.handler != nullptr) {
      result = route.handler(*this);
    } else {
      continue;
    }
    if (route.returnsResult) return result;
    commands = list->data();
    length = list->size();
    if (g_RunState.g_TitleRestart) {
      ++g_RunState.g_CommandsThisFrame;
      return CommandResult::Next;
    }
  }
}
