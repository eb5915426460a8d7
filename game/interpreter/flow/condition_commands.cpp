// Conditions and their labels. A condition stores its result, the case to
// enter (0: none held), as the branch result of its indent; each label of
// the branch enters its body when the result is its number and skips to the
// next label or the branch end otherwise. Entering a case sets the result to
// kNoBranchCase, so the later labels of the branch all skip.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/shell/text/find_in_text.h"

namespace {

// Cache of a pre-compiled label: [2, branch end] when it closes an earlier
// case body, [1, next label] otherwise.
constexpr std::int32_t kLabelEndsCaseBody = 2;

std::int32_t TestCount(const EventCommand& command) { return ArgAt(command, 1) & kMaxConditionTests; }

[[gnu::always_inline]] inline std::int32_t PlainNumberResult(EventInterpreter& interpreter,
                                                             const EventCommand& command) {
  const std::int32_t tests = TestCount(command);
  // A command with all its tests' words (as the readers give it) is read
  // straight from its words.
  if (command.args.size() >= static_cast<std::size_t>(2 + 3 * tests)) {
    const std::int32_t* words = command.args.data() + 2;
    for (std::int32_t i = 0; i < tests; ++i, words += 3) {
      const std::int32_t left = ReadVarRelative(interpreter, words[0]);
      const std::int32_t right =
          (words[2] & kRightIsConstant) != 0 ? words[1] : ReadVarRelative(interpreter, words[1]);
      if (CompareByOperator(words[2] & 15, left, right)) return i + 1;
    }
    return 0;
  }
  for (std::int32_t i = 0; i < tests; ++i) {
    const auto base = static_cast<std::size_t>(2 + 3 * i);
    const std::int32_t left = ReadVarRelative(interpreter, ArgAt(command, base));
    const std::int32_t operatorWord = ArgAt(command, base + 2);
    const std::int32_t rightArg = ArgAt(command, base + 1);
    const std::int32_t right =
        (operatorWord & kRightIsConstant) != 0 ? rightArg : ReadVarRelative(interpreter, rightArg);
    if (CompareByOperator(operatorWord & 15, left, right)) return i + 1;
  }
  return 0;
}

std::string ExpandForInterpreter(const EventInterpreter& interpreter, std::string text) {
  return ExpandTextEscapes(std::move(text), interpreter.mapEvent, interpreter.commonEvent,
                           interpreter.startMap);
}

bool CompareTexts(std::int32_t op, const std::string& left, const std::string& right) {
  switch (op) {
    case 0:
      return left == right;
    case 1:
      return left != right;
    case 2:
      return FindInText(left, right, 0) >= 0;
    case 3:
      return FindInText(left, right, 0) == 0;
    default:
      return false;
  }
}

// The value a pre-compiled test reads through pointer `index`: from its
// slot, or, when the slot is gone (its set shrunk by a load, its data
// removed), by the ID in the argument the pointer was resolved from. Either
// way the one-shot map number is left as the plain read of that ID leaves
// it; a constant leaves it alone.
[[gnu::always_inline]] inline std::int32_t CachedTestValue(EventInterpreter& interpreter, const EventCommand& command,
                                                            std::size_t index) {
  const CachedPointer* pointer = index < command.pointers.size() ? &command.pointers[index] : nullptr;
  if (pointer != nullptr && pointer->kind == CachedPointer::Kind::kSlot) {
    const std::int32_t id = ArgAt(command, 2 + 3 * (index / 2) + index % 2);
    if (const std::int32_t* slot = pointer->slot.get()) {
      LeaveMapNumberAsReadOf(interpreter, id);
      return *slot;
    }
    return interpreter.GetVarRelative(id);
  }
  return CachedValueAt(command, index);
}

}  // namespace

