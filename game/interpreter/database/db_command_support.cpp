/*
 * Gives the database commands their common steps: finding the target cell, reporting bad numbers
 * and combining values. ReadDbNumbers turns a command's arguments into type, data and item numbers
 * and lets names replace them through the global name indexes. ReportNegativeDbNumber then turns
 * away negative numbers, and DbCellVariableId packs good ones into a variable ID. With that ID the
 * remaining helpers read or change values through the interpreter's variable access. Failures are
 * reported with the event's position, and an empty optional or true tells the caller to stop.
 */
#include "game/interpreter/database/db_command_support.h"

#include <cstddef>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/database/fast_db_operation.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

// Strings a command needs before its names count: the value text and the
// type, data and item names.
constexpr std::size_t kStringsForNames = 4;

// What a variable ID addresses in each database.
constexpr std::int32_t kAddressableTypes = 100;
// Items fill the last two decimal digits of an ID. With a larger limit, item 100 of data 0 would
// have the ID of item 0 of data 1.
constexpr std::int32_t kAddressableItems = 100;

// The field itself serves as the index into the name-index arrays, so this test has to come before
// each such use.
bool IsDatabaseField(std::int32_t field) { return field >= kVariableDbField && field <= kUserDbField; }

const NameIndexMap* TypeNameIndex(std::int32_t field) {
  return IsDatabaseField(field) ? &g_DbTypeNameIndex[static_cast<std::size_t>(field)] : nullptr;
}

// The per-type index of `type` among `indexes` of the field; null when the
// field or the type has none.
const NameIndexMap* PerTypeIndex(const std::array<std::vector<NameIndexMap>, kDbNameIndexCount>& indexes,
                                 std::int32_t field, std::int32_t type) {
  if (!IsDatabaseField(field)) return nullptr;
  const std::vector<NameIndexMap>& maps = indexes[static_cast<std::size_t>(field)];
  // The type may have been read from a variable and be any number. One without an index gives
  // null, which Find treats like a name that is not there.
  if (type < 0 || static_cast<std::size_t>(type) >= maps.size()) return nullptr;
  return &maps[static_cast<std::size_t>(type)];
}

std::optional<std::int32_t> Find(const NameIndexMap* index, const std::string& name) {
  if (index == nullptr) return std::nullopt;
  const auto entry = index->find(name);
  if (entry == index->end()) return std::nullopt;
  return entry->second;
}

// The name goes second and the position third, whereas ReportWithPosition puts the position
// second.
void ReportUnknownName(std::string message, const std::string& name) {
  ReportError(std::move(message), name, GetEventPositionText());
}

// Reports a negative type or item number in the layout asked for.
void ReportNegative(const char* message, std::int32_t number, bool numberOnSecondLine) {
  if (numberOnSecondLine) {
    ReportError(LookupMessage(message), FormatText("%d", number), GetEventPositionText());
  } else {
    // In this layout the number itself does not appear in the report.
    ReportWithPosition(LookupMessage(message));
  }
}

}  // namespace

Database* DatabaseOfField(std::int32_t field) {
  switch (field) {
    case kVariableDbField:
      return &g_VariableDatabase;
    case kSystemDbField:
      return &g_SystemDatabase;
    case kUserDbField:
      return &g_UserDatabase;
    default:
      return nullptr;
  }
}

// Argument 4 holds one bit for each kind of name. All four strings must be present even if only
// one name is used, which lets ReadDbNumbers index strings 1 to 3 directly. With fewer strings the
// bits are ignored and the numeric arguments stand.
bool IsNamedByString(const EventCommand& command, std::int32_t nameBit) {
  return (ArgAt(command, 4) & nameBit) != 0 && command.strings.size() >= kStringsForNames;
}

// An empty result has already been reported, so the caller just stops. The numbers returned may
// still be negative or too large, as only the names are checked here.
std::optional<DbNumbers> ReadDbNumbers(EventInterpreter& interpreter, const EventCommand& command,
                                       std::int32_t field, bool withItem) {
  DbNumbers numbers;
  // The numeric arguments are read first, even those that a name replaces below.
  numbers.type = ReadVarRelative(interpreter, ArgAt(command, 1));
  numbers.data = ReadVarRelative(interpreter, ArgAt(command, 2));
  if (withItem) numbers.item = ReadVarRelative(interpreter, ArgAt(command, 3));
  if (IsNamedByString(command, kDbTypeByName)) {
    const std::optional<std::int32_t> type = Find(TypeNameIndex(field), command.strings[1]);
    if (!type) {
      ReportUnknownName(LookupMessage("【DB操作】 以下のタイプ名は存在しません"), command.strings[1]);
      return std::nullopt;
    }
    // Must be settled before the data and item names are looked up, because their indexes are kept
    // per type.
    numbers.type = *type;
  }
  if (IsNamedByString(command, kDbDataByName)) {
    const std::optional<std::int32_t> data =
        Find(PerTypeIndex(g_DbDataNameIndex, field, numbers.type), command.strings[2]);
    if (!data) {
      ReportUnknownName(
          FormatText(LookupMessage("【DB操作】 タイプ%d  には以下のデータ名は存在しません"), numbers.type),
          command.strings[2]);
      return std::nullopt;
    }
    numbers.data = *data;
  }
  if (withItem && IsNamedByString(command, kDbItemByName)) {
    const std::optional<std::int32_t> item =
        Find(PerTypeIndex(g_DbItemNameIndex, field, numbers.type), command.strings[3]);
    if (!item) {
      ReportUnknownName(
          FormatText(LookupMessage("【DB操作】 タイプ%d データ%d には以下の項目名は存在しません"),
                     numbers.type, numbers.data),
          command.strings[3]);
      return std::nullopt;
    }
    numbers.item = *item;
  }
  return numbers;
}

