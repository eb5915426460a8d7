// Operations on whole data entries of a database type.

#include "game/data/database/database_operations.h"

#include <algorithm>

#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

template <typename List>
std::int32_t CountOf(const List& list) {
  return static_cast<std::int32_t>(list.size());
}

// Stores the defaults of the numeric items into `data`, as far as the
// description has them; item codes whose slot the data lacks are skipped.
void StoreItemDefaults(const DatabaseType& type, const DatabaseTypeInfo* info, DatabaseData& data) {
  if (info == nullptr) return;
  const std::int32_t items = std::min(CountOf(type.itemCodes), type.ItemsOfKind(kDbNumericItemKind) +
                                                                   type.ItemsOfKind(kDbTextItemKind));
  for (std::int32_t c = 0; c < items && c < CountOf(info->itemDefaults); ++c) {
    const std::int32_t code = type.itemCodes[static_cast<std::size_t>(c)];
    // The slot indexes the data's numbers, while c indexes the description's defaults. With items
    // number, text, number, the third item has c = 2 but slot 1 if slots follow item order, so the
    // two must not be swapped.
    const std::int32_t slot = code % kDbItemCodeStep;
    if (code / kDbItemCodeStep != kDbNumericItemKind || slot < 0 || slot >= CountOf(data.numbers)) continue;
    data.numbers[static_cast<std::size_t>(slot)] = info->itemDefaults[static_cast<std::size_t>(c)];
  }
}

void ReportAtPosition(const std::string& message) { ReportError(message, GetEventPositionText(), ""); }

}  // namespace

// Resets one data in place without changing how many values it has. A type number that is too high
// and a negative data number are reported separately, so one call can give both messages; a data
// number past the end changes nothing and reports nothing.
void Database::DbInitializeData(std::int32_t t, std::int32_t d) {
  if (t >= 0 && t < DbGetTypeCount() && d >= 0 && d < CountOf(types[static_cast<std::size_t>(t)].data)) {
    DatabaseType& type = types[static_cast<std::size_t>(t)];
    DatabaseData& data = type.data[static_cast<std::size_t>(d)];
    // Cleared first because StoreItemDefaults writes only numeric items that have a default, and
    // nothing at all for a type without a description.
    std::fill(data.numbers.begin(), data.numbers.end(), 0);
    std::fill(data.strings.begin(), data.strings.end(), std::string());
    StoreItemDefaults(type, FindTypeInfo(t), data);
    return;
  }
  if (t >= DbGetTypeCount()) {
    ReportAtPosition(FormatText(LookupMessage("DB初期化:初期化しようとしたタイプ番号%dがありません"), t));
  }
  if (d < 0) {
    ReportAtPosition(FormatText(LookupMessage("DB初期化:初期化しようとしたデータ番号 %d はマイナスです"), d));
  }
}

// Inserts `count` data with default values before `at` and gives them empty names. When `at` lies
// past the end, the gap is filled first: with 5 data, at 8 and count 2, the type grows to 8 and
// then receives 8 and 9, 10 in all. A refused call returns false before anything is changed.
bool Database::DbInsertData(std::int32_t t, std::int32_t at, std::int32_t count) {
  if (t < 0 || at < 0 || count < 0 || t >= DbGetTypeCount()) return false;
  const std::int32_t oldCount = CountOf(types[static_cast<std::size_t>(t)].data);
  // The data before the insertion point exist afterwards too.
  if (static_cast<std::int64_t>(std::max(at, oldCount)) + count > kDbMaxDataPerType) return false;
  // Afterwards at least `at` data must exist, or the insert position below would lie outside the
  // list.
  if (at >= oldCount) DbSetDataCount(t, at);

  DatabaseType& type = types[static_cast<std::size_t>(t)];
  DatabaseData fresh;
  fresh.numbers.assign(static_cast<std::size_t>(type.ItemsOfKind(kDbNumericItemKind)), 0);
  fresh.strings.assign(static_cast<std::size_t>(type.ItemsOfKind(kDbTextItemKind)), std::string());
  StoreItemDefaults(type, FindTypeInfo(t), fresh);
  type.data.insert(type.data.begin() + at, static_cast<std::size_t>(count), fresh);

  // Names are moved along with the values, so that each later data keeps its own name under its
  // new number.
  if (t < CountOf(typeInfos)) {
    // A description with fewer names than data gets empty names up to `at`.
    std::vector<std::string>& names = typeInfos[static_cast<std::size_t>(t)].dataNames;
    if (CountOf(names) < at) names.resize(static_cast<std::size_t>(at));
    names.insert(names.begin() + at, static_cast<std::size_t>(count), std::string());
  }
  return true;
}

// Removes up to `count` data from `at` on, stopping at the end of the list: with 10 data, at 7 and
// count 5, numbers 7 to 9 go. A count of 0 removes nothing and still returns true.
bool Database::DbRemoveData(std::int32_t t, std::int32_t at, std::int32_t count) {
  if (t < 0 || at < 0 || count < 0 || at >= DbGetDataCount(t)) return false;
  DatabaseType& type = types[static_cast<std::size_t>(t)];
  const std::int32_t end = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(at) + count, CountOf(type.data)));
  type.data.erase(type.data.begin() + at, type.data.begin() + end);

  if (t < CountOf(typeInfos)) {
    std::vector<std::string>& names = typeInfos[static_cast<std::size_t>(t)].dataNames;
    // The name list can be shorter than the data, so it gets its own end; with 8 names in the
    // example above only name 7 is erased.
    const std::int32_t namesEnd = std::min(end, CountOf(names));
    if (at < namesEnd) names.erase(names.begin() + at, names.begin() + namesEnd);
  }
  return true;
}

// Copies the values only, not the name that the description gives `from`. The source must exist
// before the list grows, so a target past the end cannot make a missing source valid.
bool Database::DbCopyData(std::int32_t t, std::int32_t to, std::int32_t from) {
  if (t < 0 || to < 0 || from < 0 || to >= kDbMaxDataPerType || from >= DbGetDataCount(t)) return false;
  // Growing comes before the element references below are taken, because a resize can move the
  // elements.
  if (to >= DbGetDataCount(t)) DbSetDataCount(t, to + 1);
  std::vector<DatabaseData>& data = types[static_cast<std::size_t>(t)].data;
  data[static_cast<std::size_t>(to)] = data[static_cast<std::size_t>(from)];
  return true;
}

// Brings the indexed data numbers in line with an insertion (step > 0) or a removal (step < 0) at
// `at`. With at 4, a step of 3 turns 4 into 7; a step of -2 turns 4 and 5 into -1 and 6 into 4.
// Numbers below `at` stay.
void ShiftDataNameIndex(std::int32_t databaseIndex, std::int32_t t, std::int32_t at, std::int32_t step) {
  if (databaseIndex < 0 || databaseIndex >= static_cast<std::int32_t>(kDbNameIndexCount) || step == 0) return;
  std::vector<NameIndexMap>& typeMaps = g_DbDataNameIndex[static_cast<std::size_t>(databaseIndex)];
  if (t < 0 || t >= CountOf(typeMaps)) return;
  const std::int64_t removedEnd = step < 0 ? static_cast<std::int64_t>(at) - step : at;
  for (auto& entry : typeMaps[static_cast<std::size_t>(t)]) {
    std::int32_t& number = entry.second;
    if (number < at) continue;
    if (step > 0) {
      number += step;
    } else if (number < removedEnd) {
      // The name keeps its entry in the map, and only its number says that the data is gone. Later
      // calls with `at` of 0 or more pass over the -1, as it is below `at`.
      number = -1;
    } else {
      number += step;
    }
  }
}
