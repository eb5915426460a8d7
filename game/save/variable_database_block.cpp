/*
 * Writes the variable database from the outside in: database, then type, then data entry. Item
 * codes and the number of entries go out ahead of the entries, which carry no counts of their own.
 * Reading is handed on to ReadVariableDatabase, together with the folder of the game data.
 */
#include "game/save/variable_database_block.h"

#include <cstdint>

#include "game/data/variables/variable_database_save.h"
#include "game/shell/state/startup_globals.h"

namespace {

// The record form that carries the type's name mode.
constexpr std::int32_t kTypeRecordWithNameMode = -2;

void WriteDatabaseData(DatabaseData& data, std::int32_t numberCount, std::int32_t textCount,
                       DataWriter& save) {
  const auto numbers = static_cast<std::size_t>(numberCount);
  const auto texts = static_cast<std::size_t>(textCount);
  // Entries only grow here. With 3 numeric items, an entry holding 1 number gains two zeros, while
  // one holding 5 keeps them all in memory but writes the first 3.
  if (data.numbers.size() < numbers) data.numbers.resize(numbers, 0);
  if (data.strings.size() < texts) data.strings.resize(texts);
  for (std::size_t n = 0; n < numbers; ++n) save.WriteInt32(data.numbers[n]);
  for (std::size_t m = 0; m < texts; ++m) save.WriteString(data.strings[m]);
}

void WriteDatabaseType(DatabaseType& type, DataWriter& save) {
  // The type in memory takes the marker too, so it agrees with the record just written.
  type.formatMarker = kTypeRecordWithNameMode;
  save.WriteInt32(kTypeRecordWithNameMode);
  save.WriteInt32(type.nameMode);
  save.WriteInt32(static_cast<std::int32_t>(type.itemCodes.size()));
  for (std::int32_t code : type.itemCodes) save.WriteInt32(code);
  // Both counts follow from the item codes written above, so the codes are enough to tell how many
  // values each entry has.
  const std::int32_t numberCount = type.ItemsOfKind(kDbNumericItemKind);
  const std::int32_t textCount = type.ItemsOfKind(kDbTextItemKind);
  save.WriteInt32(static_cast<std::int32_t>(type.data.size()));
  for (DatabaseData& data : type.data) WriteDatabaseData(data, numberCount, textCount, save);
}

}  // namespace

void WriteVariableDatabase(Database& database, DataWriter& save) {
  save.WriteByte(kVariableDatabaseBlockMarker);
  save.WriteInt32(database.DbGetTypeCount());
  for (DatabaseType& type : database.types) WriteDatabaseType(type, save);
}

bool ReadVariableDatabaseFromSave(Database& database, DataBuffer& save) {
  return ReadVariableDatabase(database, save, g_DataRoot);
}
