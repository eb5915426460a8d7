// The transfer command. For now it does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecTransfer(EventInterpreter&) { return CommandResult::Next; }
