// The system and internet commands and the return to the title and the end
// of the game. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecReturnToTitle(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecEndGame(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecInternet(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecSystem(EventInterpreter&) { return CommandResult::Next; }