// Type and data are not negative in a returned range. Argument 5 is read only once they have
// passed, and its value is handed on unchecked, so it may be zero or negative.
std::optional<DbDataRange> ReadDbDataRange(EventInterpreter& interpreter, const EventCommand& command,
                                           std::int32_t field) {
  const std::optional<DbNumbers> numbers = ReadDbNumbers(interpreter, command, field, false);
  if (!numbers || ReportNegativeDbNumber(*numbers, false, false)) return std::nullopt;
  return DbDataRange{*numbers, interpreter.GetVarRelative(ArgAt(command, 5))};
}

std::string ExpandedForEvent(const EventInterpreter& interpreter, std::string text) {
  return ExpandTextEscapes(std::move(text), interpreter.mapEvent, interpreter.commonEvent,
                           interpreter.startMap);
}

void ReportWithPosition(std::string message) { ReportError(std::move(message), GetEventPositionText(), ""); }

// Tests type, data and item in that order and stops at the first negative one, so there is at most
// one report. Zero passes, and upper limits are not tested here.
bool ReportNegativeDbNumber(const DbNumbers& numbers, bool withItem, bool numberOnSecondLine) {
  if (numbers.type < 0) {
    ReportNegative("DB操作：タイプ番号がマイナスです！", numbers.type, numberOnSecondLine);
    return true;
  }
  if (numbers.data < 0) {
    // The data number stands in the message itself, whatever layout was asked for.
    ReportWithPosition(
        FormatText(LookupMessage("DB操作：データ番号がマイナスです！ => データ %d"), numbers.data));
    return true;
  }
  if (withItem && numbers.item < 0) {
    ReportNegative("DB操作：内容番号がマイナスです！", numbers.item, numberOnSecondLine);
    return true;
  }
  return false;
}

// Packs the numbers into decimal places above the database's base. Type 3, data 12, item 5 of the
// user database give 1000000000 + 3000000 + 1200 + 5 = 1003001205. A type has room for 1000000 /
// 100 = 10000 data, which kDbMaxDataPerType must not exceed.
std::optional<std::int32_t> DbCellVariableId(std::int32_t field, const DbNumbers& numbers) {
  constexpr std::int32_t kTypeStep = 1000000;
  constexpr std::int32_t kDataStep = 100;
  std::int32_t base = 0;
  switch (field) {
    case kVariableDbField:
      base = 1100000000;
      break;
    case kSystemDbField:
      base = 1300000000;
      break;
    case kUserDbField:
      base = 1000000000;
      break;
    default:
      return std::nullopt;
  }
  // Beyond these a number would run into the next type, data or database.
  if (numbers.type < 0 || numbers.type >= kAddressableTypes || numbers.data < 0 ||
      numbers.data >= kDbMaxDataPerType || numbers.item < 0 || numbers.item >= kAddressableItems) {
    // Type 100 of the user database, for instance, would give 1100000000, the first ID of the
    // variable database.
    return std::nullopt;
  }
  return base + numbers.type * kTypeStep + numbers.data * kDataStep + numbers.item;
}

// Takes the short way through the cell's pointer. `cell` must be the variable ID of the same cell,
// since the read goes through it when there is no pointer.
std::int32_t ReadDbCellValue(EventInterpreter& interpreter, std::int32_t field, const DbNumbers& numbers,
                             std::int32_t cell) {
  Database* database = DatabaseOfField(field);
  const std::int32_t* slot =
      database != nullptr ? database->DbGetIntPointer(numbers.type, numbers.data, numbers.item) : nullptr;
  if (slot == nullptr) return interpreter.GetVarRelative(cell);
  // The variable access leaves the map pending after a cell's read: a
  // cell's ID takes none.
  g_VariableStore.oneShotMapNumber = interpreter.startMap;
  return *slot;
}

std::int32_t CombineByPlainDbOperator(std::int32_t op, std::int32_t current, std::int32_t value) {
  constexpr std::int32_t kDivide = 4;
  constexpr std::int32_t kRemainder = 5;
  const bool divides = op == kDivide || op == kRemainder;
  // A divisor of 0 is passed on as 1, so 7 divided by 0 is worked out as 7 divided by 1. For the
  // other operators 0 stays 0.
  return CombineByDbOperator(op, current, divides && value == 0 ? 1 : value);
}

void CombineIntoVariable(EventInterpreter& interpreter, std::int32_t id, std::int32_t op,
                         std::int32_t value) {
  // Read even when the operator does nothing: a read of a variable-database
  // cell grows its type, as the pre-compiled form's write does.
  const std::int32_t current = interpreter.GetVarRelative(id);
  // With an unknown operator the variable is read but not written.
  if (IsDbOperator(op)) interpreter.SetVarRelative(id, CombineByPlainDbOperator(op, current, value));
}

// Operator 0 replaces the string and 1 appends, so "ab" with "c" becomes "abc". Other operators do
// nothing, not even the read that CombineIntoVariable makes.
void CombineIntoStringVariable(EventInterpreter& interpreter, std::int32_t id, std::int32_t op,
                               const std::string& text) {
  if (op == 0) {
    interpreter.SetStringVarRelative(id, text);
  } else if (op == 1) {
    interpreter.SetStringVarRelative(id, interpreter.GetStringVarRelative(id) + text);
  }
}
