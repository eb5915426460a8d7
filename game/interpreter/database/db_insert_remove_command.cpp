// The database insert/remove command (code 252): inserts data holding the
// defaults into a type of the variable database, removes data from it, or
// copies one data onto another. The data-name index follows inserts and
// removals. A type holds at most kDbMaxDataPerType data.

#include <algorithm>
#include <cstdint>

#include "game/data/database/database.h"
#include "game/data/database/database_operations.h"
#include "game/data/database/name_index.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"

namespace {

constexpr std::int32_t kInsert = 0;
constexpr std::int32_t kRemove = 1;
constexpr std::int32_t kCopy = 2;

void InsertData(std::int32_t t, std::int32_t at, std::int32_t count) {
  if (count <= 0) return;
  // Only the room left under the limit is used: with space for 3 more data, a request for 5
  // inserts 3.
  count = std::min(count, kDbMaxDataPerType - g_VariableDatabase.DbGetDataCount(t));
  // The name index moves only once the database has accepted the change, so that names and data
  // numbers stay in step.
  if (g_VariableDatabase.DbInsertData(t, at, count)) ShiftDataNameIndex(kVariableDbNames, t, at, count);
}

void RemoveData(std::int32_t t, std::int32_t at, std::int32_t count) {
  if (count <= 0) return;
  // Stops at the type's end: removing 5 from data 8 of 10 takes 2. A start past the end makes the
  // count negative, which is left to DbRemoveData to judge.
  count = std::min(count, g_VariableDatabase.DbGetDataCount(t) - at);
  if (g_VariableDatabase.DbRemoveData(t, at, count)) ShiftDataNameIndex(kVariableDbNames, t, at, -count);
}

void CopyData(std::int32_t t, std::int32_t to, std::int32_t from) {
  from = std::max(from, 0);
  if (!g_VariableDatabase.DbCopyData(t, to, from)) {
    ReportWithPosition(
        FormatText(LookupMessage("DB操作：データのコピー　タイプ%d のデータ%d をデータ%d にコピーできません"),
                   t, from, to));
  }
}

}  // namespace

CommandResult ExecDbInsertRemove(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t field = DbDatabaseFieldOf(options);
  // The helpers work directly on g_VariableDatabase and its name index, so another field must stop
  // here or it would change the wrong database.
  if (field != kVariableDbField) {
    ReportWithPosition(LookupMessage("DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません"));
    return CommandResult::Next;
  }
  const std::optional<DbDataRange> range = ReadDbDataRange(interpreter, command, field);
  // ReadDbDataRange has already reported the failure; past this point type and data are not
  // negative.
  if (!range) return CommandResult::Next;
  const std::int32_t t = range->numbers.type;
  const std::int32_t d = range->numbers.data;
  switch (DbDirectionOf(options)) {
    case kInsert:
      InsertData(t, d, range->count);
      break;
    case kRemove:
      RemoveData(t, d, range->count);
      break;
    case kCopy:
      // Here the count argument is the source data number, so 0 is valid: data 5 with count 2
      // copies data 2 onto data 5.
      CopyData(t, d, range->count);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
