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

// The slot a reference's ID names: null for a constant or an ID with no
// slot here.
[[gnu::always_inline]] inline std::int32_t* ReferencedSlot(EventInterpreter& interpreter, std::int32_t id) {
  return id < fast_slots::kFirstVariableId ? nullptr
                                           : FastIntSlot(g_VariableStore, id, interpreter.commonEvent);
}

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
  const std::int32_t* slot = ReferencedSlot(interpreter, value);
  if (slot == nullptr) return false;
  value = *slot;
  return true;
}

// The write every routine ends with, `result` of assignment `assignment`:
// clamped as the flags say (an angle never), the pages to be checked again,
// and the one-shot map number as the plain command's relative write leaves
// it: a database cell's write leaves the interpreter's map pending, every
// other write none.
[[gnu::always_inline]] inline void WriteResult(EventInterpreter& interpreter, std::int32_t* target,
                                               std::int32_t assignment, std::int32_t result,
                                               std::int32_t flags) {
  *target =
      assignment == kAngleAssignment ? result : ClampToConstantRange((flags & kAnyFormClamp) != 0, result);
  g_EventPagesDirty = 1;
  g_VariableStore.oneShotMapNumber = (flags & kAnyFormWritesCell) != 0 ? interpreter.startMap : -1;
}

// Runner 0: every operation the pre-compiler takes, its operators and flags
// read on each run.
bool RunAnyShape(EventInterpreter& interpreter, const EventCommand& command) {
  if (WatchMayLogWrite()) return false;
  const CompactList<CachedPointer>& pointers = command.pointers;
  if (pointers.size() < 3) return false;
  const std::int32_t flags = CacheAt(command, 3);
  std::int32_t* target = SlotOf(pointers[0]);
  if (target != nullptr && (flags & kAnyFormTargetRef) != 0) target = ReferencedSlot(interpreter, *target);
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
  if (result) WriteResult(interpreter, target, assignment, *result, flags);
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
    if (!pointer.IsArgument()) return false;
    value = ArgumentValue(command, pointer);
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
  // The flags hold the clamp alone: a variable's write leaves no map pending.
  WriteResult(interpreter, target, kAssignment,
              *AssignInteger(kAssignment, *target, CalculateInteger(kCalculation, a, b), a, b),
              flags & kAnyFormClamp);
}

// How a general routine made ahead reads an operand: the command's own
// argument, the slot's value, the slot's value followed as a reference, or
// the argument read as the ID of a value without a slot (a system variable).
enum OperandKind : std::int32_t { kConstantOperand, kSlotOperand, kReferenceOperand, kReadByIdOperand };
constexpr std::int32_t kOperandKinds = 4;

// The flags a kind stands for, of the first (A) or second (B) operand.
constexpr std::int32_t KindFlags(std::int32_t kind, bool first) {
  return kind == kReferenceOperand  ? (first ? kAnyFormFirstRef : kAnyFormSecondRef)
         : kind == kReadByIdOperand ? (first ? kAnyFormFirstRead : kAnyFormSecondRead)
                                    : 0;
}
// Whether the pointer is of the kind the operand kind reads.
constexpr bool PointsAsKind(const CachedPointer& pointer, std::int32_t kind) {
  return kind == kSlotOperand || kind == kReferenceOperand ? pointer.kind == CachedPointer::Kind::kSlot
                                                           : pointer.IsArgument();
}
// The flags that choose a general routine; the clamp and the cell write are
// read on each run.
constexpr std::int32_t kKindedFlags = kAnyFormReal | kAnyFormTargetRef | kAnyFormFirstRef |
                                      kAnyFormSecondRef | kAnyFormFirstRead | kAnyFormSecondRead;

// ReadAnyOperand for an operand whose kind was checked: no test of the
// pointer's kind again.
template <std::int32_t kKind>
[[gnu::always_inline]] inline bool ReadKindedOperand(EventInterpreter& interpreter,
                                                     const EventCommand& command,
                                                     const CachedPointer& pointer, std::int32_t& value) {
  if constexpr (kKind == kConstantOperand || kKind == kReadByIdOperand) {
    value = ArgumentValue(command, pointer);
    if constexpr (kKind == kReadByIdOperand) value = interpreter.GetVarRelative(value);
    return true;
  } else {
    const std::int32_t* slot = pointer.slot.get();
    if (slot != nullptr && kKind == kReferenceOperand) slot = ReferencedSlot(interpreter, *slot);
    if (slot == nullptr) return false;
    value = *slot;
    return true;
  }
}

