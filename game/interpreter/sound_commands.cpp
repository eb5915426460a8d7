// The sound commands. For now each does nothing and goes on.

#include "game/interpreter/command_handlers.h"

CommandResult ExecSound(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecSynthSpeech(EventInterpreter&) { return CommandResult::Next; }
