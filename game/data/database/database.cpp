/*
 * Holds the three global databases and the checked access to their cells. A read passes
 * CheckCellForRead, which reports the first bad number and sets g_DbReadError, then splits the
 * item's code into kind and slot to find the value. Writes go through the same kind and slot rules
 * but refuse silently with false. DbSetDataCount resizes a type and keeps its data, names and
 * values per data in step.
 */
#include "game/data/database/database.h"

#include <algorithm>
#include <utility>

#include "game/data/database/database_file_state.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

std::int32_t g_DbReadError = 0;

Database g_SystemDatabase(DatabaseKind::System);
Database g_UserDatabase(DatabaseKind::User);
Database g_VariableDatabase(DatabaseKind::Variable);

// A database is built with null links, so this has to run before anything follows them. Each
// database is also linked to itself, which lets code use the three links without asking which
// database it is in.
void LinkDatabases() {
  for (Database* database : {&g_SystemDatabase, &g_UserDatabase, &g_VariableDatabase}) {
    database->systemDb = &g_SystemDatabase;
    database->userDb = &g_UserDatabase;
    database->variableDb = &g_VariableDatabase;
  }
}

namespace {

// Handed back as an ordinary string, so the text alone does not tell a failed read from a cell
// that holds the same words.
constexpr char kReadErrorText[] = "<<ERROR>>";

std::int32_t CountOf(const auto& list) { return static_cast<std::int32_t>(list.size()); }

// Code 1007 gives kind 1 and slot 7, code 2003 gives kind 2 and slot 3.
std::int32_t ItemKindOf(std::int32_t code) { return code / kDbItemCodeStep; }

// The position of an item's value in the numbers or strings of a data.
std::int32_t SlotOf(std::int32_t code) { return code % kDbItemCodeStep; }

// The cell of item `code` in `data`, or null when the item is of the other
// kind or its slot lies outside the data's values (only damaged data has such
// a slot).
template <typename Data>
auto NumberCellOf(Data& data, std::int32_t code) -> decltype(data.numbers.data()) {
  const std::int32_t slot = SlotOf(code);
  if (ItemKindOf(code) != kDbNumericItemKind || slot < 0 || slot >= CountOf(data.numbers)) return nullptr;
  return &data.numbers[slot];
}

// The return type follows the constness of `data`: a const read gets a pointer to const, a write
// gets one it can store through.
template <typename Data>
auto TextCellOf(Data& data, std::int32_t code) -> decltype(data.strings.data()) {
  const std::int32_t slot = SlotOf(code);
  if (ItemKindOf(code) != kDbTextItemKind || slot < 0 || slot >= CountOf(data.strings)) return nullptr;
  return &data.strings[slot];
}

void ReportAtPosition(std::string message) { ReportError(std::move(message), GetEventPositionText(), ""); }

}  // namespace

// Codes 1000, 2000 and 1001 give 2 for the numeric kind and 1 for the text kind.
std::int32_t DatabaseType::ItemsOfKind(std::int32_t kind) const {
  return static_cast<std::int32_t>(
      std::count_if(itemCodes.begin(), itemCodes.end(), [&](std::int32_t code) { return ItemKindOf(code) == kind; }));
}

// These two are globals shared by all databases, so building even a temporary Database resets
// them. None should be built between setting them and using them.
Database::Database(DatabaseKind kind) : kind(kind) {
  g_DbFromSaveBuffer = false;
  g_DbFileVersion = 0xC1;
}

// The pointer leads into `types` and becomes invalid when that vector is resized.
const DatabaseType* Database::FindType(std::int32_t t) const {
  return t >= 0 && t < CountOf(types) ? &types[t] : nullptr;
}

// Checked apart from FindType, because a type can exist without a description.
const DatabaseTypeInfo* Database::FindTypeInfo(std::int32_t t) const {
  return t >= 0 && t < CountOf(typeInfos) ? &typeInfos[t] : nullptr;
}

std::int32_t Database::DbGetTypeCount() const { return CountOf(types); }

