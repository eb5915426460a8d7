// The effect command. For now it does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecEffect(EventInterpreter&) { return CommandResult::Next; }
