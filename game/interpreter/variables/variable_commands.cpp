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
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"

namespace {

// Option word, argument 4.
constexpr std::int32_t kClampToConstants = 1 << 0;
constexpr std::int32_t kRealNumbers = 1 << 1;
constexpr std::int32_t kFirstIsConstant = 1 << 2;
constexpr std::int32_t kSecondIsConstant = 1 << 3;
constexpr std::int32_t kIndirectTarget = 1 << 4;
constexpr std::int32_t kIndirectFirst = 1 << 5;
constexpr std::int32_t kIndirectSecond = 1 << 6;
constexpr std::int32_t kRange = 1 << 16;

// Argument 1 holding exactly this names a variable-database cell by the
// type, data and item of arguments 5-7.
constexpr std::int32_t kDatabaseCellTarget = 1100000000;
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
  if (!IsDbCellRange(range)) return false;
  const DbCellAddress cell = DecodeDbCell(value);
  const std::int32_t* slot = DatabaseOfRange(range, nullptr).DbGetIntPointer(cell.type, cell.data, cell.item);
  if (slot == nullptr) return false;
  value = *slot;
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

// The commonest shapes, with each ID decoded once: one integer target and
// operands that are constants, slots FastIntSlot finds, existing database
// cells or system variables, directly or by the ID they hold, in integer or real-number arithmetic. It gives
// what the plain passes give; its reads have no effects, so it can leave to the plain command whatever it
// does not take. False, having done nothing, for a command without its four words, for an assignment that
// writes nothing, for a range, for a slot that does not exist, for an indirect ID that the plain command
// reports and while a value watch may log the write: the plain command runs then. The words are read once,
// straight from the command: this runs for most commands of most scripts.
[[gnu::always_inline]] inline bool RunVariableOperationFast(const EventInterpreter& interpreter,
                                                            const EventCommand& command) {
  if (command.args.size() <= 4) return false;
  const std::int32_t* words = command.args.data();
  const std::int32_t options = words[4];
  const std::int32_t assignment = (options >> 8) & 15;
  // An assignment that writes nothing leaves the one-shot map number as the
  // plain passes' last read left it: the plain passes take it.
  if (assignment > kLastWritingAssignment || (options & kRange) != 0 ||
      (g_DebugWindowOpen != 0 && !g_WatchedVariables.empty())) {
    return false;
  }
  std::int32_t* target = FastIntSlot(g_VariableStore, words[1], interpreter.commonEvent);
  if (target != nullptr && (options & kIndirectTarget) != 0) target = IndirectFastSlot(interpreter, *target);
  std::int32_t a = words[2];
  std::int32_t b = words[3];
  if (target == nullptr ||
      !ReadFastOperand(interpreter, (options & kFirstIsConstant) != 0, (options & kIndirectFirst) != 0, a) ||
      !ReadFastOperand(interpreter, (options & kSecondIsConstant) != 0, (options & kIndirectSecond) != 0,
                       b)) {
    return false;
  }
  g_EventPagesDirty = 1;
  // The plain accesses leave no one-shot map number pending either.
  g_VariableStore.oneShotMapNumber = -1;
  const std::int32_t calculation = (options >> 12) & 15;
  const std::optional<std::int32_t> result =
      (options & kRealNumbers) != 0
          ? AssignReal(assignment, *target, CalculateReal(calculation, a, b), a, b)
          : AssignInteger(assignment, *target, CalculateInteger(calculation, a, b), a, b);
  const bool angle = assignment == kAngleAssignment;
  *target = angle ? *result : ClampToConstantRange((options & kClampToConstants) != 0, *result);
  return true;
}

}  // namespace

CommandResult ExecVariableOperation(EventInterpreter& interpreter) {
  if (RunVariableOperationFast(interpreter, *interpreter.current)) return CommandResult::Next;
  return RunVariableOperationPlain(interpreter);
}

CommandResult RunVariableOperationPlain(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const Operation op(command);
  const std::int64_t extent = op.Extent();
  for (std::int64_t pass = 0; pass <= extent; ++pass) {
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
  return CommandResult::Next;
}
