#include "game/data/variables/variable_database_save.h"

#include <algorithm>

#include "game/data/database/database_file.h"
#include "game/data/database/database_file_state.h"
#include "game/data/database/database_records.h"

namespace {

template <typename List>
std::int32_t CountOf(const List& list) {
  return static_cast<std::int32_t>(list.size());
}

// Gives each described item list of `info` `count` entries.
void ResizeItemDescriptions(DatabaseTypeInfo& info, std::int32_t count) {
  const auto size = static_cast<std::size_t>(count);
  info.itemNames.resize(size);
  info.itemTexts.resize(size);
  info.itemChoiceTexts.resize(size);
  info.itemChoiceValues.resize(size);
  info.itemDefaults.resize(size);
}

// Takes away every item of `type`, values included.
void ClearItems(DatabaseType& type) {
  type.itemCodes.clear();
  for (DatabaseData& data : type.data) {
    data.numbers.clear();
    data.strings.clear();
  }
}

// Adapts the saved types to the game data's shape tables.
void AdaptToGameData(Database& database, std::int32_t describedTypes) {
  const std::int32_t savedTypes = database.DbGetTypeCount();
  if (describedTypes > savedTypes) DbSetTypeCount(database, describedTypes);
  const std::int32_t shapedTypes =
      std::min(CountOf(g_VariableDbItemKinds), CountOf(g_VariableDbItemDefaults));
  for (std::int32_t t = 0; t < describedTypes && t < shapedTypes; ++t) {
    const std::vector<std::int32_t>& kinds = g_VariableDbItemKinds[static_cast<std::size_t>(t)];
    // A type the save lacks holds nothing of the player's yet: it takes the
    // game's items whole. Items are otherwise only appended, so the text item
    // a new type starts with would stand where the game may have a number,
    // and the numbers appended behind it would fill the wrong slots.
    if (t >= savedTypes) ClearItems(database.types[static_cast<std::size_t>(t)]);
    if (CountOf(kinds) > database.DbGetItemCount(t)) {
      DbResizeItems(database, t, kinds, CountOf(kinds),
                    g_VariableDbItemDefaults[static_cast<std::size_t>(t)]);
    }
  }
}

}  // namespace

bool ReadVariableDatabaseBlock(Database& database, DataBuffer& save) {
  g_DbFromSaveBuffer = true;
  save.ReadByte();
  const std::int32_t typeCount = save.ReadCount(kDbMinTypeRecordSize);
  database.types.resize(static_cast<std::size_t>(typeCount));
  for (DatabaseType& type : database.types) {
    if (!ReadDatabaseType(type, save)) break;
  }
  g_DbFromSaveBuffer = false;
  return !save.damaged();
}

bool ReadVariableDatabase(Database& database, DataBuffer& save, const std::string& baseFolder) {
  if (!ReadVariableDatabaseBlock(database, save)) return false;

  const std::string projectPath = baseFolder + kVariableDatabaseBaseName + ".project";
  if (!g_DataBuffer.LoadFile(projectPath)) EndForMissingDatabaseFile(projectPath);
  ReadDatabaseProject(database, g_DataBuffer, projectPath);

  if (database.DbGetTypeCount() > 0) AdaptToGameData(database, CountOf(database.typeInfos));
  return true;
}

void DbSetTypeCount(Database& database, std::int32_t n) {
  if (n < 0) return;
  const auto size = static_cast<std::size_t>(n);
  if (database.DbGetTypeCount() >= n) {
    database.types.resize(size);
    if (database.typeInfos.size() > size) database.typeInfos.resize(size);
    return;
  }
  // Descriptions already read for the new types stay theirs.
  if (database.typeInfos.size() < size) database.typeInfos.resize(size);
  for (std::int32_t t = database.DbGetTypeCount(); t < n; ++t) {
    database.types.emplace_back();
    database.DbSetDataCount(t, 1);
  }
}

void DbResizeItems(Database& database, std::int32_t t, const std::vector<std::int32_t>& kinds,
                   std::int32_t count, const std::vector<std::int32_t>& defaults) {
  if (t < 0 || t >= database.DbGetTypeCount() || count < 0) return;
  count = std::min(count, CountOf(kinds));
  DatabaseType& type = database.types[static_cast<std::size_t>(t)];
  const std::int32_t oldCount = CountOf(type.itemCodes);

  type.itemCodes.resize(static_cast<std::size_t>(count));
  if (t < CountOf(database.typeInfos))
    ResizeItemDescriptions(database.typeInfos[static_cast<std::size_t>(t)], count);

  std::int32_t numericItems = 0;
  std::int32_t textItems = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t kind = kinds[static_cast<std::size_t>(k)];
    std::int32_t slot = 0;
    if (kind == kDbNumericItemKind) slot = numericItems++;
    if (kind == kDbTextItemKind) slot = textItems++;
    type.itemCodes[static_cast<std::size_t>(k)] = kind * kDbItemCodeStep + slot;
  }

  for (DatabaseData& data : type.data) {
    for (std::int32_t k = oldCount; k < count; ++k) {
      const std::int32_t kind = kinds[static_cast<std::size_t>(k)];
      if (kind == kDbNumericItemKind) {
        data.numbers.push_back(k < CountOf(defaults) ? defaults[static_cast<std::size_t>(k)] : 0);
      } else if (kind == kDbTextItemKind) {
        data.strings.emplace_back();
      }
    }
  }
}
