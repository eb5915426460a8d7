#include "game/interpreter/calls/parallel_common_events.h"

#include <algorithm>
#include <cstddef>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/flow/flow_support.h"

namespace {

// How far ahead of the running slot its successors' memory is fetched: the
// interpreter, the record and the self-variable list first, then, once the
// record has arrived, the commands and the self variables it leads to.
constexpr std::size_t kFetchRecordsAhead = 6;
constexpr std::size_t kFetchCommandsAhead = 3;
// The commands fetched of each list: a parallel common event's first lines.
constexpr std::size_t kCommandsFetched = 16;
constexpr std::size_t kCacheLine = kInterpreterCacheLine;

const CommonEventRecord* RecordAt(std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= g_CommonEvents.size()) return nullptr;
  return &g_CommonEvents[static_cast<std::size_t>(position)];
}

void FetchBytes(const void* begin, std::size_t bytes) {
  const auto* first = static_cast<const char*>(begin);
  for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(first + offset, 1);
}

// What a step reads and writes of the slot's interpreter (the fields in
// front of the branch results) and where the slot's command list is kept.
void FetchSlotRecords(const ParallelCommonEvent& slot) {
  if (slot.interpreters.empty()) return;
  const EventInterpreter& interpreter = slot.interpreters.front();
  const auto* start = reinterpret_cast<const char*>(&interpreter);
  const auto* hotFieldsEnd = reinterpret_cast<const char*>(interpreter.branchResult.data());
  FetchBytes(start, static_cast<std::size_t>(hotFieldsEnd - start));
  if (const CommonEventRecord* record = RecordAt(slot.commonEvent)) __builtin_prefetch(&record->commands);
}

// The first commands of the slot's list and its self variables; their
// places are read from what FetchSlotRecords fetched.
void FetchSlotCommands(const ParallelCommonEvent& slot) {
  if (slot.interpreters.empty()) return;
  if (const CommonEventRecord* record = RecordAt(slot.commonEvent)) {
    const CommandList& commands = record->commands;
    FetchBytes(commands.data(), std::min(commands.size(), kCommandsFetched) * sizeof(EventCommand));
  }
  const auto& selfVariables = g_VariableStore.commonSelfInts;
  if (static_cast<std::size_t>(slot.commonEvent) < selfVariables.size())
    __builtin_prefetch(selfVariables[static_cast<std::size_t>(slot.commonEvent)].data(), 1);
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
    slot.interpreters.clear();
    return;
  }
  if (!slot.interpreters.empty()) return;
  slot.interpreters.emplace_back().InitInterpreter(0, 0);
}

void StepParallelCommonEvent(ParallelCommonEvent& slot) {
  if (slot.interpreters.empty()) return;
  const CommonEventRecord* record = RecordAt(slot.commonEvent);
  if (record == nullptr) return;
  EventInterpreter& interpreter = slot.interpreters.front();
  if (!interpreter.IsInterpreterRunning())
    interpreter.StartInterpreter(&record->commands, -1, slot.commonEvent);
  interpreter.RunInterpreter();
}

void StepParallelCommonEvents(std::vector<ParallelCommonEvent>& slots) {
  // The size is read again after every step, which may change the slots.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i + kFetchRecordsAhead < slots.size()) FetchSlotRecords(slots[i + kFetchRecordsAhead]);
    if (i + kFetchCommandsAhead < slots.size()) FetchSlotCommands(slots[i + kFetchCommandsAhead]);
    StepParallelCommonEvent(slots[i]);
  }
}