// Every operation RunAnyShape takes whose operand kinds, target reference
// and number mode are decided ahead: the same steps with those tests made
// once; the operators are read on each run. A command of another shape
// (only a hand-made cache can say so) and a value that can't be read here
// take RunAnyShape, which reads or refuses as before; nothing has changed
// until then, and the reads by ID have no effects.
template <bool kReal, bool kTargetRef, std::int32_t kFirst, std::int32_t kSecond>
void RunKinded(EventInterpreter& interpreter, const EventCommand& command) {
  constexpr std::int32_t kFlags = (kReal ? kAnyFormReal : 0) | (kTargetRef ? kAnyFormTargetRef : 0) |
                                  KindFlags(kFirst, true) | KindFlags(kSecond, false);
  const CompactList<CachedPointer>& pointers = command.pointers;
  const CachedPointer* const operands = pointers.size() >= 3 ? pointers.data() : nullptr;
  const std::int32_t flags = CacheAt(command, 3);
  if (operands == nullptr || (flags & kKindedFlags) != kFlags || WatchMayLogWrite() ||
      operands[0].kind != CachedPointer::Kind::kSlot || !PointsAsKind(operands[1], kFirst) ||
      !PointsAsKind(operands[2], kSecond)) {
    RunAnyShapeOrPlain(interpreter, command);
    return;
  }
  std::int32_t* target = operands[0].slot.get();
  if constexpr (kTargetRef) {
    if (target != nullptr) target = ReferencedSlot(interpreter, *target);
  }
  std::int32_t a = 0;
  std::int32_t b = 0;
  if (target == nullptr || !ReadKindedOperand<kFirst>(interpreter, command, operands[1], a) ||
      !ReadKindedOperand<kSecond>(interpreter, command, operands[2], b)) {
    RunAnyShapeOrPlain(interpreter, command);
    return;
  }
  const std::int32_t assignment = CacheAt(command, 1);
  const std::int32_t calculation = CacheAt(command, 2);
  const std::optional<std::int32_t> result =
      kReal ? AssignReal(assignment, *target, CalculateReal(calculation, a, b), a, b)
            : AssignInteger(assignment, *target, CalculateInteger(calculation, a, b), a, b);
  if (result) WriteResult(interpreter, target, assignment, *result, flags);
}

constexpr std::int32_t kKindedRunners = 2 * 2 * kOperandKinds * kOperandKinds;
constexpr std::int32_t kFirstKindedRunner = 1 + kAssignments * kCalculations * kOperandShapes;

// The general routine for `flags` and the operand pointers' kinds: an index
// from 0, or -1 when none is made for them.
std::int32_t KindedIndex(std::int32_t flags, const CompactList<CachedPointer>& pointers) {
  std::int32_t index = ((flags & kAnyFormReal) != 0 ? 2 : 0) + ((flags & kAnyFormTargetRef) != 0 ? 1 : 0);
  for (std::size_t operand = 1; operand <= 2; ++operand) {
    const bool first = operand == 1;
    std::int32_t found = -1;
    for (std::int32_t kind = 0; kind < kOperandKinds && found < 0; ++kind) {
      const std::int32_t operandFlags =
          flags & (first ? kAnyFormFirstRef | kAnyFormFirstRead : kAnyFormSecondRef | kAnyFormSecondRead);
      if (operandFlags == KindFlags(kind, first) && PointsAsKind(pointers[operand], kind)) found = kind;
    }
    if (found < 0) return -1;
    index = index * kOperandKinds + found;
  }
  return index;
}

// Runner 0, then the shaped routines, then the general ones made ahead.
template <std::size_t... kShapes, std::size_t... kKinds>
constexpr std::array<AnyFormRoutine, 1 + sizeof...(kShapes) + sizeof...(kKinds)> MakeRunners(
    std::index_sequence<kShapes...>, std::index_sequence<kKinds...>) {
  return {&RunAnyShapeOrPlain,
          &RunShaped<static_cast<std::int32_t>(kShapes / (kCalculations * kOperandShapes)),
                     static_cast<std::int32_t>(kShapes / kOperandShapes % kCalculations), (kShapes & 1) != 0,
                     (kShapes & 2) != 0>...,
          &RunKinded<(kKinds / (2 * kOperandKinds * kOperandKinds)) != 0,
                     (kKinds / (kOperandKinds * kOperandKinds) % 2) != 0,
                     static_cast<std::int32_t>(kKinds / kOperandKinds % kOperandKinds),
                     static_cast<std::int32_t>(kKinds % kOperandKinds)>...};
}

}  // namespace

constexpr std::array<AnyFormRoutine, kAnyFormRunnerCount> kAnyFormRoutines =
    MakeRunners(std::make_index_sequence<static_cast<std::size_t>(kFirstKindedRunner - 1)>(),
                std::make_index_sequence<static_cast<std::size_t>(kKindedRunners)>());

std::int32_t AnyFormRunner(std::int32_t assignment, std::int32_t calculation, std::int32_t flags,
                           const CompactList<CachedPointer>& pointers) {
  if (assignment < 0 || assignment >= kAssignments || calculation < 0 || pointers.size() < 3 ||
      pointers[0].kind != CachedPointer::Kind::kSlot) {
    return 0;
  }
  // An integer operation on variables and constants has a routine made for
  // its operators; any other one that made for its operand kinds, if any.
  const auto kinded = [&] {
    const std::int32_t index = KindedIndex(flags, pointers);
    return index < 0 ? 0 : kFirstKindedRunner + index;
  };
  if ((flags & ~kAnyFormClamp) != 0 || !IsVariableSlot(pointers[0])) return kinded();
  std::int32_t shape = 0;
  for (std::size_t operand = 1; operand <= 2; ++operand) {
    const CachedPointer& pointer = pointers[operand];
    if (IsVariableSlot(pointer)) {
      shape |= static_cast<std::int32_t>(operand);
    } else if (!pointer.IsArgument()) {
      return kinded();
    }
  }
  const std::int32_t calculationShape = calculation < kCalculations - 1 ? calculation : kCalculations - 1;
  return 1 + (assignment * kCalculations + calculationShape) * kOperandShapes + shape;
}

std::size_t AnyFormRunnerOf(const EventCommand& command) {
  const auto runner = static_cast<std::uint32_t>(CacheAt(command, kRunnerIndex));
  return runner < kAnyFormRoutines.size() ? runner : 0;
}

void RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  kAnyFormRoutines[AnyFormRunnerOf(command)](interpreter, command);
}