std::int32_t Database::DbGetDataCount(std::int32_t t) const {
  const DatabaseType* type = FindType(t);
  if (type == nullptr || type->data.empty()) return -1;
  return CountOf(type->data);
}

std::int32_t Database::DbGetItemCount(std::int32_t t) const {
  const DatabaseType* type = FindType(t);
  return type != nullptr ? CountOf(type->itemCodes) : 0;
}

std::int32_t Database::DbGetItemKind(std::int32_t t, std::int32_t k) const {
  const DatabaseType* type = FindType(t);
  if (type == nullptr || k < 0 || k >= CountOf(type->itemCodes)) return -1;
  return ItemKindOf(type->itemCodes[k]);
}

// The range checks of a read, in their order, each with its report.
Database::ReadCheck Database::CheckCellForRead(std::int32_t t, std::int32_t d, std::int32_t k) const {
  // The tests form one chain, so a read gives at most one report, and the data and item tests can
  // rely on the type being there.
  const DatabaseType* type = FindType(t);
  ReadCheck result = ReadCheck::Ok;
  if (type == nullptr) {
    ReportAtPosition(FormatText(LookupMessage("【%s】エラー：存在しないタイプ番号 %d を読みに行っています"),
                                DatabaseName().c_str(), t));
    result = ReadCheck::MissingType;
  } else if (d < 0 || d >= CountOf(type->data)) {
    ReportAtPosition(
        FormatText(LookupMessage("【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                   DatabaseName().c_str(), t, d));
    result = ReadCheck::MissingData;
  } else if (k < 0 || k >= CountOf(type->itemCodes)) {
    ReportError(LookupMessage("エラー：存在しない内容番号を読みに行っています"),
                FormatText(LookupMessage("【%s】タイプ %d データ番号%d 項目%d(Max%d種)"),
                           DatabaseName().c_str(), t, d, k, CountOf(type->itemCodes)),
                GetEventPositionText());
    result = ReadCheck::MissingItem;
  }
  // Set here and never cleared here, so one failed read stays visible across later good ones.
  if (result != ReadCheck::Ok) g_DbReadError = 1;
  return result;
}

// 0 when the type has no description or the item no default.
std::int32_t Database::ItemDefault(std::int32_t t, std::int32_t k) const {
  const DatabaseTypeInfo* info = FindTypeInfo(t);
  if (info == nullptr || k < 0 || k >= CountOf(info->itemDefaults)) return 0;
  return info->itemDefaults[k];
}

std::int32_t Database::DbGetInt(std::int32_t t, std::int32_t d, std::int32_t k, std::int32_t* out) const {
  switch (CheckCellForRead(t, d, k)) {
    case ReadCheck::Ok:
      break;
    // The error is already reported and flagged, yet the caller still gets a usable value. The
    // item number has not been checked at this point, which is why ItemDefault tests it itself.
    case ReadCheck::MissingData:
      return ItemDefault(t, k);
    default:
      return 0;
  }
  const std::int32_t code = types[t].itemCodes[k];
  // Asking for a number from a text item does not count as an error: g_DbReadError and `out` stay
  // untouched.
  if (ItemKindOf(code) != kDbNumericItemKind) return 0;
  const std::int32_t* cell = NumberCellOf(types[t].data[d], code);
  // The numbers asked for exist, but the data holds fewer values than the item's slot needs. This
  // sets the flag without a report.
  if (cell == nullptr) {
    g_DbReadError = 1;
    return 0;
  }
  if (out != nullptr) *out = *cell;
  return *cell;
}

std::string Database::DbGetString(std::int32_t t, std::int32_t d, std::int32_t k, std::string* out) const {
  // Missing data gives the error text here and not a default, since the item defaults are numbers.
  if (CheckCellForRead(t, d, k) != ReadCheck::Ok) return kReadErrorText;
  const std::int32_t code = types[t].itemCodes[k];
  if (ItemKindOf(code) != kDbTextItemKind) return kReadErrorText;
  const std::string* cell = TextCellOf(types[t].data[d], code);
  if (cell == nullptr) {
    g_DbReadError = 1;
    return kReadErrorText;
  }
  if (out != nullptr) *out = *cell;
  return *cell;
}

bool Database::DbSetInt(std::int32_t t, std::int32_t d, std::int32_t k, std::int32_t value) {
  // Goes past CheckCellForRead, so a failed write neither reports nor sets g_DbReadError.
  std::int32_t* cell = DbGetIntPointer(t, d, k);
  if (cell == nullptr) return false;
  *cell = value;
  return true;
}

bool Database::DbSetString(std::int32_t t, std::int32_t d, std::int32_t k, std::string text) {
  // FindType serves as the range test alone; its pointer is const, so the type is fetched again
  // for writing.
  if (FindType(t) == nullptr) return false;
  DatabaseType& type = types[t];
  if (d < 0 || d >= CountOf(type.data) || k < 0 || k >= CountOf(type.itemCodes)) return false;
  std::string* cell = TextCellOf(type.data[d], type.itemCodes[k]);
  if (cell == nullptr) return false;
  *cell = std::move(text);
  return true;
}

void Database::DbSetDataCount(std::int32_t t, std::int32_t n) {
  if (FindType(t) == nullptr) {
    ReportError(
        FormatText(LookupMessage("このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい"), t),
        GetEventPositionText(), "");
    return;
  }
  // A negative count is dropped without a report, before resize could take it for a huge size.
  if (n < 0) return;
  DatabaseType& type = types[t];
  // Null for a type without a description; its data are then resized without names.
  std::vector<std::string>* dataNames = t < CountOf(typeInfos) ? &typeInfos[t].dataNames : nullptr;
  const std::int32_t oldCount = CountOf(type.data);
  type.data.resize(n);
  if (dataNames != nullptr) {
    // New data get one empty name each; removed data take their names along.
    if (n > oldCount) {
      // Grown by the difference and not to n, so a name list of another length keeps its offset: 4
      // names beside 3 data become 6 when the data grow to 5.
      dataNames->resize(dataNames->size() + (n - oldCount));
    } else if (CountOf(*dataNames) > n) {
      dataNames->resize(n);
    }
  }

  const auto itemsOfKind = [&](std::int32_t kind) {
    return static_cast<std::int32_t>(
        std::count_if(type.itemCodes.begin(), type.itemCodes.end(),
                      [&](std::int32_t code) { return ItemKindOf(code) == kind; }));
  };
  const std::int32_t numericCount = itemsOfKind(kDbNumericItemKind);
  const std::int32_t textCount = itemsOfKind(kDbTextItemKind);
  // Covers old data as well as new. A new DatabaseData starts with one empty string and no
  // numbers, so this gives it its cells and, in a type without text items, takes that string away.
  for (DatabaseData& data : type.data) {
    data.numbers.resize(numericCount);
    data.strings.resize(textCount);
  }

  const std::vector<std::int32_t>* defaults = t < CountOf(typeInfos) ? &typeInfos[t].itemDefaults : nullptr;
  const std::int32_t describedItems = std::min(numericCount + textCount, CountOf(type.itemCodes));
  // Runs over added data alone, so existing values stay, and does nothing when the type shrinks.
  // It must follow the resize above, since NumberCellOf finds no cell while the numbers are still
  // empty.
  for (std::int32_t d = oldCount; d < n; ++d) {
    for (std::int32_t c = 0; c < describedItems; ++c) {
      // Defaults go by item number, values by slot. With codes 2000, 1000 and defaults 0, 7, item
      // 0 is text and is skipped, and item 1 puts 7 into numbers[0].
      std::int32_t* cell = NumberCellOf(type.data[d], type.itemCodes[c]);
      if (cell == nullptr) continue;
      *cell = defaults != nullptr && c < CountOf(*defaults) ? (*defaults)[c] : 0;
    }
  }
}
