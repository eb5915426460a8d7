#pragma once
// The routines made for an integer operation's fixed operators (see
// any_variable_form_steps.h); any_variable_shaped_*.cpp make them, a few
// assignment operators each.

#include "game/interpreter/variables/any_variable_form_steps.h"

namespace any_variable_form {

// The operand of a shaped runner: a slot of the variable store or the
// command's own argument, as the pre-compiler found it (a system state
// field read as a variable's slot too).
template <bool kSlot>
[[gnu::always_inline]] inline bool ReadShapedOperand(const EventCommand& command,
                                                     const CachedPointer& pointer, std::int32_t& value) {
  if constexpr (kSlot) {
    const std::int32_t* slot = StoreSlotOf(pointer);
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
// shape (only a hand-made cache can say so, as a database cell here) and a
// slot that is gone take RunAnyShape, which reads or refuses as before; so
// the routine finds its slots inline and, but for the operators that call
// out, needs no frame of its own.
template <std::int32_t kAssignment, std::int32_t kCalculation, bool kSlotA, bool kSlotB>
void RunShaped(EventInterpreter& interpreter, const EventCommand& command) {
  // The lists' places are read once: the compiler can't tell that the slot
  // reads leave them where they are.
  const CompactList<CachedPointer>& pointers = command.pointers;
  const CachedPointer* const operands = pointers.size() >= 3 ? pointers.data() : nullptr;
  const std::int32_t flags = CacheAt(command, 3);
  std::int32_t* target = operands != nullptr ? StoreSlotOf(operands[0]) : nullptr;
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

}  // namespace any_variable_form

// The routines of assignment operator A: every calculation operator and
// operand shape.
#define ANY_VARIABLE_SHAPED_CALCULATION(A, C)                                          \
  template void RunShaped<A, C, false, false>(EventInterpreter&, const EventCommand&); \
  template void RunShaped<A, C, true, false>(EventInterpreter&, const EventCommand&);  \
  template void RunShaped<A, C, false, true>(EventInterpreter&, const EventCommand&);  \
  template void RunShaped<A, C, true, true>(EventInterpreter&, const EventCommand&)
#define ANY_VARIABLE_SHAPED_ASSIGNMENT(A) \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 0);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 1);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 2);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 3);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 4);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 5);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 6);  \
  ANY_VARIABLE_SHAPED_CALCULATION(A, 7)
