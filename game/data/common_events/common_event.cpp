/*
 * Builds, resizes and empties the common-event list, keeping each id equal to its position on a
 * resize. Records added here come from ConstructCommonEventRecord, so they start with one empty
 * command.
 */
#include "game/data/common_events/common_event.h"

#include <algorithm>

CommonEventList g_CommonEvents = ConstructCommonEventList();

CommonEventRecord ConstructCommonEventRecord() {
  CommonEventRecord record;
  InsertCommonEventCommand(record, 0);
  return record;
}

void InsertCommonEventCommand(CommonEventRecord& record, std::int32_t position) {
  const auto size = static_cast<std::int32_t>(record.commands.size());
  // With 3 commands, position 9 becomes 3 and appends; -1 becomes 0.
  const std::int32_t at = std::clamp(position, 0, size);
  record.commands.insert(record.commands.begin() + at, EventCommand());
}

// Unlike a constructed record, the result has no command at all.
void DestroyCommonEventRecord(CommonEventRecord& record) { record = CommonEventRecord(); }

CommonEventList ConstructCommonEventList() {
  CommonEventList list;
  EnsureCommonEventEntry(list);
  return list;
}

void EnsureCommonEventEntry(CommonEventList& list) {
  if (!list.empty()) return;
  list.push_back(ConstructCommonEventRecord());
  list.front().id = 0;
}

void DestroyCommonEventList(CommonEventList& list) { list.clear(); }

void CopyCommonEventList(CommonEventList& target, const CommonEventList& source) {
  if (&target != &source) target = source;
}

void ResizeCommonEventList(CommonEventList& list, std::int32_t count) {
  const auto wanted = static_cast<std::size_t>(std::max(count, 0));
  // Only shrinks: growing through resize would add records without their first command. A negative
  // count was raised to 0 and empties the list.
  if (list.size() > wanted) list.resize(wanted);
  while (list.size() < wanted) list.push_back(ConstructCommonEventRecord());
  for (std::size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<std::int32_t>(i);
}
