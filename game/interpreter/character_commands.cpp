// The commands on map characters and the party. For now each does nothing
// and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecEraseEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecMoveRoute(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecWaitMoveRoutes(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecAllowMoveDuringEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecForbidMoveDuringEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecPartyMember(EventInterpreter&) { return CommandResult::Next; }
