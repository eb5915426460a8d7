/*
 * Runs a common event through a slot that holds the event's position and at most one interpreter.
 * Refreshing decides from the record's trigger and condition whether that interpreter exists.
 * Stepping runs what is there without testing the condition again, so a changed condition takes
 * effect at the next refresh.
 */
#include "game/interpreter/parallel_common_events.h"

#include "game/data/variables/variable_store.h"
#include "game/interpreter/flow_support.h"

namespace {

// Null for a negative position or one past the end; the slot then counts as called only and its
// condition as false.
const CommonEventRecord* RecordAt(std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= g_CommonEvents.size()) return nullptr;
  return &g_CommonEvents[static_cast<std::size_t>(position)];
}

}  // namespace

bool CommonEventStartConditionHolds(const CommonEventRecord& record) {
  if (record.trigger >= 0x70) return false;
  const std::int32_t left = g_VariableStore.GetVar(record.startConditionVariable);
  const std::int32_t right = record.startConditionValue;
  // Trigger values below 0x70 hold the operators 0-6 that conditions share.
  return CompareByOperator(record.ConditionOperator(), left, right);
}

bool ParallelCommonEventConditionHolds(const ParallelCommonEvent& slot) {
  const CommonEventRecord* record = RecordAt(slot.commonEvent);
  return record != nullptr && CommonEventStartConditionHolds(*record);
}

ParallelCommonEvent ConstructParallelCommonEvent(std::int32_t position) {
  ParallelCommonEvent slot;
  slot.commonEvent = position;
  RefreshParallelCommonEvent(slot);
  return slot;
}

std::int32_t ParallelCommonEventTriggerKind(const ParallelCommonEvent& slot) {
  const CommonEventRecord* record = RecordAt(slot.commonEvent);
  return record == nullptr ? kTriggerCalledOnly : record->TriggerKind();
}

void RefreshParallelCommonEvent(ParallelCommonEvent& slot) {
  const std::int32_t kind = ParallelCommonEventTriggerKind(slot);
  const bool active = kind == kTriggerParallelAlways ||
                      (kind == kTriggerParallelWhile && ParallelCommonEventConditionHolds(slot));
  if (!active) {
    // Dropping the interpreter drops its place in the list too: a slot that turns active again
    // gets a new one.
    slot.interpreters.clear();
    return;
  }
  // An interpreter already there is kept, so a refresh does not restart a list that is halfway
  // through.
  if (!slot.interpreters.empty()) return;
  slot.interpreters.emplace_back().InitInterpreter(0, 0);
}

void StepParallelCommonEvent(ParallelCommonEvent& slot) {
  if (slot.interpreters.empty()) return;
  const CommonEventRecord* record = RecordAt(slot.commonEvent);
  if (record == nullptr) return;
  EventInterpreter& interpreter = slot.interpreters.front();
  // A list that has ended starts over and runs in this same step.
  if (!interpreter.IsInterpreterRunning())
    interpreter.StartInterpreter(&record->commands, -1, slot.commonEvent);
  interpreter.RunInterpreter();
}
