// Common-event calls and reserved events. For now each does nothing and goes
// on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecCallCommonEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecReserveEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecCallCommonEventByName(EventInterpreter&) { return CommandResult::Next; }
