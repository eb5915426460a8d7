#pragma once
// The variable operation's narrow pass: a target and operands that are
// constants or slots FastIntSlot finds (the normal and spare variables, the
// common events' integer self variables), directly or by the ID they hold,
// worked out inline. It runs most commands of most scripts, so the
// dispatcher runs a whole command this way itself, without the handler's
// call; command 121's handler (variable_commands.cpp) takes the rest, and
// the passes of a range. Its reads have no effects: when it does not take a
// command, nothing has changed.

#include <cstdint>
#include <optional>

#include "game/data/commands/event_command.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"

// Command 121 when its narrow pass did not take the whole command: the
// other kinds of target and operand, the passes of a range, the plain
// command (variable_commands.cpp).
CommandResult RunVariableOperationAfterNarrow(EventInterpreter& interpreter);
// The same for a command that has its words, one target and an assignment
// that writes, while no value watch may log the write: one whose target or
// operands the narrow pass found of another kind.
CommandResult RunVariableOperationOfOtherKinds(EventInterpreter& interpreter);

// How the narrow pass left a whole command: taken; not taken, its target or
// operands of other kinds; not taken, for any other reason.
enum class NarrowRun : std::uint8_t { kTaken, kOtherKinds, kNotTaken };

// A form number (EventCommand::form) from this one up names the narrow pass
// on slots of kinds the number holds (KindedFormNumberOf).
inline constexpr std::uint16_t kKindedForm = 0x8000;

