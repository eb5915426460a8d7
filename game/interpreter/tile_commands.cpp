// The tile commands. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecTileSetting(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecChangeTileSet(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecChipOverwrite(EventInterpreter&) { return CommandResult::Next; }
