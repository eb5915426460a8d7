#include "game/interpreter/variables/any_variable_operation.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "game/interpreter/variables/any_variable_form_steps.h"

namespace {

using namespace any_variable_form;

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

}  // namespace

void any_variable_form::RunAnyShapeOrPlain(EventInterpreter& interpreter, const EventCommand& command) {
  if (!RunAnyShape(interpreter, command)) RunVariableOperationPlain(interpreter);
}

namespace {

constexpr std::size_t kRunnerIndex = 4;

bool IsVariableSlot(const CachedPointer& pointer) {
  return pointer.kind == CachedPointer::Kind::kSlot && pointer.slot && !pointer.slot.IsDatabaseCell();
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
