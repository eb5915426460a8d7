// The shake and scroll commands of the map view. For now each does nothing
// and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecScreenShake(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecScreenScroll(EventInterpreter&) { return CommandResult::Next; }
