#pragma once
// What the database command tests share: the option word and the commands
// 250-252 built in code, and a fixture over the interpreter tests' small
// game whose name indexes are built and whose variable database knows the
// data counts the game data gave it; both are put back afterwards.
//
// The small game (variable_world.h): in every database type 0 "Monster" has
// item 0 numeric "HP" and item 1 text "Name", and data "Slime" and "Bat".

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/commands/event_command.h"
#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {

// Database fields.
inline constexpr std::int32_t kVariableDb = 0;
inline constexpr std::int32_t kSystemDb = 1;
inline constexpr std::int32_t kUserDb = 2;
// Directions of command 250 and 251; of command 252: insert, remove, copy.
inline constexpr std::int32_t kWrite = 0;
inline constexpr std::int32_t kRead = 1;
inline constexpr std::int32_t kInsert = 0;
inline constexpr std::int32_t kRemove = 1;
inline constexpr std::int32_t kCopy = 2;
// Name bits.
inline constexpr std::int32_t kTypeByName = 1 << 16;
inline constexpr std::int32_t kDataByName = 1 << 17;
inline constexpr std::int32_t kItemByName = 1 << 18;

// Items of type 0.
inline constexpr std::int32_t kHp = 0;
inline constexpr std::int32_t kName = 1;
// Database cells by variable ID.
inline constexpr std::int32_t kUserDbBase = 1000000000;
inline constexpr std::int32_t kVariableDbBase = 1100000000;
inline constexpr std::int32_t kSystemDbBase = 1300000000;

constexpr std::int32_t DbOptions(std::int32_t valueKind, std::int32_t op, std::int32_t field,
                                 std::int32_t direction, std::int32_t nameBits = 0) {
  return valueKind | (op << 4) | (field << 8) | (direction << 12) | nameBits;
}

// Command 250 with args 1-5 and the strings (text, type, data, item names).
EventCommand DbOperation(std::int32_t type, std::int32_t data, std::int32_t item, std::int32_t options,
                         std::int32_t value, std::vector<std::string> strings = {});
// Commands 251 and 252: type, first data, options, count, and the strings
// (file name, type name, data name, one more).
EventCommand DbCsv(std::int32_t type, std::int32_t data, std::int32_t options, std::int32_t count,
                   std::vector<std::string> strings);
EventCommand DbInsertRemove(std::int32_t type, std::int32_t data, std::int32_t options, std::int32_t count,
                            std::vector<std::string> strings = {});

// The database a field names.
Database& DatabaseOf(std::int32_t field);

// The first line of a report and the line after it.
inline std::string FirstLines(const std::string& report) {
  return report.substr(0, report.find('|', report.find('|') + 1));
}

class DbCommandTest : public InterpreterTest {
 protected:
  DbCommandTest();
  ~DbCommandTest() override;

  // Runs the commands in a fresh interpreter of common event 0 until it ends.
  void Run(std::initializer_list<EventCommand> commands);
  // The reports so far, forgotten.
  std::vector<std::string> TakeReports();

 private:
  std::array<NameIndexMap, kDbNameIndexCount> savedTypeNames_;
  std::array<std::vector<NameIndexMap>, kDbNameIndexCount> savedDataNames_;
  std::array<std::vector<NameIndexMap>, kDbNameIndexCount> savedItemNames_;
  std::vector<std::int32_t> savedDataCounts_;
  std::size_t reportsTaken_ = 0;
};

}  // namespace interpreter_test
