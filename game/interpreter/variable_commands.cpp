// The variable operations. For now command 121 runs its plain integer form
// with the assignments "=" and "+=" and the calculations "A + B" and "A - B"
// over one target; its other options (ranges, indirect operands and targets,
// real numbers, string targets, the database-cell target), the other
// operators and its pre-compiled operand forms come with the full command
// and do nothing yet. Command 124 does nothing yet.

#include <cstdint>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/relative_variables.h"

namespace {

constexpr std::int32_t kClampToConstants = 1 << 0;
constexpr std::int32_t kFirstIsConstant = 1 << 2;
constexpr std::int32_t kSecondIsConstant = 1 << 3;
// Options this form does not run yet: real numbers, indirect target and
// operands, range.
constexpr std::int32_t kOptionsNotRunYet = (1 << 1) | (1 << 4) | (1 << 5) | (1 << 6) | (1 << 16);
constexpr std::int32_t kDatabaseCellTarget = 1100000000;

std::int32_t Operand(EventInterpreter& interpreter, std::int32_t argument, bool isConstant) {
  return isConstant ? argument : interpreter.GetVarRelative(argument);
}

}  // namespace

CommandResult ExecVariableOperation(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t target = ArgAt(command, 1);
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  if ((options & kOptionsNotRunYet) != 0 || target == kDatabaseCellTarget || assignment > 1 ||
      calculation > 1) {
    return CommandResult::Next;
  }
  const std::int64_t first = Operand(interpreter, ArgAt(command, 2), (options & kFirstIsConstant) != 0);
  const std::int64_t second = Operand(interpreter, ArgAt(command, 3), (options & kSecondIsConstant) != 0);
  const std::int32_t value = ClampToVariableRange(calculation == 0 ? first + second : first - second);
  const std::int32_t stored =
      assignment == 0
          ? value
          : ClampToVariableRange(static_cast<std::int64_t>(interpreter.GetVarRelative(target)) + value);
  interpreter.SetVarRelative(target, ClampToConstantRange((options & kClampToConstants) != 0, stored));
  return CommandResult::Next;
}

CommandResult ExecVariableOperationExtended(EventInterpreter&) { return CommandResult::Next; }
