#pragma once
// What the database commands (operation, CSV, insert/remove) share: the
// option word's fields, the database a field names, the numbers that name
// a type, data and item (by value or by name), and their reports.
//
// The database field (option bits 8-11) is 0 for the variable database, 1
// for the system database and 2 for the user database, the same order as
// the name indexes (name_index.h).

#include <cstdint>
#include <optional>
#include <string>

#include "game/data/commands/event_command.h"

class EventInterpreter;
struct Database;

// Option word (args[4]) fields.
constexpr std::int32_t DbDatabaseFieldOf(std::int32_t options) { return (options >> 8) & 15; }
constexpr std::int32_t DbDirectionOf(std::int32_t options) { return (options >> 12) & 15; }
inline constexpr std::int32_t kDbTypeByName = 1 << 16;
inline constexpr std::int32_t kDbDataByName = 1 << 17;
inline constexpr std::int32_t kDbItemByName = 1 << 18;

inline constexpr std::int32_t kVariableDbField = 0;
inline constexpr std::int32_t kSystemDbField = 1;
inline constexpr std::int32_t kUserDbField = 2;

// The database of a field; null for a field that names none.
Database* DatabaseOfField(std::int32_t field);

// The type, data and item a command addresses.
struct DbNumbers {
  std::int32_t type = 0;
  std::int32_t data = 0;
  std::int32_t item = 0;
};

// Whether the command names by string the number whose name bit is given:
// the bit is set and the command has at least four strings.
bool IsNamedByString(const EventCommand& command, std::int32_t nameBit);

// Reads the type and data numbers (args 1 and 2) and, with `withItem`, the
// item number (args 3) through the interpreter; then, when the command has
// at least four strings, replaces each number whose name bit is set by the
// number that strings 1, 2 and 3 name in the field's indexes. A name that is
// not indexed (a type without an index of its own included) is reported and
// gives empty.
std::optional<DbNumbers> ReadDbNumbers(EventInterpreter& interpreter, const EventCommand& command,
                                       std::int32_t field, bool withItem);

// The data range of the CSV and insert/remove commands: the type and first
// data (args 1 and 2, or strings 1 and 2 by name) and the count (args 5).
struct DbDataRange {
  DbNumbers numbers;
  std::int32_t count = 0;
};
// Empty after reporting a name that is not indexed or a negative type or
// data number.
std::optional<DbDataRange> ReadDbDataRange(EventInterpreter& interpreter, const EventCommand& command,
                                           std::int32_t field);

// `text` with its escapes expanded for the interpreter's map event, common
// event and map.
std::string ExpandedForEvent(const EventInterpreter& interpreter, std::string text);

// Reports `message`, the processing point and an empty line.
void ReportWithPosition(std::string message);

// Reports the first of the type, the data and (with `withItem`) the item
// number that is below 0; true when one was. With `numberOnSecondLine` the
// type and item reports carry the number as their second line and the
// processing point as their third, as the operation's writes report them.
bool ReportNegativeDbNumber(const DbNumbers& numbers, bool withItem, bool numberOnSecondLine);

// The cell's variable ID in the field's database; empty when a number lies
// outside what a variable ID addresses (100 types, 10,000 data, 100 items)
// or the field names no database.
std::optional<std::int32_t> DbCellVariableId(std::int32_t field, const DbNumbers& numbers);

// The integer at `cell`, the variable ID DbCellVariableId gives for
// `numbers` in the field's database, as GetVarRelative reads it: an existing
// numeric cell is read in place, without decoding the ID again.
std::int32_t ReadDbCellValue(EventInterpreter& interpreter, std::int32_t field, const DbNumbers& numbers,
                             std::int32_t cell);

// The plain command's operators: those of CombineByDbOperator, but a divisor
// of 0 counts as 1, so a remainder by 0 gives 0.
std::int32_t CombineByPlainDbOperator(std::int32_t op, std::int32_t current, std::int32_t value);
// Operators 0-7 act; 8-15 do nothing.
constexpr bool IsDbOperator(std::int32_t op) { return op >= 0 && op <= 7; }

// The integer at `id` combined with `value` by the operator; an operator
// that does nothing only reads it.
void CombineIntoVariable(EventInterpreter& interpreter, std::int32_t id, std::int32_t op, std::int32_t value);
// `text` replaces (operator 0) or is appended to (operator 1) the text at
// `id`; any other operator leaves it.
void CombineIntoStringVariable(EventInterpreter& interpreter, std::int32_t id, std::int32_t op,
                               const std::string& text);
