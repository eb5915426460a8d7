#include "game/interpreter/variables/any_variable_operation.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

namespace {

constexpr std::size_t kRunnerIndex = 4;
constexpr std::int32_t kAssignments = 12;
// Calculation operators 0-6; 7 stands for every higher one, which gives 0.
constexpr std::int32_t kCalculations = 8;
// A and B each a constant or a slot.
constexpr std::int32_t kOperandShapes = 4;

bool WatchMayLogWrite() { return g_DebugWindowOpen && !g_WatchedVariables.empty(); }

// One operand: the pointer's value, read once more as an ID when the
// argument names a value without a slot (a system variable), then followed
// as a reference to the slot FastIntSlot finds. False when the plain
// command must read it.
[[gnu::always_inline]] inline bool ReadAnyOperand(EventInterpreter& interpreter, const EventCommand& command,
                                                  const CachedPointer& pointer, bool readById, bool reference,
                                                  std::int32_t& value) {
  if (!ReadOperand(command, pointer, value)) return false;
  // Reads of a system variable have no effects, so the plain command may
  // still read it again when a later step sends the command there.
  if (readById) value = interpreter.GetVarRelative(value);
  if (!reference) return true;
  if (value < fast_slots::kFirstVariableId) return false;
  const std::int32_t* slot = FastIntSlot(g_VariableStore, value, interpreter.commonEvent);
  if (slot == nullptr) return false;
  value = *slot;
  return true;
}

// Runner 0: every operation the pre-compiler takes, its operators and flags
// read on each run.
bool RunAnyShape(EventInterpreter& interpreter, const EventCommand& command) {
  if (WatchMayLogWrite()) return false;
  const CompactList<CachedPointer>& pointers = command.pointers;
  if (pointers.size() < 3) return false;
  const std::int32_t flags = CacheAt(command, 3);
  std::int32_t* target = SlotOf(pointers[0]);
  if (target != nullptr && (flags & kAnyFormTargetRef) != 0) {
    const std::int32_t id = *target;
    target = id < fast_slots::kFirstVariableId ? nullptr
                                               : FastIntSlot(g_VariableStore, id, interpreter.commonEvent);
  }
  std::int32_t a = 0;
  std::int32_t b = 0;
  if (target == nullptr ||
      !ReadAnyOperand(interpreter, command, pointers[1], (flags & kAnyFormFirstRead) != 0,
                      (flags & kAnyFormFirstRef) != 0, a) ||
      !ReadAnyOperand(interpreter, command, pointers[2], (flags & kAnyFormSecondRead) != 0,
                      (flags & kAnyFormSecondRef) != 0, b)) {
    return false;
  }
  const std::int32_t assignment = CacheAt(command, 1);
  const std::int32_t calculation = CacheAt(command, 2);
  const std::optional<std::int32_t> result =
      (flags & kAnyFormReal) != 0
          ? AssignReal(assignment, *target, CalculateReal(calculation, a, b), a, b)
          : AssignInteger(assignment, *target, CalculateInteger(calculation, a, b), a, b);
  // The pre-compiler takes only the assignments that write.
  if (!result) return true;
  *target =
      assignment == kAngleAssignment ? *result : ClampToConstantRange((flags & kAnyFormClamp) != 0, *result);
  g_EventPagesDirty = 1;
  // The plain command's write leaves the one-shot map number as its relative
  // write does: a database cell's write leaves the interpreter's map pending,
  // every other write none.
  g_VariableStore.oneShotMapNumber = (flags & kAnyFormWritesCell) != 0 ? interpreter.startMap : -1;
  return true;
}

// Runner 0 as the dispatcher takes it: the plain command runs where the
// form can't.
void RunAnyShapeOrPlain(EventInterpreter& interpreter, const EventCommand& command) {
  if (!RunAnyShape(interpreter, command)) RunVariableOperationPlain(interpreter);
}

bool IsVariableSlot(const CachedPointer& pointer) {
  return pointer.kind == CachedPointer::Kind::kSlot && pointer.slot && !pointer.slot.IsDatabaseCell();
}

// The operand of a shaped runner: a slot of the variable store or the
// command's own argument, as the pre-compiler found it.
template <bool kSlot>
[[gnu::always_inline]] inline bool ReadShapedOperand(const EventCommand& command,
                                                     const CachedPointer& pointer, std::int32_t& value) {
  if constexpr (kSlot) {
    if (pointer.kind != CachedPointer::Kind::kSlot) return false;
    const std::int32_t* slot = pointer.slot.get();
    if (slot == nullptr) return false;
    value = *slot;
  } else {
    if (pointer.kind != CachedPointer::Kind::kArgument) return false;
    value = ArgAt(command, static_cast<std::size_t>(pointer.argument));
  }
  return true;
}

// An integer operation on a variable-store target with constant and slot
// operands, its operators fixed: the same steps as RunAnyShape with every
// test of an operator or a flag decided ahead. A command that is not of the
// shape (only a hand-made cache can say so) and a slot that is gone take
// RunAnyShape, which reads or refuses as before.
template <std::int32_t kAssignment, std::int32_t kCalculation, bool kSlotA, bool kSlotB>
void RunShaped(EventInterpreter& interpreter, const EventCommand& command) {
  // The lists' places are read once: the compiler can't tell that the slot
  // reads leave them where they are.
  const CompactList<CachedPointer>& pointers = command.pointers;
  const CachedPointer* const operands = pointers.size() >= 3 ? pointers.data() : nullptr;
  const std::int32_t flags = CacheAt(command, 3);
  std::int32_t* target = operands != nullptr ? SlotOf(operands[0]) : nullptr;
  std::int32_t a = 0;
  std::int32_t b = 0;
  if ((flags & ~kAnyFormClamp) != 0 || target == nullptr || WatchMayLogWrite() ||
      !ReadShapedOperand<kSlotA>(command, operands[1], a) ||
      !ReadShapedOperand<kSlotB>(command, operands[2], b)) {
    RunAnyShapeOrPlain(interpreter, command);
    return;
  }
  const std::int32_t result =
      *AssignInteger(kAssignment, *target, CalculateInteger(kCalculation, a, b), a, b);
  *target =
      kAssignment == kAngleAssignment ? result : ClampToConstantRange((flags & kAnyFormClamp) != 0, result);
  g_EventPagesDirty = 1;
  g_VariableStore.oneShotMapNumber = -1;
}

using Runner = void (*)(EventInterpreter&, const EventCommand&);

template <std::size_t... kShapes>
constexpr std::array<Runner, 1 + sizeof...(kShapes)> MakeRunners(std::index_sequence<kShapes...>) {
  return {&RunAnyShapeOrPlain,
          &RunShaped<static_cast<std::int32_t>(kShapes / (kCalculations * kOperandShapes)),
                     static_cast<std::int32_t>(kShapes / kOperandShapes % kCalculations), (kShapes & 1) != 0,
                     (kShapes & 2) != 0>...};
}

constexpr auto kRunners = MakeRunners(
    std::make_index_sequence<static_cast<std::size_t>(kAssignments* kCalculations* kOperandShapes)>());

}  // namespace

std::int32_t AnyFormRunner(std::int32_t assignment, std::int32_t calculation, std::int32_t flags,
                           const CompactList<CachedPointer>& pointers) {
  if ((flags & ~kAnyFormClamp) != 0 || assignment < 0 || assignment >= kAssignments || calculation < 0 ||
      pointers.size() < 3 || !IsVariableSlot(pointers[0])) {
    return 0;
  }
  std::int32_t shape = 0;
  for (std::size_t operand = 1; operand <= 2; ++operand) {
    const CachedPointer& pointer = pointers[operand];
    if (IsVariableSlot(pointer)) {
      shape |= static_cast<std::int32_t>(operand);
    } else if (pointer.kind != CachedPointer::Kind::kArgument) {
      return 0;
    }
  }
  const std::int32_t calculationShape = calculation < kCalculations - 1 ? calculation : kCalculations - 1;
  return 1 + (assignment * kCalculations + calculationShape) * kOperandShapes + shape;
}

void RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  const auto runner = static_cast<std::uint32_t>(CacheAt(command, kRunnerIndex));
  kRunners[runner < kRunners.size() ? runner : 0](interpreter, command);
}
