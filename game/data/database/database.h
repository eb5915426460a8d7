#pragma once
// The game's three databases (user, variable and system) share one shape: a
// list of types, each with numeric and text items and with data entries that
// hold one value per item. A cell is addressed by type, data and item number.
// Beside the values (from a database's .dat file) lies its description (from
// its .project file): type, item and data names and item defaults.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DatabaseKind : std::int32_t { User = 0, Variable = 1, System = 2 };

// Item codes: 1000 + n is the type's n-th numeric item, 2000 + n its n-th
// text item; the code divided by 1000 is the item's kind.
inline constexpr std::int32_t kDbNumericItemKind = 1;
inline constexpr std::int32_t kDbTextItemKind = 2;
inline constexpr std::int32_t kDbItemCodeStep = 1000;

inline constexpr std::int32_t kDbMaxItemsPerType = 100;
inline constexpr std::int32_t kDbMaxDataPerType = 10000;

// Where a type's data names come from.
inline constexpr std::int32_t kDbNamesFromProject = 0;    // the type's own data names
inline constexpr std::int32_t kDbNamesFromFirstText = 1;  // the data's first text item
inline constexpr std::int32_t kDbNamesAsPrevious = 2;     // as the nearest earlier type not in this mode
// 10000 + t, 20000 + t, 30000 + t: the data names of type t of the system,
// user and variable database.
inline constexpr std::int32_t kDbNamesFromSystemType = 10000;
inline constexpr std::int32_t kDbNamesFromUserType = 20000;
inline constexpr std::int32_t kDbNamesFromVariableType = 30000;

struct DatabaseData {
  std::vector<std::int32_t> numbers;                // the numeric items, by their n
  std::vector<std::string> strings{std::string()};  // the text items, by their n
};

struct DatabaseType {
  // How many of the items are of `kind` (kDbNumericItemKind,
  // kDbTextItemKind): each data holds that many values of the kind.
  std::int32_t ItemsOfKind(std::int32_t kind) const;

  std::vector<std::int32_t> itemCodes{2000};
  std::vector<DatabaseData> data{DatabaseData()};
  // The negative number that opened the type's record in its file.
  std::int32_t formatMarker = -2;
  std::int32_t nameMode = kDbNamesFromProject;
};

struct DatabaseTypeInfo {
  std::string typeName;
  std::string memo;
  std::vector<std::string> dataNames{std::string()};
  std::vector<std::string> itemNames{std::string()};
  std::array<std::uint8_t, kDbMaxItemsPerType> itemSettingBytes{};
  std::vector<std::string> itemTexts{std::string()};
  std::vector<std::vector<std::string>> itemChoiceTexts{std::vector<std::string>()};
  std::vector<std::vector<std::int32_t>> itemChoiceValues{std::vector<std::int32_t>()};
  // What a numeric item holds in new data, and what reads of missing data give.
  std::vector<std::int32_t> itemDefaults{0};
};

// t, d and k below are type, data and item numbers.
struct Database {
  // Also resets the database file readers' state (database_file_state.h).
  explicit Database(DatabaseKind kind = DatabaseKind::User);

  std::int32_t DbGetTypeCount() const;
  // -1 when the type does not exist or has no data.
  std::int32_t DbGetDataCount(std::int32_t t) const;
  // 0 when the type does not exist.
  std::int32_t DbGetItemCount(std::int32_t t) const;
  // The item's code / 1000; -1 when the type or the item does not exist.
  std::int32_t DbGetItemKind(std::int32_t t, std::int32_t k) const;
  // What item k holds in new data of type t; 0 when the type has no
  // description or the item no default.
  std::int32_t ItemDefault(std::int32_t t, std::int32_t k) const;

  // A failed read reports, sets g_DbReadError and gives 0 (the item's default
  // for missing data); a text item gives 0 without a report. `out`, when
  // given, also receives a value read successfully.
  std::int32_t DbGetInt(std::int32_t t, std::int32_t d, std::int32_t k, std::int32_t* out = nullptr) const;
  // As DbGetInt, giving "<<ERROR>>" on failure and for a numeric item.
  std::string DbGetString(std::int32_t t, std::int32_t d, std::int32_t k, std::string* out = nullptr) const;
  // The numeric cell in place; null when it does not exist or is a text item.
  // Valid while the type keeps its data and items. Inline (below): the fast
  // forms of the event commands find their cells through it on every run.
  std::int32_t* DbGetIntPointer(std::int32_t t, std::int32_t d, std::int32_t k);

  // Store into an existing cell of the matching kind; false, and nothing
  // stored, for a cell of the other kind or one that does not exist.
  bool DbSetInt(std::int32_t t, std::int32_t d, std::int32_t k, std::int32_t value);
  bool DbSetString(std::int32_t t, std::int32_t d, std::int32_t k, std::string text);

  // Gives type t exactly n data (new numeric items take their defaults); a
  // missing type is reported and nothing changes.
  void DbSetDataCount(std::int32_t t, std::int32_t n);

  // Names from the description; "×NoData" (looked up) when out of range.
  std::string DbGetTypeName(std::int32_t t) const;
  std::string DbGetItemName(std::int32_t t, std::int32_t k) const;
  // The data name as the type's name mode says, cut to 50 bytes; callers pass
  // depth 0. Names that lead round in a circle end in "×LoopError".
  std::string DbGetDataName(std::int32_t t, std::int32_t d, std::int32_t depth = 0) const;