void RunCachedNumberCondition(EventInterpreter& interpreter, const EventCommand& command) {
  BranchResultOf(interpreter, command) = kNoBranchCase;
  const std::int32_t tests = std::min(CacheAt(command, 1), kMaxConditionTests);
  for (std::int32_t k = 0; k < tests; ++k) {
    const auto test = static_cast<std::size_t>(k);
    // Left before right, as the plain form reads them: a fallback read may
    // have effects, and the order of a call's arguments is not fixed.
    const std::int32_t left = CachedTestValue(interpreter, command, 2 * test);
    const std::int32_t right = CachedTestValue(interpreter, command, 2 * test + 1);
    if (CompareByOperator(CacheAt(command, ConditionOperatorIndex(k)), left, right)) {
      interpreter.line = CacheAt(command, ConditionCaseLineIndex(tests, k));
      return;
    }
  }
  interpreter.line = CacheAt(command, ConditionElseLineIndex(tests));
}

namespace {

// Inline in the plain handler, so that a plain condition makes no call. A
// cached condition reaches the handler only when it is damaged: the
// pre-compiler gives every cached one an inline form.
[[gnu::always_inline]] inline void RunNumberConditionInline(EventInterpreter& interpreter,
                                                            const EventCommand& command) {
  if (command.cache.empty()) [[likely]] {
    BranchResultOf(interpreter, command) = PlainNumberResult(interpreter, command);
  } else {
    RunCachedNumberCondition(interpreter, command);
  }
}

}  // namespace

void RunNumberCondition(EventInterpreter& interpreter, const EventCommand& command) {
  RunNumberConditionInline(interpreter, command);
}

CommandResult ExecConditionNumber(EventInterpreter& interpreter) {
  RunNumberConditionInline(interpreter, *interpreter.current);
  return CommandResult::Next;
}

// Test i: the word args[2 + i] names the left string variable (low 24 bits),
// where the right side comes from (bits 24-27: 0 strings[i], else the string
// variable args[2 + n + i]) and the operator (bits 28-31).
CommandResult ExecConditionString(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  const std::int32_t tests = TestCount(command);
  std::int32_t result = 0;
  for (std::int32_t i = 0; i < tests && result == 0; ++i) {
    const auto word = static_cast<std::uint32_t>(ArgAt(command, static_cast<std::size_t>(2 + i)));
    // Both sides are read in place; only an expansion makes a text. (Reading
    // and expanding the right side stores no string.)
    std::string leftCopy;
    const std::string& left =
        interpreter.ReadStringVarRelative(static_cast<std::int32_t>(word & 0xFFFFFFu), leftCopy);
    std::string rightCopy;
    const std::string& rightSource =
        ((word >> 24) & 15u) == 0
            ? StringAt(command, static_cast<std::size_t>(i))
            : interpreter.ReadStringVarRelative(ArgAt(command, static_cast<std::size_t>(2 + tests + i)), rightCopy);
    const std::string& right =
        MayHoldTextEscapes(rightSource) ? rightCopy = ExpandForInterpreter(interpreter, rightSource) : rightSource;
    if (CompareTexts(static_cast<std::int32_t>(word >> 28), left, right)) result = i + 1;
  }
  BranchResultOf(interpreter, command) = result;
  return CommandResult::Next;
}

CommandResult ExecCaseLabel(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  std::int32_t& result = BranchResultOf(interpreter, command);
  const bool endsCaseBody = !command.cache.empty() && CacheAt(command, 0) == kLabelEndsCaseBody;
  // After an entered case no later label of the branch enters: straight to
  // the branch end. A label reached otherwise (a jump into a case body
  // while the branch's result is still to be taken) compares as a plain one.
  if (endsCaseBody && result == kNoBranchCase) {
    interpreter.line = CacheAt(command, 1) - 1;
  } else if (result == ArgAt(command, 1)) {
    result = kNoBranchCase;
  } else if (!command.cache.empty() && !endsCaseBody) {
    interpreter.line = CacheAt(command, 1) - 1;
  } else {
    SkipToNextSameIndent(interpreter);
  }
  return CommandResult::Next;
}

CommandResult ExecCaseLabelPlain(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  std::int32_t& result = BranchResultOf(interpreter, command);
  if (result == ArgAt(command, 1)) {
    result = kNoBranchCase;
  } else {
    SkipToNextSameIndent(interpreter);
  }
  return CommandResult::Next;
}

CommandResult ExecBranchEnd(EventInterpreter& interpreter) {
  BranchResultOf(interpreter, *interpreter.current) = kNoBranchCase;
  return CommandResult::Next;
}
