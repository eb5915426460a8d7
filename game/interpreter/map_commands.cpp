// The map and character commands. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

// Each handler ignores the interpreter it is handed, changes no state and returns
// CommandResult::Next at once, so a list holding these commands runs on to its following line.
// That goes for ExecWaitMoveRoutes too: it never holds the list back, whatever is still moving.
CommandResult ExecTransfer(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecEraseEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecMoveRoute(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecWaitMoveRoutes(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecAllowMoveDuringEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecForbidMoveDuringEvent(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecPartyMember(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecScreenShake(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecScreenScroll(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecEffect(EventInterpreter&) { return CommandResult::Next; }
