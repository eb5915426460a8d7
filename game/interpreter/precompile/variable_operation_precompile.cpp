// Pass 4 for command 121: an operation on plain integer slots gets its
// slots resolved; the commonest shapes become the dispatcher's inline forms,
// every other one-target operation whose values have a lasting place (or
// are system variables, or a variable-database cell named by variables) the
// form of any operation, and an operation over a range of slots side by
// side the range form.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/data/variables/variable_id.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/precompile/precompile_passes.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/range_variable_operation.h"
#include "game/interpreter/variables/variable_operation_options.h"

namespace {

using namespace variable_operation;

constexpr std::int32_t kOperandIdLimit = 1000000000;
constexpr std::int32_t kFirstVariableId = 1000000;
// Option bits 0-7 (clamps, real numbers, indirection) but the constant
// flags, and the range bit, need the plain command or the form of any
// operation.
constexpr std::int32_t kPlainOnlyOptions = 0xFF | kRange;
constexpr std::int32_t kConstantFlags = kFirstIsConstant | kSecondIsConstant;
constexpr std::int32_t kFormThreeOperands = 1;
constexpr std::int32_t kFormTwoOperands = 2;
constexpr std::int32_t kDivision = 4;

bool IsPlainIntegerOperand(std::int32_t id) {
  return VariableStore::IsIntegerVar(id) && id < kOperandIdLimit;
}

// The inline code for the shape, or 121 for the shapes it has none for.
std::int32_t CodeOf(std::int32_t assignment, std::int32_t calculation, bool constants, std::int32_t a,
                    std::int32_t b) {
  if (assignment < 4 && calculation < 3) return FastVariableOperationCode(assignment, calculation);
  // Division only by a constant that is not 0.
  if (assignment == kDivision && constants && calculation == 0 && std::int64_t{a} + b != 0)
    return FastVariableOperationCode(4, 0);
  if (assignment == kDivision && constants && calculation == 1 && a != b)
    return FastVariableOperationCode(4, 1);
  return CmdVariableOperation;
}

// Operand `argument` of a fixed shape: a constant (flagged, or below
// 1,000,000) read from the command's own argument, or an integer slot.
bool FixedShapeOperand(const EventCommand& command, std::size_t argument, bool flaggedConstant,
                       std::int32_t position, CachedPointer& pointer, bool& constant) {
  const std::int32_t id = ArgAt(command, argument);
  constant = flaggedConstant || id < kFirstVariableId;
  if (flaggedConstant) {
    pointer = CachedPointer::Argument(static_cast<std::int32_t>(argument));
    return true;
  }
  return IsPlainIntegerOperand(id) && ResolveOperand(command, argument, position, pointer);
}

// The fixed shapes: one slot as the target, integer slots and constants as
// operands, no other option.
bool PrecompileFixedShape(EventCommand& command, std::int32_t position) {
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t a = ArgAt(command, 2);
  const std::int32_t b = ArgAt(command, 3);
  if (ArgAt(command, 1) == kDatabaseCellTarget || (options & kPlainOnlyOptions & ~kConstantFlags) != 0) {
    return false;
  }
  std::vector<CachedPointer> pointers(3);
  bool constantA = false;
  bool constantB = false;
  // A database cell's write leaves the interpreter's map pending: the form
  // of any operation writes it.
  if (!ResolveSlot(command, 1, position, pointers[0]) || pointers[0].slot.IsDatabaseCell() ||
      !FixedShapeOperand(command, 2, (options & kFirstIsConstant) != 0, position, pointers[1], constantA) ||
      !FixedShapeOperand(command, 3, (options & kSecondIsConstant) != 0, position, pointers[2], constantB)) {
    return false;
  }
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t calculation = (options >> 12) & 15;
  const std::int32_t code = CodeOf(assignment, calculation, constantA && constantB, a, b);
  // The other operators run in the form of any operation.
  if (code == CmdVariableOperation) return false;
  const bool twoOperands = calculation <= 1 && b == 0;
  command.cache = {
      twoOperands ? kFormTwoOperands : kFormThreeOperands, assignment, calculation, 0, 0, 0, 0, 0};
  command.pointers = std::move(pointers);
  command.args[0] = code;
  return true;
}

// How the form of any operation reads operand `argument`: its own argument
// for a constant, the slot its ID names (a system variable that is a plain
// field of the system state has one), or (flag `readById`) the argument as
// the ID of any other system variable, read each run. False when the value
// has none of these (a map event's self variable, a string, a character
// field, a random value).
bool PlanOperand(const EventCommand& command, std::size_t argument, bool constant, std::int32_t position,
                 std::int32_t readById, CachedPointer& pointer, std::int32_t& flags) {
  const std::int32_t id = ArgAt(command, argument);
  if (constant || id < kFirstVariableId) {
    pointer = CachedPointer::Argument(static_cast<std::int32_t>(argument));
    return true;
  }
  if (ResolveSlot(command, argument, position, pointer) ||
      ResolveSystemVariableRead(command, argument, pointer)) {
    return true;
  }
  if (RangeOfVariableId(id) != VariableIdRange::SystemVar) return false;
  pointer = CachedPointer::Argument(static_cast<std::int32_t>(argument));
  flags |= readById;
  return true;
}

// The target's ID: argument 1, or for the database-cell form the
// variable-database cell named by arguments 5-7 when they are constants
// (the plain command reads them as values; a constant is its own value).
// False when they are variables.
bool TargetId(const EventCommand& command, std::int32_t& id) {
  id = ArgAt(command, 1);
  if (id != kDatabaseCellTarget) return true;
  const std::int64_t type = ArgAt(command, 5);
  const std::int64_t data = ArgAt(command, 6);
  const std::int64_t item = ArgAt(command, 7);
  if (type >= kFirstVariableId || data >= kFirstVariableId || item >= kFirstVariableId) return false;
  id = DatabaseCellTargetId(type, data, item);
  return true;
}

// The target: the slot of its ID, or a variable-database cell named by
// parts that are variables, each part then a constant or a slot that the
// form reads on each run to find the cell (kAnyFormTargetCellParts). False
// when the target has no lasting place, or a part none.
bool PlanTarget(const EventCommand& command, std::int32_t position, std::vector<CachedPointer>& pointers,
                std::int32_t& flags, bool& cellTarget) {
  std::int32_t targetId = 0;
  if (TargetId(command, targetId)) {
    const IntSlotRef target = g_VariableStore.GetVarPointer(targetId, position);
    if (!target || target.get() == nullptr) return false;
    pointers[0] = CachedPointer::Slot(target);
    cellTarget = IsDbCellRange(RangeOfVariableId(targetId));
    return true;
  }
  pointers.resize(kAnyFormCellPartsPointers);
  for (std::size_t part = 0; part < 3; ++part) {
    CachedPointer& pointer = pointers[kAnyFormFirstCellPart + part];
    if (!ResolveOperand(command, 5 + part, position, pointer) || pointer.slot.IsDatabaseCell()) return false;
  }
  flags |= kAnyFormTargetCellParts;
  cellTarget = true;
  return true;
}

void PrecompileAnyForm(EventCommand& command, std::int32_t position) {
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t assignment = (options >> 8) & 15;
  if ((options & kRange) != 0 || assignment >= kWritingAssignments) return;
  std::vector<CachedPointer> pointers(3);
  std::int32_t flags = 0;
  bool cellTarget = false;
  if (!PlanTarget(command, position, pointers, flags, cellTarget) ||
      !PlanOperand(command, 2, (options & kFirstIsConstant) != 0, position, kAnyFormFirstRead, pointers[1],
                   flags) ||
      !PlanOperand(command, 3, (options & kSecondIsConstant) != 0, position, kAnyFormSecondRead, pointers[2],
                   flags)) {
    return;
  }
  if ((options & kClampToConstants) != 0) flags |= kAnyFormClamp;
  if ((options & kRealNumbers) != 0) flags |= kAnyFormReal;
  if ((options & kIndirectTarget) != 0) flags |= kAnyFormTargetRef;
  if ((options & kIndirectFirst) != 0) flags |= kAnyFormFirstRef;
  if ((options & kIndirectSecond) != 0) flags |= kAnyFormSecondRef;
  if (cellTarget && (options & kIndirectTarget) == 0) flags |= kAnyFormWritesCell;
  const std::int32_t calculation = (options >> 12) & 15;
  command.pointers = std::move(pointers);
  command.cache = {kAnyFormShape, assignment, calculation, flags};
  command.args[0] = CmdFastVariableOperationAny;
}

// The slot of target `id` when it is an integer slot of the variable store
// (a database cell's ID steps through its items, data and types).
IntSlotRef VariableTargetSlot(std::int32_t id, std::int32_t position) {
  const IntSlotRef slot = g_VariableStore.GetVarPointer(id, position);
  return slot && !slot.IsDatabaseCell() && slot.get() != nullptr ? slot : IntSlotRef();
}

// An operation over a range whose targets are integer slots side by side in
// one list of the variable store: normal and spare variables within a set,
// a common event's integer self variables between its string slots. A
// range that runs past its list, into a string slot, or whose IDs wrap
// stays plain; so do references and the assignments that write nothing.
// Operands are constants or slots, as in the fixed shapes.
bool PrecompileRange(EventCommand& command, std::int32_t position) {
  const std::int32_t options = ArgAt(command, 4);
  const std::int32_t assignment = (options >> 8) & 15;
  const std::int32_t first = ArgAt(command, 1);
  if ((options & kRange) == 0 || (options & kAnyIndirect) != 0 || assignment >= kWritingAssignments ||
      first == kDatabaseCellTarget || command.args.size() <= 5) {
    return false;
  }
  const std::int64_t extent = std::max(ArgAt(command, 5), 0);
  if (first + extent > std::numeric_limits<std::int32_t>::max()) return false;
  const IntSlotRef firstSlot = VariableTargetSlot(first, position);
  if (!firstSlot) return false;
  // Each target's slot must follow the one before: a list ends, and IDs of
  // another set or common event lie elsewhere.
  const auto base = reinterpret_cast<std::uintptr_t>(firstSlot.get());
  for (std::int64_t pass = 1; pass <= extent; ++pass) {
    const IntSlotRef slot = VariableTargetSlot(static_cast<std::int32_t>(first + pass), position);
    if (!slot || reinterpret_cast<std::uintptr_t>(slot.get()) != base + pass * sizeof(std::int32_t))
      return false;
  }
  std::vector<CachedPointer> pointers(kRangePointerCount);
  bool constant = false;
  if (!FixedShapeOperand(command, 2, (options & kFirstIsConstant) != 0, position, pointers[1], constant) ||
      !FixedShapeOperand(command, 3, (options & kSecondIsConstant) != 0, position, pointers[2], constant)) {
    return false;
  }
  pointers[kRangeFirstTargetPointer] = CachedPointer::Slot(firstSlot);
  command.pointers = std::move(pointers);
  command.args[0] = CmdFastVariableOperationRange;
  return true;
}

}  // namespace

void PrecompileVariableOperation(EventCommand& command, std::int32_t position) {
  command.cache.clear();
  command.pointers.clear();
  if (!PrecompileRange(command, position) && !PrecompileFixedShape(command, position)) {
    PrecompileAnyForm(command, position);
  }
  // The forms read their constants on every run: each keeps its value.
  for (CachedPointer& pointer : command.pointers) {
    if (pointer.kind == CachedPointer::Kind::kArgument) {
      pointer = CachedPointer::Constant(pointer.argument,
                                        ArgAt(command, static_cast<std::size_t>(pointer.argument)));
    }
  }
}