namespace narrow_variable_operation {

using namespace variable_operation;

// The cosine; the assignments after it write nothing.
inline constexpr std::int32_t kLastWritingAssignment = 11;

inline std::int32_t Wrapped(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Follows an indirect operand or target: the slot FastIntSlot finds for the
// ID `id` holds; null when the wide pass must take it.
[[gnu::always_inline]] inline std::int32_t* ReferencedFastSlot(const EventInterpreter& interpreter, std::int32_t id) {
  return id < fast_slots::kFirstVariableId ? nullptr : FastIntSlot(g_VariableStore, id, interpreter.commonEvent);
}

// Puts the value of `slot` in `value`; false, leaving it, when there is no
// slot.
[[gnu::always_inline]] inline bool ReadSlotInto(const std::int32_t* slot, std::int32_t& value) {
  if (slot == nullptr) return false;
  value = *slot;
  return true;
}

// An operand read so far, followed once more when it is indirect: the value
// of the slot FastIntSlot finds for the ID it holds. False when the wide
// pass must read it.
[[gnu::always_inline]] inline bool FollowIfIndirect(const EventInterpreter& interpreter, bool isIndirect,
                                                    std::int32_t& value) {
  return !isIndirect || ReadSlotInto(ReferencedFastSlot(interpreter, value), value);
}

// An operand of the narrow pass: word `value` as a constant, or the value of
// the slot that FastIntSlot finds for it, followed once more when the
// operand is indirect. False when the wide pass must read it.
[[gnu::always_inline]] inline bool ReadNarrowOperand(const EventInterpreter& interpreter, bool isConstant,
                                                     bool isIndirect, std::int32_t& value) {
  if (!isConstant && value >= fast_slots::kFirstVariableId &&
      !ReadSlotInto(FastIntSlot(g_VariableStore, value, interpreter.commonEvent), value)) {
    return false;
  }
  return FollowIfIndirect(interpreter, isIndirect, value);
}

// The slot a narrow pass writes: one FastIntSlot finds, followed once more
// when the target is indirect; null when the wide pass must take it.
[[gnu::always_inline]] inline std::int32_t* NarrowTargetSlot(const EventInterpreter& interpreter,
                                                             const EventCommand& command, std::int32_t options,
                                                             std::int64_t pass) {
  const std::int32_t named = command.args[1];
  if (named == kDatabaseCellTarget) return nullptr;
  std::int32_t* target = FastIntSlot(g_VariableStore, Wrapped(named + pass), interpreter.commonEvent);
  if (target == nullptr || (options & kIndirectTarget) == 0) return target;
  return ReferencedFastSlot(interpreter, *target);
}

// The integer operators with the commonest ones tested first: the sum,
// difference and product, and the plain, adding, subtracting and
// multiplying assignments. In a script that mixes operators, the switches'
// jump tables take an indirect jump per operation that is often
// mispredicted; these tests are mostly predicted right.
[[gnu::always_inline]] inline std::int32_t CalculateCommonFirst(std::int32_t calculation, std::int32_t a,
                                                                std::int32_t b) {
  if (calculation == 0) return ClampToVariableRange(std::int64_t{a} + b);
  if (calculation == 1) return ClampToVariableRange(std::int64_t{a} - b);
  if (calculation == 2) return ClampToVariableRange(std::int64_t{a} * b);
  return CalculateInteger(calculation, a, b);
}

[[gnu::always_inline]] inline std::optional<std::int32_t> AssignCommonFirst(std::int32_t assignment,
                                                                            std::int32_t current,
                                                                            std::int32_t value, std::int32_t a,
                                                                            std::int32_t b) {
  if (assignment == 0) return value;
  if (assignment == 1) return ClampToVariableRange(std::int64_t{current} + value);
  if (assignment == 2) return ClampToVariableRange(std::int64_t{current} - value);
  if (assignment == 3) return ClampToVariableRange(std::int64_t{current} * value);
  return AssignInteger(assignment, current, value, a, b);
}

// What an operation stores from `result`, the assignment's (none: the
// current value stays): clamped as the option says, an angle never.
[[gnu::always_inline]] inline std::int32_t StoredValue(bool clamp, std::int32_t assignment,
                                                       std::int32_t current,
                                                       std::optional<std::int32_t> result) {
  const std::int32_t value = result.value_or(current);
  return assignment == kAngleAssignment ? value : ClampToConstantRange(clamp, value);
}

// What an integer operation stores once v, the calculation of A and B, is
// known: v combined with the target's current value by the assignment.
[[gnu::always_inline]] inline std::int32_t IntegerResult(bool clamp, std::int32_t assignment,
                                                         std::int32_t current, std::int32_t v, std::int32_t a,
                                                         std::int32_t b) {
  return StoredValue(clamp, assignment, current, AssignCommonFirst(assignment, current, v, a, b));
}

// What an operation stores: the calculation of A and B combined with the
// target's current value by the assignment (one that writes), in real
// numbers or integers, clamped as the option says. Every variable
// operation's pass and pre-compiled form stores this.
[[gnu::always_inline]] inline std::int32_t OperationResult(bool real, bool clamp, std::int32_t assignment,
                                                           std::int32_t calculation, std::int32_t current,
                                                           std::int32_t a, std::int32_t b) {
  if (real) {
    return StoredValue(clamp, assignment, current,
                       AssignReal(assignment, current, CalculateReal(calculation, a, b), a, b));
  }
  return IntegerResult(clamp, assignment, current, CalculateCommonFirst(calculation, a, b), a, b);
}

// What a pass stores, by the command's option word.
[[gnu::always_inline]] inline std::int32_t PassResult(std::int32_t options, std::int32_t assignment,
                                                      std::int32_t current, std::int32_t a, std::int32_t b) {
  return OperationResult((options & kRealNumbers) != 0, (options & kClampToConstants) != 0, assignment,
                         (options >> 12) & 15, current, a, b);
}

// What a narrow pass writes, found: the target's slot, the option word and
// the operands' values.
struct NarrowWrite {
  std::int32_t* target = nullptr;
  std::int32_t options = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// The write of a pass whose operands were found: the target's new value,
// and the marks the plain write leaves (the pages to be checked again, no
// map number pending).
[[gnu::always_inline]] inline void StoreNarrowWrite(const NarrowWrite& write) {
  g_EventPagesDirty = 1;
  g_VariableStore.oneShotMapNumber = -1;
  *write.target = PassResult(write.options, (write.options >> 8) & 15, *write.target, write.a, write.b);
}

// Finds what one narrow pass writes; false when the pass does not take it.
// Nothing is changed either way.
[[gnu::always_inline]] inline bool FindNarrowPass(const EventInterpreter& interpreter, const EventCommand& command,
                                                  std::int32_t options, std::int64_t pass, NarrowWrite& write) {
  write.target = NarrowTargetSlot(interpreter, command, options, pass);
  write.options = options;
  write.a = command.args[2];
  write.b = command.args[3];
  return write.target != nullptr &&
         ReadNarrowOperand(interpreter, (options & kFirstIsConstant) != 0, (options & kIndirectFirst) != 0,
                           write.a) &&
         ReadNarrowOperand(interpreter, (options & kSecondIsConstant) != 0, (options & kIndirectSecond) != 0,
                           write.b);
}

// One narrow pass; false, having done nothing, when it does not take it.
[[gnu::always_inline]] inline bool RunNarrowPass(const EventInterpreter& interpreter, const EventCommand& command,
                                                 std::int32_t options, std::int64_t pass) {
  NarrowWrite write;
  if (!FindNarrowPass(interpreter, command, options, pass, write)) return false;
  StoreNarrowWrite(write);
  return true;
}

// The kinds of a command's target and operands in a form number
// (EventCommand::form), three bits each, with kKindedForm set.
constexpr std::uint16_t KindedFormNumber(FastSlotKind target, FastSlotKind a, FastSlotKind b) {
  return static_cast<std::uint16_t>(kKindedForm | static_cast<std::uint16_t>(target) << 6 |
                                    static_cast<std::uint16_t>(a) << 3 | static_cast<std::uint16_t>(b));
}
constexpr FastSlotKind KindAt(std::uint16_t form, int shift) { return static_cast<FastSlotKind>(form >> shift & 7); }

// An operand of the kinded pass: word `value` as it is for a constant, else
// the value of its slot, followed once more when the operand is indirect.
// False when the wide pass must read it.
[[gnu::always_inline]] inline bool ReadKindedOperand(const EventInterpreter& interpreter, FastSlotKind kind,
                                                     bool isIndirect, std::int32_t& value) {
  if (kind != FastSlotKind::kConstant &&
      !ReadSlotInto(FastSlotOfKind(g_VariableStore, kind, value, interpreter.commonEvent), value)) {
    return false;
  }
  return FollowIfIndirect(interpreter, isIndirect, value);
}

}  // namespace narrow_variable_operation

// What the narrow pass writes for the whole of `command`, the interpreter's
// current command 121: one target (no range) and an assignment that writes,
// while no value watch may log the write. kTaken when it takes the command,
// `write` then holding what StoreNarrowWrite writes; nothing is changed
// either way.
[[gnu::always_inline]] inline NarrowRun FindNarrowVariableOperation(const EventInterpreter& interpreter,
                                                                    const EventCommand& command,
                                                                    narrow_variable_operation::NarrowWrite& write) {
  if (command.args.size() <= 4) return NarrowRun::kNotTaken;
  const std::int32_t options = command.args[4];
  if (((options >> 8) & 15) > narrow_variable_operation::kLastWritingAssignment ||
      (options & variable_operation::kRange) != 0 || WatchMayLogWrite()) {
    return NarrowRun::kNotTaken;
  }
  return narrow_variable_operation::FindNarrowPass(interpreter, command, options, 0, write) ? NarrowRun::kTaken
                                                                                           : NarrowRun::kOtherKinds;
}

// The whole of `command` by the narrow pass (FindNarrowVariableOperation),
// written when taken.
[[gnu::always_inline]] inline NarrowRun RunNarrowVariableOperation(EventInterpreter& interpreter,
                                                                   const EventCommand& command) {
  narrow_variable_operation::NarrowWrite write;
  const NarrowRun run = FindNarrowVariableOperation(interpreter, command, write);
  if (run == NarrowRun::kTaken) narrow_variable_operation::StoreNarrowWrite(write);
  return run;
}

// The form number of `command`, a variable operation the pre-compiler
// rewrote, for the kinded pass: one the narrow pass would take whole (its
// four words, one target, an assignment that writes) whose target and
// operands are of the kinds FastIntSlot finds or constants. 0 for any other.
inline std::uint16_t KindedFormNumberOf(const EventCommand& command) {
  using namespace variable_operation;
  if (command.args.size() <= 4) return 0;
  const std::int32_t options = command.args[4];
  const std::int32_t named = command.args[1];
  if (((options >> 8) & 15) > narrow_variable_operation::kLastWritingAssignment || (options & kRange) != 0 ||
      named == kDatabaseCellTarget) {
    return 0;
  }
  const auto operandKind = [&](std::size_t argument, std::int32_t constantFlag) {
    const std::int32_t id = command.args[argument];
    return (options & constantFlag) != 0 || id < fast_slots::kFirstVariableId ? FastSlotKind::kConstant
                                                                               : FastSlotKindOf(id);
  };
  const FastSlotKind target = FastSlotKindOf(named);
  const FastSlotKind a = operandKind(2, kFirstIsConstant);
  const FastSlotKind b = operandKind(3, kSecondIsConstant);
  if (target == FastSlotKind::kOther || a == FastSlotKind::kOther || b == FastSlotKind::kOther) return 0;
  return narrow_variable_operation::KindedFormNumber(target, a, b);
}

// What the narrow pass writes for `command`, the interpreter's current
// command, a variable operation the pre-compiler numbered `form`
// (KindedFormNumberOf): the pass with the kinds of its target and operands
// known ahead. It takes what the narrow pass would, and returns false where
// that pass would not: a slot that does not exist now, an indirect ID of
// another kind, or while a value watch may log the write. Nothing is changed
// either way.
[[gnu::always_inline]] inline bool FindKindedVariableOperation(const EventInterpreter& interpreter,
                                                               const EventCommand& command, std::uint16_t form,
                                                               narrow_variable_operation::NarrowWrite& write) {
  using namespace narrow_variable_operation;
  if (WatchMayLogWrite()) return false;
  const std::int32_t* words = command.args.data();
  const std::int32_t options = words[4];
  std::int32_t* target = FastSlotOfKind(g_VariableStore, KindAt(form, 6), words[1], interpreter.commonEvent);
  if (target != nullptr && (options & kIndirectTarget) != 0) target = ReferencedFastSlot(interpreter, *target);
  write.target = target;
  write.options = options;
  write.a = words[2];
  write.b = words[3];
  return target != nullptr &&
         ReadKindedOperand(interpreter, KindAt(form, 3), (options & kIndirectFirst) != 0, write.a) &&
         ReadKindedOperand(interpreter, KindAt(form, 0), (options & kIndirectSecond) != 0, write.b);
}
