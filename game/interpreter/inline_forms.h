#pragma once
// The pre-compiled forms of common-event commands, run by the dispatcher
// itself without a handler's route: their jumps and operands were worked out
// ahead and stored in each command's cache and pointers. Each form has its
// own routine, made for its operators where the code names them, and the
// dispatcher finds it in one step: the pre-compiler numbers each command
// with its routine (form_numbers.h), and a command without a number is
// found from its code, by a table indexed by a hash of the codes, without
// collisions. A run costs one indirect call and no chain of tests, but for
// the forms the plain commands run without one (their loop ends, comments):
// the jumps to a cached line and the counted loop's end run inline. (A
// variable operation on the narrow pass's slots has a number of its own,
// the kinds of its slots, and runs as that pass: narrow_variable_operation.h.)
// Only the dispatcher (and its tests) include this.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/flow/kinded_condition.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/range_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/shell/errors/debug_log.h"

// Every code from here up is a pre-compiled form (or unknown).
inline constexpr std::int32_t kFirstInlineCode = 100000;

namespace inline_form_table {

// Every code that is a form.
inline constexpr auto kCodes = [] {
  std::array<std::int32_t, 64> codes{};
  std::size_t count = 0;
  for (const std::int32_t code : std::initializer_list<std::int32_t>{
           CmdSkipComments, CmdFastLoopBreak, CmdFastLoopContinue, CmdFastLoopSkip,
           CmdFastVariableOperationAny, CmdFastDbOperation, CmdFastDbOperation + 1, CmdFastCaseLabel,
           CmdFastLoopEnd, CmdFastCountedLoopEnd, CmdFastConditionOfTests, CmdFastLoopStart, CmdFastLoopCount,
           CmdFastLoopCountRead, CmdFastJump, CmdFastBranchEnd, CmdFastVariableOperationRange}) {
    codes[count++] = code;
  }
  for (std::int32_t op = 0; op < kFastConditionOperators; ++op) codes[count++] = FastConditionCode(op);
  for (std::int32_t offset = 0; offset < 64; ++offset) {
    if (IsFastVariableOperationCode(CmdFastVariableOperation + offset)) {
      codes[count++] = CmdFastVariableOperation + offset;
    }
  }
  return codes;
}();
inline constexpr std::size_t kCodeCount = [] {
  std::size_t count = 0;
  while (count < kCodes.size() && kCodes[count] != 0) ++count;
  return count;
}();

inline constexpr std::size_t kSlotBits = 7;
inline constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

constexpr std::size_t SlotBy(std::uint32_t multiplier, std::int32_t code) {
  return static_cast<std::size_t>((static_cast<std::uint32_t>(code) * multiplier) >> (32 - kSlotBits));
}

// The first odd multiplier from a fixed start that gives every form a slot
// of its own.
inline constexpr std::uint32_t kMultiplier = [] {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    std::array<bool, kSlots> taken{};
    bool collides = false;
    for (std::size_t i = 0; i < kCodeCount && !collides; ++i) {
      const std::size_t slot = SlotBy(multiplier, kCodes[i]);
      collides = taken[slot];
      taken[slot] = true;
    }
    if (!collides) return multiplier;
  }
}();

}  // namespace inline_form_table

using InlineFormRunner = void (*)(EventInterpreter&, const EventCommand&);

struct InlineForm {
  std::int32_t code = 0;
  InlineFormRunner run = nullptr;
};

// The forms by InlineFormSlot of their codes; the other slots hold code 0.
extern const std::array<InlineForm, inline_form_table::kSlots> kInlineForms;

constexpr std::size_t InlineFormSlot(std::int32_t code) {
  return inline_form_table::SlotBy(inline_form_table::kMultiplier, code);
}

// The fixed variable operation's work once its values are read: x = P1 c
// P2, then the target op= x, with the plain command's range clamp; the
// calculation 0 +, 1 -, 2 x, the assignment 0 =, 1 +=, 2 -=, 3 *=, 4 /=.
// Division only comes with a non-zero constant x.
template <std::int32_t kAssignment, std::int32_t kCalculation>
[[gnu::always_inline]] inline void StoreFixedOperation(std::int32_t* target, std::int32_t first,
                                                       std::int32_t second) {
  const std::int64_t calculated = kCalculation == 0   ? std::int64_t{first} + second
                                  : kCalculation == 1 ? std::int64_t{first} - second
                                                      : std::int64_t{first} * second;
  const std::int32_t x = ClampToVariableRange(calculated);
  const std::int64_t self = *target;
  if constexpr (kAssignment == 0) {
    *target = x;
  } else if constexpr (kAssignment == 1) {
    *target = ClampToVariableRange(self + x);
  } else if constexpr (kAssignment == 2) {
    *target = ClampToVariableRange(self - x);
  } else if constexpr (kAssignment == 3) {
    *target = ClampToVariableRange(self * x);
  } else {
    if (x != 0) *target = TruncatedQuotient(*target, x);
  }
  // As the plain command's relative write to a variable leaves it.
  g_VariableStore.oneShotMapNumber = -1;
}

