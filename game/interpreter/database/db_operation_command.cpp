// The database operation command (code 250): moves values between
// variables and the cells of the three databases, addressed by numbers or
// by names. It always goes on with the next line. Cells are reached through
// their variable IDs, so the growth of a type on access, the kind of an
// item and the defaults of missing data are those of the variable access;
// names, counts and resets use the databases directly.

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/db_operation.h"

namespace {

constexpr std::int32_t kWriteDirection = 0;
constexpr std::int32_t kReadDirection = 1;

}  // namespace

std::string DbOperation::Expanded(std::string text) const {
  return ExpandedForEvent(interpreter, std::move(text));
}

CommandResult ExecDbOperation(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t field = DbDatabaseFieldOf(options);
  const std::optional<DbNumbers> numbers = ReadDbNumbers(interpreter, command, field, true);
  if (!numbers) return CommandResult::Next;
  const DbOperation operation{interpreter, command, options & 15, (options >> 4) & 15, field, *numbers};
  switch (DbDirectionOf(options)) {
    case kWriteDirection:
      WriteIntoDatabase(operation);
      break;
    case kReadDirection:
      ReadFromDatabase(operation);
      break;
    default:
      break;
  }
  return CommandResult::Next;
}
