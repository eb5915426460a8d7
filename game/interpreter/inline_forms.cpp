#include "game/interpreter/inline_forms.h"

#include <cstddef>
#include <utility>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/fast_db_operation.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/flow/kinded_condition.h"
#include "game/interpreter/form_numbers.h"
#include "game/interpreter/variables/any_variable_operation.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/range_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"

namespace {

// Jumps whose line the pre-compiler found: a run of comments, an endless
// loop's end back to its start, a counted loop of count 0 to its end.
void RunCachedJumpForm(EventInterpreter& interpreter, const EventCommand& command) {
  interpreter.line = CacheAt(command, 0);
}

// The table's routine for a counted loop's end, which the dispatcher runs
// inline when the command is numbered.
void RunCountedLoopEndForm(EventInterpreter& interpreter, const EventCommand& command) {
  RunFastCountedLoopEnd(interpreter, command);
}

[[gnu::hot]] void RunFastLoopBreak(EventInterpreter& interpreter, const EventCommand& command) {
  interpreter.line = CacheAt(command, 0);
  PopLoopInline(interpreter);
}

[[gnu::hot]] void RunFastLoopContinue(EventInterpreter& interpreter, const EventCommand& command) {
  if (interpreter.loopCounts.empty() || interpreter.loopCounts.back() <= 0) {
    interpreter.line = CacheAt(command, 1);
    PopLoopInline(interpreter);
    return;
  }
  --interpreter.loopCounts.back();
  interpreter.line = CacheAt(command, 0);
}

[[gnu::hot]] void RunFastLoopStart(EventInterpreter& interpreter, const EventCommand& command) {
  PushLoopInline(interpreter, command.indent, kEndlessLoopCount);
}

// A count not above 0 would open the loop and leave it at once: the stacks
// are as they were, and the loop end (the cached line) is the last line run.
[[gnu::hot]] void RunFastLoopCount(EventInterpreter& interpreter, const EventCommand& command) {
  const std::int32_t count = ArgAt(command, 1);
  if (count > 0) {
    PushLoopInline(interpreter, command.indent, count - 1);
  } else {
    interpreter.line = CacheAt(command, 0);
  }
}

[[gnu::hot]] void RunFastLoopCountRead(EventInterpreter& interpreter, const EventCommand& command) {
  if (OpenCountedLoop(interpreter, command)) return;
  interpreter.line = CacheAt(command, 0);
  PopLoopInline(interpreter);
}

[[gnu::hot]] void RunFastBranchEnd(EventInterpreter& interpreter, const EventCommand& command) {
  BranchResultOf(interpreter, command) = kNoBranchCase;
}

[[gnu::hot]] void RunFastCaseLabel(EventInterpreter& interpreter, const EventCommand& command) {
  std::int32_t& result = BranchResultOf(interpreter, command);
  if (result == ArgAt(command, 1)) {
    result = kNoBranchCase;
  } else {
    interpreter.line = CacheAt(command, 1) - 1;
  }
}

template <std::int32_t kDirection>
[[gnu::hot]] void RunFastDbOperationForm(EventInterpreter& interpreter, const EventCommand& command) {
  RunFastDbOperation(interpreter, command, kDirection);
}

// A number condition of one test with operator kOperator, as the
// pre-compiler writes it: its left operand a slot, its right one a slot or
// its own argument, its cache holding the case and else lines. Anything
// else (a database cell, a slot that is gone, a cache missing) runs as code
// 111 does, which reads each value as before; nothing is changed until then,
// and these reads have no effects.
template <std::int32_t kOperator>
[[gnu::hot]] void RunOneTestCondition(EventInterpreter& interpreter, const EventCommand& command) {
  const CompactList<std::int32_t>& cache = command.cache;
  const CompactList<CachedPointer>& pointers = command.pointers;
  const std::int32_t* left = pointers.size() >= 2 ? StoreSlotOf(pointers[0]) : nullptr;
  std::int32_t right = 0;
  if (left == nullptr || cache.size() <= ConditionElseLineIndex(1) ||
      !ReadStoreOperand(command, pointers[1], right)) {
    RunNumberCondition(interpreter, command);
    return;
  }
  // As the plain command's read of the left slot, a variable, leaves it.
  g_VariableStore.oneShotMapNumber = -1;
  BranchResultOf(interpreter, command) = kNoBranchCase;
  interpreter.line = CompareByOperator(kOperator, *left, right) ? cache[ConditionCaseLineIndex(1, 0)]
                                                                : cache[ConditionElseLineIndex(1)];
}

// A number condition of several tests as the pre-compiler writes it: each
// test's left operand a slot, its right one a slot or its own argument. The
// first test that holds takes its case line. A cache of another shape, a
// database cell or a slot that is gone hands the whole condition to code
// 111's run, which reads the tests again from the first: the reads made
// here have no effects, so the result is the same.
[[gnu::hot]] void RunConditionOfTests(EventInterpreter& interpreter, const EventCommand& command) {
  const CompactList<std::int32_t>& cache = command.cache;
  const CompactList<CachedPointer>& pointers = command.pointers;
  const std::int32_t tests = cache.size() > 1 ? cache[1] : 0;
  if (tests < 1 || tests > kMaxConditionTests || cache.size() <= ConditionElseLineIndex(tests) ||
      pointers.size() < 2 * static_cast<std::size_t>(tests)) {
    RunNumberCondition(interpreter, command);
    return;
  }
  std::size_t holding = ConditionElseLineIndex(tests);
  for (std::int32_t k = 0; k < tests; ++k) {
    const CachedPointer* test = &pointers[2 * static_cast<std::size_t>(k)];
    const std::int32_t* left = StoreSlotOf(test[0]);
    std::int32_t right = 0;
    if (left == nullptr || !ReadStoreOperand(command, test[1], right)) {
      RunNumberCondition(interpreter, command);
      return;
    }
    if (CompareByOperator(cache[ConditionOperatorIndex(k)], *left, right)) {
      holding = ConditionCaseLineIndex(tests, k);
      break;
    }
  }
  // As the plain command's reads leave it: it reads the first test's left
  // slot, a variable, whichever test holds, and the later reads here are of
  // variables and constants, which leave no map number pending either.
  g_VariableStore.oneShotMapNumber = -1;
  BranchResultOf(interpreter, command) = kNoBranchCase;
  interpreter.line = cache[holding];
}

template <std::int32_t kOperator>
constexpr InlineForm ConditionForm() {
  return {FastConditionCode(kOperator), &RunOneTestCondition<kOperator>};
}

template <std::int32_t kAssignment, std::int32_t kCalculation>
constexpr InlineForm VariableOperationForm() {
  return {FastVariableOperationCode(kAssignment, kCalculation),
          &RunFixedVariableOperation<kAssignment, kCalculation>};
}

template <std::size_t... kOperators>
constexpr auto ConditionForms(std::index_sequence<kOperators...>) {
  return std::array<InlineForm, sizeof...(kOperators)>{
      ConditionForm<static_cast<std::int32_t>(kOperators)>()...};
}

constexpr auto kForms = [] {
  std::array<InlineForm, 64> forms{};
  std::size_t count = 0;
  for (const InlineForm form : {
           InlineForm{CmdSkipComments, &RunCachedJumpForm},
           InlineForm{CmdFastLoopSkip, &RunCachedJumpForm},
           InlineForm{CmdFastLoopEnd, &RunCachedJumpForm},
           InlineForm{CmdFastLoopBreak, &RunFastLoopBreak},
           InlineForm{CmdFastLoopContinue, &RunFastLoopContinue},
           InlineForm{CmdFastCountedLoopEnd, &RunCountedLoopEndForm},
           InlineForm{CmdFastCaseLabel, &RunFastCaseLabel},
           InlineForm{CmdFastConditionOfTests, &RunConditionOfTests},
           InlineForm{CmdFastLoopStart, &RunFastLoopStart},
           InlineForm{CmdFastLoopCount, &RunFastLoopCount},
           InlineForm{CmdFastLoopCountRead, &RunFastLoopCountRead},
           InlineForm{CmdFastJump, &RunCachedJump},
           InlineForm{CmdFastBranchEnd, &RunFastBranchEnd},
           InlineForm{CmdFastDbOperation, &RunFastDbOperationForm<0>},
           InlineForm{CmdFastDbOperation + 1, &RunFastDbOperationForm<1>},
           InlineForm{CmdFastVariableOperationAny, &RunAnyVariableOperation},
           InlineForm{CmdFastVariableOperationRange, &RunRangeVariableOperation},
           VariableOperationForm<0, 0>(),
           VariableOperationForm<0, 1>(),
           VariableOperationForm<0, 2>(),
           VariableOperationForm<1, 0>(),
           VariableOperationForm<1, 1>(),
           VariableOperationForm<1, 2>(),
           VariableOperationForm<2, 0>(),
           VariableOperationForm<2, 1>(),
           VariableOperationForm<2, 2>(),
           VariableOperationForm<3, 0>(),
           VariableOperationForm<3, 1>(),
           VariableOperationForm<3, 2>(),
           VariableOperationForm<4, 0>(),
           VariableOperationForm<4, 1>(),
       }) {
    forms[count++] = form;
  }
  for (const InlineForm form : ConditionForms(std::make_index_sequence<kFastConditionOperators>())) {
    forms[count++] = form;
  }
  return std::pair{forms, count};
}();

// Every form has a routine, and every routine a form.
static_assert([] {
  if (kForms.second != inline_form_table::kCodeCount) return false;
  for (std::size_t i = 0; i < inline_form_table::kCodeCount; ++i) {
    bool found = false;
    for (std::size_t j = 0; j < kForms.second; ++j)
      found = found || kForms.first[j].code == inline_form_table::kCodes[i];
    if (!found) return false;
  }
  return true;
}());

}  // namespace

