// The common events' part of the main interpreter's choice of what to run:
// the reserved common event and the automatic ones, as copied when it was
// initialised.

#include "game/data/common_events/common_event.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/calls/parallel_common_events.h"
#include "game/shell/state/run_state.h"

bool EventInterpreter::StartReservedCommonEvent() {
  const std::int32_t position = g_RunState.g_ReservedCommonEvent;
  g_RunState.g_ReservedCommonEvent = -1;
  if (position < 0 || static_cast<std::size_t>(position) >= g_CommonEvents.size()) return false;
  const std::int32_t previousMapEvent = mapEvent;
  ownList = g_CommonEvents[static_cast<std::size_t>(position)].commands;
  StartInterpreter(&ownList, previousMapEvent, position);
  return true;
}

bool EventInterpreter::StartAutomaticCommonEvent() {
  for (const CommonEventRecord& record : autoStart) {
    if (!CommonEventStartConditionHolds(record)) continue;
    ownList = record.commands;
    StartInterpreter(&ownList, -1, record.id);
    return true;
  }
  return false;
}

void EventInterpreter::CollectAutomaticCommonEvents() {
  autoStart.clear();
  for (const CommonEventRecord& record : g_CommonEvents) {
    if (record.TriggerKind() == kTriggerAutoStart) autoStart.push_back(record);
  }
}
