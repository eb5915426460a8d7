/*
 * Collects rows of mixed cells, checks them against the item list and turns them into the
 * database's own records. Row splits a row into numbers and strings; AppendTo gives the items
 * codes that count the two kinds separately in the same order, which is how an item finds its
 * value.
 */
#include "tools/sample_game/database_table.h"

#include <stdexcept>

namespace sample_game {

DatabaseTable::DatabaseTable(std::string typeName, std::vector<DatabaseItem> items)
    : typeName_(std::move(typeName)), items_(std::move(items)) {}

DatabaseTable& DatabaseTable::Row(std::string dataName, std::vector<DatabaseCell> cells) {
  if (cells.size() != items_.size())
    throw std::invalid_argument("database row of the wrong width: " + dataName);
  DatabaseData data;
  data.strings.clear();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (items_[i].text != std::holds_alternative<std::string>(cells[i]))
      throw std::invalid_argument("database cell of the wrong kind: " + dataName);
    if (items_[i].text)
      data.strings.push_back(std::get<std::string>(cells[i]));
    else
      data.numbers.push_back(std::get<std::int32_t>(cells[i]));
  }
  // Reached only when every cell has passed, so a row that throws leaves the table unchanged and
  // names and data stay paired.
  dataNames_.push_back(std::move(dataName));
  data_.push_back(std::move(data));
  return *this;
}

void DatabaseTable::AppendTo(Database& database) const {
  DatabaseType type;
  type.itemCodes.clear();
  std::int32_t numbers = 0;
  std::int32_t texts = 0;
  for (const DatabaseItem& item : items_) {
    // For the items Text, Number, Text the offsets are 0, 0 and 1.
    type.itemCodes.push_back(item.text ? kDbTextItemKind * kDbItemCodeStep + texts++
                                       : kDbNumericItemKind * kDbItemCodeStep + numbers++);
  }
  type.data = data_;

  DatabaseTypeInfo info;
  info.typeName = typeName_;
  info.dataNames = dataNames_;
  info.itemNames.clear();
  for (const DatabaseItem& item : items_) info.itemNames.push_back(item.name);
  const std::size_t count = items_.size();
  info.itemTexts.assign(count, "");
  info.itemChoiceTexts.assign(count, {});
  info.itemChoiceValues.assign(count, {});
  info.itemDefaults.assign(count, 0);

  // Both lists grow together, so a type and its description share an index.
  database.types.push_back(std::move(type));
  database.typeInfos.push_back(std::move(info));
}

}  // namespace sample_game
