// The common events' part of the main interpreter's choice of what to run:
// the reserved common event and the automatic ones. They need the
// common-event list, which is not built yet; until then there is never one
// to start.

#include "game/interpreter/event_interpreter.h"

bool EventInterpreter::StartReservedCommonEvent() { return false; }

bool EventInterpreter::StartAutomaticCommonEvent() { return false; }

void EventInterpreter::CollectAutomaticCommonEvents() {}
