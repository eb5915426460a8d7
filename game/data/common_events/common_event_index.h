#pragma once
// The indexes through which common events are called by name: the names of
// the common events, and the exported .common files already appended.

#include <cstdint>
#include <map>
#include <string>

#include "game/data/common_events/common_event.h"

// Name -> position; a later common event replaces an earlier one of the same
// name. Built at every title start.
extern std::map<std::string, std::int32_t> g_CommonEventNameIndex;
// .common file name -> position of the first common event appended from it.
extern std::map<std::string, std::int32_t> g_CommonExportFileIndex;

// Rebuilds the name index from every common event with a non-empty name.
void IndexCommonEventNames(const CommonEventList& list);
// Enters the names of the records from `first` on.
void IndexCommonEventNamesFrom(const CommonEventList& list, std::size_t first);

// Reads the game's common events into `list` again (keeping at least the one
// entry the list always has) and indexes them afresh. What .common files
// appended is cut off with the re-read, so their names and the files'
// entries go too: a later call by name finds only what the list holds, and
// a file named again is read again.
void ReloadCommonEventsAndNames(CommonEventList& list, const std::string& dataRoot);
