// The database CSV command (code 251): reads data of a type from a CSV
// file, or writes them to one, in any of the three databases. The file
// format is the database's own (DbImportCsv, DbExportCsv). File names come
// from the game's data, so only files inside the game folder are read or
// written.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/database/database.h"
#include "game/shell/text/control_code_text.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/files/game_file_access.h"

namespace {

constexpr std::int32_t kReadFromFile = 0;
constexpr std::int32_t kWriteToFile = 1;

// Rows read into data first, first + 1, ... (at least one asked for): the
// type first grows to hold them when they reach past its end, but never
// beyond kDbMaxDataPerType.
void ReadCsv(Database& database, const std::string& file, const DbDataRange& range) {
  const std::int32_t t = range.numbers.type;
  const std::int32_t first = range.numbers.data;
  if (first >= kDbMaxDataPerType) return;
  const std::optional<std::string> path = GamePathToOpen(file, false);
  if (!path) {
    // Reported as the reader reports a file it cannot open.
    ReportError(LookupMessage("読み込みエラー"),
                FormatText(LookupMessage("データファイル %s がありません"), file.c_str()),
                GetEventPositionText());
    return;
  }
  const std::int32_t count = std::min(range.count, kDbMaxDataPerType - first);
  if (first + count >= database.DbGetDataCount(t)) {
    const std::int32_t rows = database.DbImportCsv(*path, t, first, count, false, file);
    if (first + rows >= database.DbGetDataCount(t)) database.DbSetDataCount(t, first + rows);
  }
  database.DbImportCsv(*path, t, first, count, true, file);
}

// Data first, first + 1, ... as far as the type has them; a range past the
// end writes the header line alone.
void WriteCsv(const Database& database, const std::string& file, const DbDataRange& range) {
  const std::int32_t t = range.numbers.type;
  const std::int32_t first = range.numbers.data;
  // An empty name would be the game folder itself, which is no file.
  const std::optional<std::string> path = file.empty() ? std::nullopt : GamePathToOpen(file, true);
  if (!path) {
    ReportError(LookupMessage("ゲームフォルダ外部にはファイル出力できません。"), file,
                GetEventPositionText());
    return;
  }
  const std::int32_t count = std::min(range.count, database.DbGetDataCount(t) - first);
  // A file that cannot be written leaves the old one as it was; the command
  // does not report it.
  database.DbExportCsv(*path, t, first, count);
}

}  // namespace

CommandResult ExecDbCsv(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t field = DbDatabaseFieldOf(options);
  Database* database = DatabaseOfField(field);
  if (database == nullptr) {
    ReportWithPosition(LookupMessage("DB操作：CSV読み書き　データベース指定がおかしいです"));
    return CommandResult::Next;
  }
  const std::optional<DbDataRange> range = ReadDbDataRange(interpreter, command, field);
  // Without data to move the file is not touched.
  if (!range || range->count <= 0) return CommandResult::Next;
  switch (DbDirectionOf(options)) {
    case kReadFromFile:
      ReadCsv(*database, ControlCodesToText(ExpandedForEvent(interpreter, StringAt(command, 0))), *range);
      break;
    case kWriteToFile:
      // The written name keeps its control codes.
      WriteCsv(*database, ExpandedForEvent(interpreter, StringAt(command, 0)), *range);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
