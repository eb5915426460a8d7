// The database operation's write (direction 0): the resets of the variable
// database, then a value into one cell by the operator.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/database/db_operation.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

constexpr std::int32_t kValueItself = 0;
constexpr std::int32_t kValueOfNamedVariable = 1;
constexpr std::int32_t kValueText = 2;

// Type t of the variable database back to the data count the game data gave
// it, every data holding the defaults. A type the game data did not have
// keeps what it has.
void ResetVariableType(std::int32_t t) {
  if (t < 0 || static_cast<std::size_t>(t) >= g_VariableDbDataCounts.size()) return;
  g_VariableDatabase.DbSetDataCount(t, std::max(0, g_VariableDbDataCounts[static_cast<std::size_t>(t)]));
  const std::int32_t count = g_VariableDatabase.DbGetDataCount(t);
  for (std::int32_t d = 0; d < count; ++d) g_VariableDatabase.DbInitializeData(t, d);
}

// The value kinds 0 and 1 give an integer for an integer cell; empty after
// a report of a string source.
std::optional<std::int32_t> IntegerSource(const DbOperation& o, std::int32_t cell) {
  const std::int32_t source = ArgAt(o.command, 5);
  switch (o.valueKind) {
    case kValueItself:
      if (!VariableStore::IsIntegerVar(source)) {
        ReportWithPosition(
            LookupMessage("DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"));
        return std::nullopt;
      }
      return o.interpreter.GetVarRelative(source);
    case kValueOfNamedVariable: {
      const std::int32_t named = o.interpreter.GetVarRelative(source);
      if (!VariableStore::IsIntegerVar(named)) {
        ReportError(LookupMessage("DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                    FormatText(LookupMessage("代入先 %d"), cell), GetEventPositionText());
        return std::nullopt;
      }
      return o.interpreter.GetVarRelative(named);
    }
    case kValueText:
      ReportWithPosition(LookupMessage("DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The text a string cell receives; empty after a report of an integer
// source.
std::optional<std::string> TextSource(const DbOperation& o, std::int32_t cell) {
  const std::int32_t source = ArgAt(o.command, 5);
  switch (o.valueKind) {
    case kValueItself:
      if (VariableStore::IsIntegerVar(source)) {
        ReportError(LookupMessage("DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"),
                    GetEventPositionText(), FormatText("%d", cell));
        return std::nullopt;
      }
      return o.interpreter.GetStringVarRelative(source);
    case kValueOfNamedVariable: {
      const std::int32_t named = o.interpreter.GetVarRelative(source);
      if (VariableStore::IsIntegerVar(named)) {
        ReportWithPosition(
            LookupMessage("DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"));
        return std::nullopt;
      }
      return o.interpreter.GetStringVarRelative(named);
    }
    case kValueText:
      return o.Expanded(StringAt(o.command, 0));
    default:
      return std::nullopt;
  }
}

void WriteIntegerCell(const DbOperation& o, std::int32_t cell) {
  const std::int32_t current = ReadDbCellValue(o.interpreter, o.field, o.numbers, cell);
  const std::optional<std::int32_t> value = IntegerSource(o, cell);
  if (value && IsDbOperator(o.op))
    o.interpreter.SetVarRelative(cell, CombineByPlainDbOperator(o.op, current, *value));
}

void WriteStringCell(const DbOperation& o, std::int32_t cell) {
  const std::string current = o.interpreter.GetStringVarRelative(cell);
  const std::optional<std::string> text = TextSource(o, cell);
  if (!text) return;
  if (o.op == 0) {
    o.interpreter.SetStringVarRelative(cell, *text);
  } else if (o.op == 1) {
    o.interpreter.SetStringVarRelative(cell, current + *text);
  }
}

}  // namespace

void WriteIntoDatabase(const DbOperation& o) {
  const DbNumbers& n = o.numbers;
  // The resets always act on the variable database.
  if (ArgAt(o.command, 2) == kDbResetForm) {
    ResetVariableType(n.type);
    return;
  }
  if (ArgAt(o.command, 3) == kDbResetForm) {
    const std::int32_t given = o.interpreter.GetVarRelative(ArgAt(o.command, 2));
    if (n.data != given)
      ReportError(FormatText("%d", n.data), FormatText("%d", given), GetEventPositionText());
    g_VariableDatabase.DbInitializeData(n.type, n.data);
    return;
  }
  if (ReportNegativeDbNumber(n, true, true)) return;
  // A cell no variable ID reaches cannot exist: nothing is written, as in
  // the pre-compiled form.
  const std::optional<std::int32_t> cell = DbCellVariableId(o.field, n);
  if (!cell) return;
  if (VariableStore::IsIntegerVar(*cell)) {
    WriteIntegerCell(o, *cell);
  } else {
    WriteStringCell(o, *cell);
  }
}
