// The routines made for an operation's operand kinds, target reference and
// number mode (see any_variable_form_steps.h).

#include "game/interpreter/variables/any_variable_form_steps.h"

namespace any_variable_form {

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

// Every operand kind of B for the first operand's kind F.
#define ANY_VARIABLE_KINDED_FIRST(R, T, F)                                                     \
  template void RunKinded<R, T, F, kConstantOperand>(EventInterpreter&, const EventCommand&);  \
  template void RunKinded<R, T, F, kSlotOperand>(EventInterpreter&, const EventCommand&);      \
  template void RunKinded<R, T, F, kReferenceOperand>(EventInterpreter&, const EventCommand&); \
  template void RunKinded<R, T, F, kReadByIdOperand>(EventInterpreter&, const EventCommand&)
#define ANY_VARIABLE_KINDED(R, T)                     \
  ANY_VARIABLE_KINDED_FIRST(R, T, kConstantOperand);  \
  ANY_VARIABLE_KINDED_FIRST(R, T, kSlotOperand);      \
  ANY_VARIABLE_KINDED_FIRST(R, T, kReferenceOperand); \
  ANY_VARIABLE_KINDED_FIRST(R, T, kReadByIdOperand)

ANY_VARIABLE_KINDED(false, false);
ANY_VARIABLE_KINDED(false, true);
ANY_VARIABLE_KINDED(true, false);
ANY_VARIABLE_KINDED(true, true);

}  // namespace any_variable_form
