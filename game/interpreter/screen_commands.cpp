// The screen commands. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecScreenTone(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecTransitionSettings(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecTransitionPrepare(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecTransitionExecute(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecFreezeScreen(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecUnfreezeScreen(EventInterpreter&) { return CommandResult::Next; }
