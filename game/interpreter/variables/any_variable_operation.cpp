#include "game/interpreter/variables/any_variable_operation.h"

#include <optional>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

namespace {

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

}  // namespace

bool RunAnyVariableOperation(EventInterpreter& interpreter, const EventCommand& command) {
  if (g_DebugWindowOpen && !g_WatchedVariables.empty()) return false;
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
