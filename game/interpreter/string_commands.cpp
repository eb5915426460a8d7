// The string operation. For now it does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecStringOperation(EventInterpreter&) { return CommandResult::Next; }
