#include "game/interpreter/database/fast_db_operation.h"

#include <algorithm>

#include "game/data/database/database.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

constexpr std::int32_t kWriteCell = 0;
// A data number that a variable ID can address lies below this; the fast
// form takes its number from any value, and growing a type to a number from
// a stray value would exhaust memory.
constexpr std::int32_t kMaxDataPerType = 10000;

std::int32_t Wrapped(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void GrowToHoldData(Database& database, std::int32_t type, std::int32_t data) {
  if (database.DbGetDataCount(type) <= data) database.DbSetDataCount(type, data + 1);
}

// Truncating division and remainder, with the one overflowing case wrapped.
bool DivisionOverflows(std::int32_t dividend, std::int32_t divisor) {
  return dividend == INT32_MIN && divisor == -1;
}

}  // namespace

std::int32_t CombineByDbOperator(std::int32_t op, std::int32_t current, std::int32_t value) {
  const auto a = static_cast<std::uint32_t>(current);
  const auto b = static_cast<std::uint32_t>(value);
  switch (op) {
    case 0:
      return value;
    case 1:
      return Wrapped(a + b);
    case 2:
      return Wrapped(a - b);
    case 3:
      return Wrapped(a * b);
    case 4:
      if (value == 0) return current;
      return DivisionOverflows(current, value) ? current : current / value;
    case 5:
      if (value == 0) return 1;
      return DivisionOverflows(current, value) ? 0 : current % value;
    case 6:
      return std::max(current, value);
    case 7:
      return std::min(current, value);
    default:
      return current;
  }
}

[[gnu::hot]] void RunFastDbOperation(EventInterpreter& interpreter, const EventCommand& command,
                                     std::int32_t direction) {
  // While a value watch may log the write (of the cell or of the variable),
  // the plain command runs, which logs it.
  if (WatchMayLogWrite()) {
    ExecDbOperation(interpreter);
    return;
  }
  if (command.pointers.empty() || command.pointers[0].kind != CachedPointer::Kind::kDatabase) return;
  Database* database = command.pointers[0].database;
  if (database == nullptr) return;
  std::int32_t data = 0;
  std::int32_t value = 0;
  std::int32_t* slot = direction == kWriteCell ? nullptr : CachedSlotAt(command, 2);
  if (!ReadCachedOperand(command, 1, data) ||
      (direction == kWriteCell ? !ReadCachedOperand(command, 2, value) : slot == nullptr)) {
    ExecDbOperation(interpreter);
    return;
  }
  // The one-shot map number is left as the plain command's reads and
  // writes leave it. When it stops after reading the data number, that
  // read is its last; else the last store below gives it.
  if (data < 0) {
    LeaveMapNumberAsReadOf(interpreter, ArgAt(command, 2));
    ReportError(FormatText(LookupMessage("DB操作：データ番号がマイナスです！ => データ %d"), data),
                GetEventPositionText(), "");
    return;
  }
  const std::int32_t type = ArgAt(command, 1);
  const std::int32_t item = CacheAt(command, 1);
  const std::int32_t op = CacheAt(command, 2);
  // A write of a cell no variable ID reaches writes nothing, as in the plain
  // command.
  if (direction == kWriteCell && data >= kMaxDataPerType) {
    LeaveMapNumberAsReadOf(interpreter, ArgAt(command, 2));
    return;
  }
  // The plain command reads the cell, also before it writes it, through the
  // variable access: that read grows the game's own variable database to
  // the data, and in the other databases reports missing data, which reads
  // as the item's default.
  if (data < kMaxDataPerType && database == DatabaseOfField(kVariableDbField)) {
    GrowToHoldData(*database, type, data);
  }
  const std::int32_t current = database->DbGetInt(type, data, item);
  if (direction == kWriteCell) {
    // The plain write reads the cell, then the value, then writes the cell
    // unless the operator is none: a cell's access leaves the start map
    // pending. A write grows the type to hold the data; an operator that
    // does nothing writes nothing, and so grows nothing either.
    g_VariableStore.oneShotMapNumber = interpreter.startMap;
    if (!IsDbOperator(op)) {
      LeaveMapNumberAsReadOf(interpreter, ArgAt(command, 5));
      return;
    }
    GrowToHoldData(*database, type, data);
    std::int32_t* cell = database->DbGetIntPointer(type, data, item);
    if (cell != nullptr) *cell = CombineByPlainDbOperator(op, current, value);
    return;
  }
  *slot = CombineByPlainDbOperator(op, *slot, current);
  // The plain read reads the cell, then the receiving variable, which
  // takes the number.
  g_VariableStore.oneShotMapNumber = -1;
}
