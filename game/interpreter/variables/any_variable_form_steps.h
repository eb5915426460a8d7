#pragma once
// The steps the routines of the variable operations' pre-compiled form
// (any_variable_operation.h) share. The routines made ahead for fixed
// operators or operand kinds are hundreds of template instances, made in
// files of their own (any_variable_shaped_*.cpp, any_variable_kinded.cpp)
// so that they compile side by side.

#include <cstdint>
#include <optional>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

namespace any_variable_form {

constexpr std::int32_t kAssignments = 12;
// Calculation operators 0-6; 7 stands for every higher one, which gives 0.
constexpr std::int32_t kCalculations = 8;
// A and B each a constant or a slot.
constexpr std::int32_t kOperandShapes = 4;

inline bool WatchMayLogWrite() { return g_DebugWindowOpen && !g_WatchedVariables.empty(); }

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

// Runner 0 as the dispatcher takes it: every operation the pre-compiler
// takes, its operators and flags read on each run; the plain command runs
// where the form can't.
void RunAnyShapeOrPlain(EventInterpreter& interpreter, const EventCommand& command);

// An integer operation on a variable-store target with constant and slot
// operands, its operators fixed (any_variable_shaped.h).
template <std::int32_t kAssignment, std::int32_t kCalculation, bool kSlotA, bool kSlotB>
void RunShaped(EventInterpreter& interpreter, const EventCommand& command);

// An operation whose operand kinds, target reference and number mode are
// decided ahead (any_variable_kinded.cpp).
template <bool kReal, bool kTargetRef, std::int32_t kFirst, std::int32_t kSecond>
void RunKinded(EventInterpreter& interpreter, const EventCommand& command);

}  // namespace any_variable_form
