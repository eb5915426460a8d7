// The message, choice and debug-text commands. For now each does nothing and
// goes on: the message windows come with these commands.

#include "game/interpreter/command_handlers.h"

CommandResult ExecMessage(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecChoices(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecCloseChoiceWindow(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecCloseMessageWindow(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecDebugText(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecClearDebugText(EventInterpreter&) { return CommandResult::Next; }
