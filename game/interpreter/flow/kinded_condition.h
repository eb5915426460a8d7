#pragma once
// The number condition of one test on slots of the kinds FastIntSlot finds
// (its left operand such a slot, its right one a constant or such a slot),
// run as the plain command reads its words, with the kinds of its operands
// and its operator found ahead by the pre-compiler and kept in its form
// number. Only the case and else lines come from the cache: a run touches
// the command and its cache, not the pointers' block, whose references
// take more cache lines than the command itself. In a list of many
// conditions those lines filled the first-level data cache and evicted the
// commands. Only the dispatcher (and its tests) include this.

#include <cstdint>

#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/narrow_variable_operation.h"

// Form numbers from this one up to kKindedForm name a kinded condition: its
// operator and its operands' kinds (KindedConditionFormNumberOf).
inline constexpr std::uint16_t kKindedConditionForm = 0x4000;

constexpr std::uint16_t KindedConditionFormNumber(std::int32_t op, FastSlotKind left, FastSlotKind right) {
  return static_cast<std::uint16_t>(kKindedConditionForm | static_cast<std::uint16_t>(op) << 6 |
                                    static_cast<std::uint16_t>(left) << 3 | static_cast<std::uint16_t>(right));
}
constexpr std::int32_t KindedConditionOperator(std::uint16_t form) { return form >> 6 & 7; }

// The form number of `command`, a number condition of one test the
// pre-compiler rewrote (one of the codes FastConditionCode gives), for the
// kinded run: one whose left operand is a slot FastIntSlot finds and whose
// right one is a constant or such a slot. 0 for any other.
inline std::uint16_t KindedConditionFormNumberOf(const EventCommand& command) {
  const std::int32_t code = command.code();
  if (!IsFastConditionCode(code) || command.args.size() < 5 || (command.args[1] & kMaxConditionTests) != 1) return 0;
  const std::int32_t leftId = command.args[2];
  const std::int32_t rightId = command.args[3];
  const std::int32_t operatorWord = command.args[4];
  if (leftId < fast_slots::kFirstVariableId) return 0;
  const FastSlotKind left = FastSlotKindOf(leftId);
  const FastSlotKind right = (operatorWord & kRightIsConstant) != 0 || rightId < fast_slots::kFirstVariableId
                                 ? FastSlotKind::kConstant
                                 : FastSlotKindOf(rightId);
  if (left == FastSlotKind::kOther || right == FastSlotKind::kOther) return 0;
  return KindedConditionFormNumber(code - CmdFastCondition, left, right);
}

// Runs `command`, the interpreter's current command, a condition numbered
// `form` (KindedConditionFormNumberOf): straight to its case line when the
// test holds, else to its else line. A slot that does not exist now, or a
// cache of another shape, hands it to code 111's run, which reads the
// values as before; the reads made here have no effects.
[[gnu::always_inline]] inline void RunKindedCondition(EventInterpreter& interpreter, const EventCommand& command,
                                                      std::uint16_t form) {
  // The form number holds only while the words are those it was given for.
  const std::int32_t* words = command.args.data();
  const CompactList<std::int32_t>& cache = command.cache;
  const std::int32_t* left =
      FastSlotOfKind(g_VariableStore, narrow_variable_operation::KindAt(form, 3), words[2], interpreter.commonEvent);
  std::int32_t right = words[3];
  if (left == nullptr || cache.size() <= ConditionElseLineIndex(1) ||
      !narrow_variable_operation::ReadKindedOperand(interpreter, narrow_variable_operation::KindAt(form, 0), false,
                                                    right)) {
    RunNumberCondition(interpreter, command);
    return;
  }
  // As the plain command's read of a slot leaves it.
  g_VariableStore.oneShotMapNumber = -1;
  BranchResultOf(interpreter, command) = kNoBranchCase;
  interpreter.line = CompareByOperator(KindedConditionOperator(form), *left, right)
                         ? cache[ConditionCaseLineIndex(1, 0)]
                         : cache[ConditionElseLineIndex(1)];
}
