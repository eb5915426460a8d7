#pragma once
// One database type written as a table: its items (numeric or text, in
// order) and its data as rows of cells, with the names the editor shows.
//
//   DatabaseTable("Maps", {Text("File"), Number("BGM")})
//       .Row("Field", {"MapData/Field.mps", 0})
//       .AppendTo(database);

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "game/data/database/database.h"

namespace sample_game {

struct DatabaseItem {
  std::string name;
  bool text = false;
};

inline DatabaseItem Number(std::string name) { return {std::move(name), false}; }
inline DatabaseItem Text(std::string name) { return {std::move(name), true}; }

using DatabaseCell = std::variant<std::int32_t, std::string>;

class DatabaseTable {
 public:
  DatabaseTable(std::string typeName, std::vector<DatabaseItem> items);

  // A data entry; its cells follow the items in order, and the kind of each
  // cell must match its item's.
  DatabaseTable& Row(std::string dataName, std::vector<DatabaseCell> cells);

  // Adds the type and its description as the database's next type.
  void AppendTo(Database& database) const;

 private:
  std::string typeName_;
  std::vector<DatabaseItem> items_;
  std::vector<std::string> dataNames_;
  std::vector<DatabaseData> data_;
};

}  // namespace sample_game