  // The database's name in messages, in the message language.
  std::string DatabaseName() const;

  // Whole data entries (database_operations.cpp). Refusals return false
  // without a report; the event commands report them.
  //
  // Sets data d back to the item defaults; a missing type or a negative data
  // number is reported, data beyond the count are ignored.
  void DbInitializeData(std::int32_t t, std::int32_t d);
  // Inserts `count` data holding the defaults (and as many empty data names)
  // before data `at`; the type first grows to `at` data when it is shorter.
  // Refused when the type would then hold more than kDbMaxDataPerType data.
  bool DbInsertData(std::int32_t t, std::int32_t at, std::int32_t count);
  // Removes `count` data (and their names) from `at` on; refused when data
  // `at` does not exist. A count beyond the last data stops there.
  bool DbRemoveData(std::int32_t t, std::int32_t at, std::int32_t count);
  // Copies the values of data `from` onto data `to` (not its name), growing
  // the type to hold `to` (at most data kDbMaxDataPerType - 1).
  bool DbCopyData(std::int32_t t, std::int32_t to, std::int32_t from);

  // CSV files of a range of data (database_csv.cpp): a header line with the
  // item names, then one line per data, every field ended by a comma.
  std::string DbBuildCsv(std::int32_t t, std::int32_t first, std::int32_t count) const;
  // Writes DbBuildCsv to `path`, replacing the file through a temporary file
  // (win32::WriteWholeFileReplacing); false when it cannot be written, and an old file at
  // `path` is then left as it was.
  bool DbExportCsv(const std::string& path, std::int32_t t, std::int32_t first, std::int32_t count) const;
  // Reads the data rows of the CSV file `path` into data first, first + 1,
  // ... (at most `count` rows); the number of rows. Without `store` nothing
  // is written: the rows are only counted, so that the caller can grow the
  // type first. A file that cannot be opened is reported, under `shownName`
  // when one is given (the name a path was made from), and gives 0.
  std::int32_t DbImportCsv(const std::string& path, std::int32_t t, std::int32_t first, std::int32_t count,
                           bool store, const std::optional<std::string>& shownName = std::nullopt);
  // The parser of DbImportCsv over a CSV text, which ends at its first zero
  // byte. Writes only cells that exist.
  std::int32_t DbParseCsv(std::string_view text, std::int32_t t, std::int32_t first, std::int32_t count,
                          bool store);

  DatabaseKind kind;
  // Links to the three global databases, set by LinkDatabases.
  Database* systemDb = nullptr;
  Database* userDb = nullptr;
  Database* variableDb = nullptr;
  std::vector<DatabaseType> types;
  std::vector<DatabaseTypeInfo> typeInfos;  // entry t describes type t

 private:
  const DatabaseType* FindType(std::int32_t t) const;
  const DatabaseTypeInfo* FindTypeInfo(std::int32_t t) const;
  const Database* LinkedDatabase(std::int32_t nameMode) const;
  enum class ReadCheck { Ok, MissingType, MissingData, MissingItem };
  ReadCheck CheckCellForRead(std::int32_t t, std::int32_t d, std::int32_t k) const;
};

namespace database_detail {

// Whether entry `index` (a game's number, of any sign, made unsigned so that
// a negative one fails the same compare) lies in `list`: measured in bytes,
// which spares a division by the entry's size; the product is the entry's
// place too.
template <typename Entry>
[[gnu::always_inline]] inline bool HasEntry(const std::vector<Entry>& list, std::size_t index) {
  const auto first = reinterpret_cast<std::uintptr_t>(list.data());
  const auto end = reinterpret_cast<std::uintptr_t>(list.data() + list.size());
  return index * sizeof(Entry) < end - first;
}

}  // namespace database_detail

inline std::int32_t* Database::DbGetIntPointer(std::int32_t t, std::int32_t d, std::int32_t k) {
  using database_detail::HasEntry;
  const std::size_t typeIndex = static_cast<std::uint32_t>(t);
  const std::size_t dataIndex = static_cast<std::uint32_t>(d);
  const std::size_t itemIndex = static_cast<std::uint32_t>(k);
  if (!HasEntry(types, typeIndex)) return nullptr;
  DatabaseType& type = types.data()[typeIndex];
  if (!HasEntry(type.data, dataIndex) || !HasEntry(type.itemCodes, itemIndex)) return nullptr;
  // A numeric item's code is 1000 + its place among the data's numbers: any
  // other code (a text item's, a damaged one) wraps far beyond the places.
  const std::uint32_t place = static_cast<std::uint32_t>(type.itemCodes.data()[itemIndex]) -
                              std::uint32_t{kDbNumericItemKind * kDbItemCodeStep};
  std::vector<std::int32_t>& numbers = type.data.data()[dataIndex].numbers;
  // Only damaged data hold fewer numbers than the item's place.
  if (place >= std::uint32_t{kDbItemCodeStep} || place >= numbers.size()) return nullptr;
  return numbers.data() + place;
}

// Set to 1 by every failed read of DbGetInt and DbGetString; the interpreter
// reports and clears it.
extern std::int32_t g_DbReadError;

// Rebuilt on every entry to the title.
extern Database g_SystemDatabase;
extern Database g_UserDatabase;
extern Database g_VariableDatabase;

// Points each of the three global databases at the three of them again,
// as a database replaced by a fresh one (a load's variable database) is
// not.
void LinkDatabases();
