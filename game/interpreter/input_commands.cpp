// The input commands. For now only the key-input command's per-frame wait,
// which keeps waiting: the key tests come with the command itself.

#include "game/interpreter/event_interpreter.h"

void EventInterpreter::UpdateKeyInputWait() {}
