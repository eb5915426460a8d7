// The message, choice and debug-text commands. For now each does nothing and
// goes on: the message windows come with these commands. Until the choice
// window exists a choice takes its first answer at once, so that a branch on
// it goes on as a player's first answer would take it (a choice left
// unanswered would run its branch's end and the event again in the same
// frame without end).

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"

CommandResult ExecMessage(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecChoices(EventInterpreter& interpreter) {
  BranchResultOf(interpreter, *interpreter.current) = 1;
  return CommandResult::Next;
}
CommandResult ExecCloseChoiceWindow(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecCloseMessageWindow(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecDebugText(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecClearDebugText(EventInterpreter&) { return CommandResult::Next; }