// The fixed variable operation as the pre-compiler gives it its three
// pointers, run by its code (the pre-compiler numbers it with its slots'
// kinds, narrow_variable_operation.h): constants, and slots of the variable
// store found inline. Anything else (a slot that is gone, a database cell,
// which the pre-compiler gives the form of any operation) makes the plain
// command run, and so does a value watch that may log the write.
template <std::int32_t kAssignment, std::int32_t kCalculation>
[[gnu::always_inline]] inline void RunFixedVariableOperation(EventInterpreter& interpreter,
                                                             const EventCommand& command) {
  // The list's size is checked once, and its place is kept.
  const CompactList<CachedPointer>& pointers = command.pointers;
  const CachedPointer* const operands = pointers.size() >= 3 ? pointers.data() : nullptr;
  std::int32_t* target = operands != nullptr ? StoreSlotOf(operands[0]) : nullptr;
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (target == nullptr || WatchMayLogWrite() || !ReadStoreOperand(command, operands[1], first) ||
      !ReadStoreOperand(command, operands[2], second)) {
    RunVariableOperationPlain(interpreter);
    return;
  }
  StoreFixedOperation<kAssignment, kCalculation>(target, first, second);
}

// The routines by form number (EventCommand::form, numbered by NumberForms):
// after number 0, which names none, the forms by InlineFormSlot of their
// codes. A number names the routine itself, so a numbered command's run
// costs one indirect call, with no look at its code and no hash, as a
// plain command's handler costs one through its route.
inline constexpr std::size_t kNumberedForms = 1 + inline_form_table::kSlots;
extern const std::array<InlineFormRunner, kNumberedForms> kNumberedFormRunners;

// The variable operations' forms that the kinded pass does not take have
// numbers past the table's: the dispatcher calls their one routine
// directly, as the plain command calls its wide pass, without the table's
// call through a pointer.
inline constexpr std::uint16_t kAnyVariableFormNumber = kNumberedForms;
inline constexpr std::uint16_t kRangeVariableFormNumber = kNumberedForms + 1;

constexpr std::uint16_t FormNumberOfSlot(std::size_t slot) { return static_cast<std::uint16_t>(slot + 1); }
// The jumps to a cached line (a run of comments, a counted loop of count 0,
// an endless loop's end) share one number, the loop end's.
inline constexpr std::uint16_t kCachedJumpFormNumber = FormNumberOfSlot(InlineFormSlot(CmdFastLoopEnd));
inline constexpr std::uint16_t kCountedLoopEndFormNumber = FormNumberOfSlot(InlineFormSlot(CmdFastCountedLoopEnd));

// A counted loop's end with its start known: the loop's next pass, using up
// one unit of its count, or its end.
[[gnu::always_inline]] inline void RunFastCountedLoopEnd(EventInterpreter& interpreter, const EventCommand& command) {
  if (interpreter.loopCounts.empty() || interpreter.loopCounts.back() <= 0) {
    PopLoopInline(interpreter);
    return;
  }
  --interpreter.loopCounts.back();
  interpreter.line = CacheAt(command, 0);
}

// Runs `command`, the interpreter's current command, in the form numbered
// `form` (not 0, and not a kinded variable operation's); a number of no
// form does nothing. Always goes on within the step. The jumps that the
// plain commands make inline, or without a handler (comments), are made here
// without a call: the cached jumps and the counted loop's end, and the
// conditions of one test on slots of known kinds, as the plain command runs
// its conditions without a call through a pointer; the variable operations
// that the plain command runs without one are called directly.
[[gnu::always_inline]] inline void RunNumberedForm(EventInterpreter& interpreter, const EventCommand& command,
                                                   std::uint16_t form) {
  if (form == kCachedJumpFormNumber) {
    interpreter.line = CacheAt(command, 0);
  } else if (form == kCountedLoopEndFormNumber) {
    RunFastCountedLoopEnd(interpreter, command);
  } else if (form < kNumberedForms) {
    kNumberedFormRunners[form](interpreter, command);
  } else if (form >= kKindedConditionForm) {
    RunKindedCondition(interpreter, command, form);
  } else if (form == kAnyVariableFormNumber) {
    RunAnyVariableOperation(interpreter, command);
  } else if (form == kRangeVariableFormNumber) {
    RunRangeVariableOperation(interpreter, command);
  }
}

// Runs `command`, the interpreter's current command, of code `code` (at
// least kFirstInlineCode) in its pre-compiled form; a code of no form does
// nothing. Always goes on within the step. Only commands without a number
// come this way: those a test made by hand, and those whose arguments
// changed after the pre-compiler numbered them.
[[gnu::always_inline]] inline void RunInlineForm(EventInterpreter& interpreter, const EventCommand& command,
                                                 std::int32_t code) {
  const InlineForm& form = kInlineForms[InlineFormSlot(code)];
  if (form.code == code) form.run(interpreter, command);
}
