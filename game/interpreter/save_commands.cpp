// The save and load commands. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecSaveLoad(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecLoadVariable(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecSaveVariable(EventInterpreter&) { return CommandResult::Next; }