constexpr std::array<InlineForm, inline_form_table::kSlots> kInlineForms = [] {
  std::array<InlineForm, inline_form_table::kSlots> table{};
  for (std::size_t i = 0; i < kForms.second; ++i)
    table[InlineFormSlot(kForms.first[i].code)] = kForms.first[i];
  return table;
}();

namespace {

// The routine of a number that names no form: nothing runs, as for a code of
// no form.
void RunNoForm(EventInterpreter&, const EventCommand&) {}

}  // namespace

constexpr std::array<InlineFormRunner, kNumberedForms> kNumberedFormRunners = [] {
  std::array<InlineFormRunner, kNumberedForms> runners{};
  runners[0] = &RunNoForm;
  for (std::size_t slot = 0; slot < inline_form_table::kSlots; ++slot) {
    // A slot of no form holds code 0.
    const InlineForm& form = kInlineForms[slot];
    runners[FormNumberOfSlot(slot)] = form.code != 0 ? form.run : &RunNoForm;
  }
  return runners;
}();

std::uint16_t FormNumberOf(const EventCommand& command) {
  const std::int32_t code = command.code();
  if (code < kFirstInlineCode) return 0;
  // A variable operation on slots the narrow pass finds runs as that pass
  // does, with the kinds known: inline in the dispatcher, where its other
  // form would cost a call through the table and more loads to find its
  // slots through their references.
  if (IsFastVariableOperationCode(code) || code == CmdFastVariableOperationAny) {
    if (const std::uint16_t kinded = KindedFormNumberOf(command); kinded != 0) return kinded;
  }
  // A condition of one test on such slots runs inline too, and reads its
  // operands from its words rather than through the pointers' block.
  if (IsFastConditionCode(code)) {
    if (const std::uint16_t kinded = KindedConditionFormNumberOf(command); kinded != 0) return kinded;
  }
  if (code == CmdFastVariableOperationAny) return kAnyVariableFormNumber;
  if (code == CmdFastVariableOperationRange) return kRangeVariableFormNumber;
  if (code == CmdSkipComments || code == CmdFastLoopSkip) return kCachedJumpFormNumber;
  const std::size_t slot = InlineFormSlot(code);
  return kInlineForms[slot].code == code ? FormNumberOfSlot(slot) : 0;
}

void NumberForms(CommandList& list) {
  for (EventCommand& command : list) command.SetForm(FormNumberOf(command));
}
