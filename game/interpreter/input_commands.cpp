// The input commands. For now the key-input command's per-frame wait keeps
// waiting and the commands themselves do nothing and go on: the key tests
// come with them.

#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"

void EventInterpreter::UpdateKeyInputWait() {}

CommandResult ExecKeyInput(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecAutoKeyInput(EventInterpreter&) { return CommandResult::Next; }
CommandResult ExecInputControl(EventInterpreter&) { return CommandResult::Next; }
