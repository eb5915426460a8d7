/*
 * Builds database commands as tests need them and runs them in an interpreter against global
 * databases. The fixture copies the name indexes and data counts before rebuilding them for the
 * test, and its destructor puts the copies back. Reports pile up in the base fixture, and a
 * position kept here marks which ones a test has already taken.
 */
#include "tests/game/interpreter/database/db_command_test_kit.h"

#include <utility>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/commands/command_codes.h"

namespace interpreter_test {

Database& DatabaseOf(std::int32_t field) {
  // Any field other than 0 and 1 gives the user database, so 3 does too.
  return field == kVariableDb ? g_VariableDatabase : field == kSystemDb ? g_SystemDatabase : g_UserDatabase;
}

EventCommand DbOperation(std::int32_t type, std::int32_t data, std::int32_t item, std::int32_t options,
                         std::int32_t value, std::vector<std::string> strings) {
  return WithStrings(Command(CmdDbOperation, {type, data, item, options, value}), std::move(strings));
}

EventCommand DbCsv(std::int32_t type, std::int32_t data, std::int32_t options, std::int32_t count,
                   std::vector<std::string> strings) {
  // The fixed 0 fills the item's place, keeping options fourth as in DbOperation.
  return WithStrings(Command(CmdDbCsv, {type, data, 0, options, count}), std::move(strings));
}

EventCommand DbInsertRemove(std::int32_t type, std::int32_t data, std::int32_t options, std::int32_t count,
                            std::vector<std::string> strings) {
  return WithStrings(Command(CmdDbInsertRemove, {type, data, 0, options, count}), std::move(strings));
}

DbCommandTest::DbCommandTest()
    : savedTypeNames_(g_DbTypeNameIndex),
      savedDataNames_(g_DbDataNameIndex),
      savedItemNames_(g_DbItemNameIndex),
      savedDataCounts_(g_VariableDbDataCounts) {
  IndexDatabaseNames();
  g_VariableDbDataCounts.clear();
  for (const DatabaseType& type : g_VariableDatabase.types)
    g_VariableDbDataCounts.push_back(static_cast<std::int32_t>(type.data.size()));
}

DbCommandTest::~DbCommandTest() {
  g_DbTypeNameIndex = savedTypeNames_;
  g_DbDataNameIndex = savedDataNames_;
  g_DbItemNameIndex = savedItemNames_;
  g_VariableDbDataCounts = savedDataCounts_;
}

void DbCommandTest::Run(std::initializer_list<EventCommand> commands) {
  // The interpreter is given a pointer to this list, so the list is declared first and outlives
  // it.
  const CommandList list = ListOf(commands);
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&list, -1, 0);
  // A failure here returns from Run only; the calling test goes on.
  ASSERT_NE(FramesUntilIdle(interpreter, 10), -1);
}

std::vector<std::string> DbCommandTest::TakeReports() {
  // After two reports are taken and a third arrives, this starts at index 2 and copies just the
  // third.
  std::vector<std::string> taken(reports().begin() + static_cast<std::ptrdiff_t>(reportsTaken_),
                                 reports().end());
  reportsTaken_ = reports().size();
  return taken;
}

}  // namespace interpreter_test
