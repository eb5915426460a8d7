// Command 121, the variable operation: target op= (A calc B), over one
// target, a range of targets or a variable-database cell, in integer or
// real-number arithmetic (variable_arithmetic.h). A string target takes a
// copy of a string instead. Every pass of a range reads its operands again.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "game/data/database/database.h"
#include "game/data/text/text_escapes.h"
#include "game/data/variables/variable_access_support.h"
#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

using namespace variable_operation;

// IDs below this are constants: an indirect operand or target must not be one.
constexpr std::int32_t kFirstVariableId = 1000000;
// The cosine; the assignments after it write nothing.
constexpr std::int32_t kLastWritingAssignment = 11;

struct Operation {
  explicit Operation(const EventCommand& command)
      : command(command),
        options(ArgAt(command, 4)),
        assignment((options >> 8) & 15),
        calculation((options >> 12) & 15) {}

  bool Has(std::int32_t bit) const { return (options & bit) != 0; }
  // Argument 5, when the range bit is set; a negative extent counts as 0.
  std::int64_t Extent() const { return Has(kRange) ? std::max(ArgAt(command, 5), 0) : 0; }

  const EventCommand& command;
  std::int32_t options;
  std::int32_t assignment;
  std::int32_t calculation;
};

std::int32_t Wrapped(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The value an ID names: its integer, or the number its string starts with.
std::int32_t ValueAt(EventInterpreter& interpreter, std::int32_t id) {
  return VariableStore::IsIntegerVar(id) ? interpreter.GetVarRelative(id)
                                         : LeadingDecimalNumber(interpreter.GetStringVarRelative(id));
}

std::int32_t Operand(EventInterpreter& interpreter, const Operation& op, std::size_t argument,
                     bool isConstant) {
  const std::int32_t value = ArgAt(op.command, argument);
  return isConstant ? value : ValueAt(interpreter, value);
}

// The ID of the pass: argument 1 + pass, or the database cell named by
// arguments 5-7 (read again for every pass). Out-of-range parts wrap like
// the store's own 32-bit IDs.
std::int32_t NamedId(EventInterpreter& interpreter, const Operation& op, std::int64_t pass) {
  const std::int32_t first = ArgAt(op.command, 1);
  if (first != kDatabaseCellTarget) return Wrapped(first + pass);
  const std::int64_t type = interpreter.GetVarRelative(ArgAt(op.command, 5));
  const std::int64_t data = interpreter.GetVarRelative(ArgAt(op.command, 6));
  const std::int64_t item = interpreter.GetVarRelative(ArgAt(op.command, 7));
  return Wrapped(kDatabaseCellTarget + type * 1000000 + data * 100 + item);
}

void ReportConstantId(const char* message, std::int32_t value) {
  ReportError(FormatText(LookupMessage(message), value), GetEventPositionText(), "");
}

// Resolves an indirect operand: the value read is the ID whose value counts.
// False (after the report) when that value is a constant.
bool ResolveIndirect(EventInterpreter& interpreter, std::int32_t& operand, const char* message) {
  if (operand < kFirstVariableId) {
    ReportConstantId(message, operand);
    return false;
  }
  operand = ValueAt(interpreter, operand);
  return true;
}

// A string target takes the escape-expanded text of string slot B, after
// its own text when the assignment is "+=". A number on the left of the
// right-hand side is refused.
void RunStringTarget(EventInterpreter& interpreter, const Operation& op, std::int32_t target) {
  std::string text = op.assignment == 1 ? interpreter.GetStringVarRelative(target) : std::string();
  std::int32_t a = ArgAt(op.command, 2);
  std::int32_t b = ArgAt(op.command, 3);
  if (op.Has(kIndirectFirst)) a = interpreter.GetVarRelative(a);
  if (op.Has(kIndirectSecond)) b = interpreter.GetVarRelative(b);
  if (a != 0 && (VariableStore::IsIntegerVar(a) || op.Has(kFirstIsConstant))) {
    ReportError(LookupMessage("エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                LookupMessage("格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"),
                GetEventPositionText());
    return;
  }
  std::string source;
  if (op.calculation == 0 && b != 0) {
    source = interpreter.GetStringVarRelative(b);
    if (source == kNoStringValue) source.clear();
  }
  text += ExpandTextEscapes(std::move(source), interpreter.mapEvent, interpreter.commonEvent,
                            interpreter.startMap);
  interpreter.SetStringVarRelative(target, std::move(text));
}

// One pass over an integer target; false when a report ends the command.
bool RunIntegerPass(EventInterpreter& interpreter, const Operation& op, std::int32_t named,
                    std::int32_t target) {
  std::int32_t current = interpreter.GetVarRelative(named);
  std::int32_t a = Operand(interpreter, op, 2, op.Has(kFirstIsConstant));
  std::int32_t b = Operand(interpreter, op, 3, op.Has(kSecondIsConstant));
  if (op.Has(kIndirectFirst) &&
      !ResolveIndirect(interpreter, a,
                       "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d")) {
    return false;
  }
  if (op.Has(kIndirectSecond) &&
      !ResolveIndirect(interpreter, b,
                       "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d")) {
    return false;
  }
  if (op.Has(kIndirectTarget)) {
    // The named variable holds the ID to write.
    target = current;
    if (target < kFirstVariableId) {
      ReportConstantId("変数操作エラーD：999999以下の場所に格納しようとしました > %d", target);
      return false;
    }
    current = interpreter.GetVarRelative(target);
  }
  g_EventPagesDirty = 1;
  const std::optional<std::int32_t> result =
      op.Has(kRealNumbers)
          ? AssignReal(op.assignment, current, CalculateReal(op.calculation, a, b), a, b)
          : AssignInteger(op.assignment, current, CalculateInteger(op.calculation, a, b), a, b);
  if (!result) return true;
  const bool angle = op.assignment == kAngleAssignment;
  interpreter.SetVarRelative(target,
                             angle ? *result : ClampToConstantRange(op.Has(kClampToConstants), *result));
  return true;
}

// The slot that FastIntSlot finds for `id`, the ID an indirect operand or
// target holds; null when the plain command must take it (it reports a
// constant there and reads any other ID its own way).
[[gnu::always_inline]] inline std::int32_t* IndirectFastSlot(const EventInterpreter& interpreter,
                                                             std::int32_t id) {
  return id < kFirstVariableId ? nullptr : FastIntSlot(g_VariableStore, id, interpreter.commonEvent);
}

// A numeric database cell that exists, named by an ID of one of the three
// database ranges; null for every other ID, and for a cell that the plain
// access would grow, report or refuse.
[[gnu::noinline]] std::int32_t* ExistingDbCell(VariableIdRange range, std::int32_t id) {
  if (!IsDbCellRange(range)) return nullptr;
  const DbCellAddress cell = DecodeDbCell(id);
  return DatabaseOfRange(range, nullptr).DbGetIntPointer(cell.type, cell.data, cell.item);
}

std::int32_t* ExistingDbCell(std::int32_t id) { return ExistingDbCell(RangeOfVariableId(id), id); }

// The operand kinds that FastIntSlot leaves to the plain access but that
// read without effects: an existing numeric database cell (a missing one
// grows the variable database on the plain read) and a system variable.
// False when the plain access must read it.
bool ReadOtherOperand(std::int32_t& value) {
  const VariableIdRange range = RangeOfVariableId(value);
  if (range == VariableIdRange::SystemVar) {
    value = g_VariableStore.GetSystemVariable(DecodeSystemVar(value));
    return true;
  }
  const std::int32_t* cell = ExistingDbCell(range, value);
  if (cell == nullptr) return false;
  value = *cell;
  return true;
}

// An operand of the fast path: word `value` as a constant, or the value of
// the slot that FastIntSlot finds for it, followed once more when the
// operand is indirect. False when the plain access must read it.
[[gnu::always_inline]] inline bool ReadFastOperand(const EventInterpreter& interpreter, bool isConstant,
                                                   bool isIndirect, std::int32_t& value) {
  if (!isConstant && value >= kFirstVariableId) {
    const std::int32_t* slot = FastIntSlot(g_VariableStore, value, interpreter.commonEvent);
    if (slot != nullptr) {
      value = *slot;
    } else if (!ReadOtherOperand(value)) {
      return false;
    }
  }
  if (!isIndirect) return true;
  const std::int32_t* slot = IndirectFastSlot(interpreter, value);
  if (slot == nullptr) return false;
  value = *slot;
  return true;
}

// The database cell form's target ID, from arguments 5-7 when each is a
// constant or a slot FastIntSlot finds; false when the plain access must
// read one.
[[gnu::noinline]] bool FastDbCellFormId(const EventInterpreter& interpreter, const EventCommand& command,
                                        std::int32_t& named) {
  std::int32_t parts[3] = {ArgAt(command, 5), ArgAt(command, 6), ArgAt(command, 7)};
  for (std::int32_t& part : parts) {
    if (part < kFirstVariableId) continue;
    const std::int32_t* slot = FastIntSlot(g_VariableStore, part, interpreter.commonEvent);
    if (slot == nullptr) return false;
    part = *slot;
  }
  named = Wrapped(kDatabaseCellTarget + std::int64_t{parts[0]} * 1000000 + std::int64_t{parts[1]} * 100 +
                  parts[2]);
  return true;
}

// The slot a pass of the fast path writes: one FastIntSlot finds or an
// existing numeric database cell (`isCell`), followed once more when the
// target is indirect; null when the plain pass must take the target.
[[gnu::always_inline]] inline std::int32_t* FastTargetSlot(const EventInterpreter& interpreter,
                                                           const EventCommand& command, std::int32_t options,
                                                           std::int64_t pass, bool& isCell) {
  std::int32_t named = command.args[1];
  if (named != kDatabaseCellTarget) {
    named = Wrapped(named + pass);
  } else if (!FastDbCellFormId(interpreter, command, named)) {
    return nullptr;
  }
  std::int32_t* target = FastIntSlot(g_VariableStore, named, interpreter.commonEvent);
  if (target == nullptr) {
    target = ExistingDbCell(named);
    isCell = true;
  }
  if (target == nullptr || (options & kIndirectTarget) == 0) return target;
  isCell = false;
  return IndirectFastSlot(interpreter, *target);
}

// The integer operators with the commonest ones tested first: the sum, and
// the plain, adding and subtracting assignments. In a script that mixes
// operators, the switches' jump tables take an indirect jump per operation
// that is often mispredicted; these tests are mostly predicted right.
[[gnu::always_inline]] inline std::int32_t CalculateCommonFirst(std::int32_t calculation, std::int32_t a,
                                                                std::int32_t b) {
  if (calculation == 0) return ClampToVariableRange(std::int64_t{a} + b);
  return CalculateInteger(calculation, a, b);
}

[[gnu::always_inline]] inline std::optional<std::int32_t> AssignCommonFirst(std::int32_t assignment,
                                                                            std::int32_t current,
                                                                            std::int32_t value, std::int32_t a,
                                                                            std::int32_t b) {
  if (assignment == 0) return value;
  if (assignment == 1) return ClampToVariableRange(std::int64_t{current} + value);
  if (assignment == 2) return ClampToVariableRange(std::int64_t{current} - value);
  return AssignInteger(assignment, current, value, a, b);
}

// One pass of the fast path, its operands read for it; false, having done
// nothing, when the plain pass must run it.
[[gnu::always_inline]] inline bool RunFastPass(const EventInterpreter& interpreter,
                                               const EventCommand& command, std::int32_t options,
                                               std::int32_t assignment, std::int64_t pass) {
  bool writesCell = false;
  std::int32_t* target = FastTargetSlot(interpreter, command, options, pass, writesCell);
  std::int32_t a = command.args[2];
  std::int32_t b = command.args[3];
  if (target == nullptr ||
      !ReadFastOperand(interpreter, (options & kFirstIsConstant) != 0, (options & kIndirectFirst) != 0, a) ||
      !ReadFastOperand(interpreter, (options & kSecondIsConstant) != 0, (options & kIndirectSecond) != 0,
                       b)) {
    return false;
  }
  g_EventPagesDirty = 1;
  // As the plain write leaves it: a database cell's write leaves the
  // interpreter's map pending, every other write none.
  g_VariableStore.oneShotMapNumber = writesCell ? interpreter.startMap : -1;
  const std::int32_t calculation = (options >> 12) & 15;
  const std::optional<std::int32_t> result =
      (options & kRealNumbers) != 0
          ? AssignReal(assignment, *target, CalculateReal(calculation, a, b), a, b)
          : AssignCommonFirst(assignment, *target, CalculateCommonFirst(calculation, a, b), a, b);
  const bool angle = assignment == kAngleAssignment;
  *target = angle ? *result : ClampToConstantRange((options & kClampToConstants) != 0, *result);
  return true;
}

void RunPlainPasses(EventInterpreter& interpreter, const Operation& op, std::int64_t firstPass);

// The passes of a range after its first, each reading its operands again;
// from the first that the fast path cannot take on, the plain passes.
[[gnu::noinline]] void RunFurtherPasses(EventInterpreter& interpreter, const EventCommand& command,
                                        std::int32_t options, std::int32_t assignment) {
  const std::int64_t extent = std::max(ArgAt(command, 5), 0);
  for (std::int64_t pass = 1; pass <= extent; ++pass) {
    if (!RunFastPass(interpreter, command, options, assignment, pass)) {
      RunPlainPasses(interpreter, Operation(command), pass);
      return;
    }
  }
}

// The commonest shapes, with each ID decoded once: integer targets that are
// slots FastIntSlot finds or existing numeric database cells (also by the
// cell form, or over a range), and operands that are constants, such slots,
// existing database cells or system variables, directly or by the ID they
// hold, in integer or real-number arithmetic. It gives what the plain passes
// give; its reads have no effects, so it can leave to the plain passes
// whatever it does not take: the whole command when it is a command without
// its four words, an assignment that writes nothing, or while a value watch
// may log the write, and each pass, with those after it, whose target or
// operands are not of those kinds (a missing slot, a string, an indirect ID
// that the plain pass reports ...). False, having done nothing, when the
// plain command must run. The words are read once, straight from the
// command: this runs for most commands of most scripts.
[[gnu::always_inline]] inline bool RunVariableOperationFast(EventInterpreter& interpreter,
                                                            const EventCommand& command) {
  if (command.args.size() <= 4) return false;
  const std::int32_t options = command.args[4];
  const std::int32_t assignment = (options >> 8) & 15;
  // An assignment that writes nothing leaves the one-shot map number as the
  // plain passes' last read left it: the plain passes take it.
  if (assignment > kLastWritingAssignment || (g_DebugWindowOpen != 0 && !g_WatchedVariables.empty())) {
    return false;
  }
  if (!RunFastPass(interpreter, command, options, assignment, 0)) return false;
  if ((options & kRange) != 0) RunFurtherPasses(interpreter, command, options, assignment);
  return true;
}

}  // namespace

CommandResult ExecVariableOperation(EventInterpreter& interpreter) {
  if (RunVariableOperationFast(interpreter, *interpreter.current)) return CommandResult::Next;
  return RunVariableOperationPlain(interpreter);
}

CommandResult RunVariableOperationPlain(EventInterpreter& interpreter) {
  RunPlainPasses(interpreter, Operation(*interpreter.current), 0);
  return CommandResult::Next;
}

namespace {

// The passes of the command from `firstPass` on.
void RunPlainPasses(EventInterpreter& interpreter, const Operation& op, std::int64_t firstPass) {
  const std::int64_t extent = op.Extent();
  for (std::int64_t pass = firstPass; pass <= extent; ++pass) {
    const std::int32_t named = NamedId(interpreter, op, pass);
    const std::int32_t target = op.Has(kIndirectTarget) ? interpreter.GetVarRelative(named) : named;
    if (!VariableStore::IsIntegerVar(target)) {
      // A range passes over the string slots in it.
      if (extent > 0) continue;
      RunStringTarget(interpreter, op, target);
      break;
    }
    if (!RunIntegerPass(interpreter, op, named, target)) break;
  }
}

}  // namespace
