/*
 * Keeps the global lookup from common event names to list positions in step with the list,
 * rebuilding it whole or extending it from a given position.
 */
#include "game/data/common_events/common_event_index.h"

#include "game/data/common_events/common_event_file.h"

std::map<std::string, std::int32_t> g_CommonEventNameIndex;
std::map<std::string, std::int32_t> g_CommonExportFileIndex;

void IndexCommonEventNames(const CommonEventList& list) {
  g_CommonEventNameIndex.clear();
  IndexCommonEventNamesFrom(list, 0);
}

void IndexCommonEventNamesFrom(const CommonEventList& list, std::size_t first) {
  for (std::size_t i = first; i < list.size(); ++i) {
    if (!list[i].name.empty()) g_CommonEventNameIndex[list[i].name] = static_cast<std::int32_t>(i);
  }
}

void ReloadCommonEventsAndNames(CommonEventList& list, const std::string& dataRoot) {
  g_CommonEventNameIndex.clear();
  g_CommonExportFileIndex.clear();
  EnsureCommonEventEntry(list);
  // The result is not tested: after a failed load the index is built from whatever the list then
  // holds.
  LoadCommonEvents(list, dataRoot);
  IndexCommonEventNames(list);
}
