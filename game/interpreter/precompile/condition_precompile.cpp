// Pass 4 for number conditions: the operands resolved, the lines of the case
// labels and of the else label (or branch end) found ahead.

#include <cstddef>
#include <optional>
#include <vector>

#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/precompile/precompile_passes.h"

namespace {

// The highest left-operand ID a test may name (below the database cells of
// the variable operation's own range).
constexpr std::int32_t kLeftIdLimit = 1100000000;
constexpr std::int32_t kFirstVariableId = 1000000;
constexpr std::int32_t kLabelEndsCaseBody = 2;

struct BranchLines {
  std::vector<std::int32_t> labels;  // case and else labels
  std::int32_t end = -1;
};

// The labels of the branch the condition at `line` opens, stepping over the
// commands of its indent; none when the branch is not one that the plain
// run walks from label to label: the branch end is missing, the list leaves
// the branch's indent first, or a line of the branch's indent other than a
// label stands right after the condition or between its labels (damaged
// data; the plain run would carry out those lines).
std::optional<BranchLines> FindBranchLines(const CommandList& list, std::size_t line) {
  const std::int8_t indent = list[line].indent;
  BranchLines lines;
  if (line + 1 < list.size() && list[line + 1].indent != indent) return std::nullopt;
  for (std::size_t at = line + 1; at < list.size(); ++at) {
    const EventCommand& command = list[at];
    if (command.indent < indent) return std::nullopt;
    if (command.indent != indent) continue;
    const auto here = static_cast<std::int32_t>(at);
    const std::int32_t code = command.code();
    if (code == CmdCaseLabel || code == CmdElseLabel || code == CmdFastCaseLabel) {
      // A label that a finished case body would enter cannot end the body.
      if (ArgAt(command, 1) == kNoBranchCase) return std::nullopt;
      lines.labels.push_back(here);
    } else if (code == CmdBranchEnd) {
      lines.end = here;
      return lines;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The line that the plain run enters for the branch result `result`: the
// first label of that number, the branch end when none has it.
std::int32_t LabelLineFor(const CommandList& list, const BranchLines& branch, std::int32_t result) {
  for (const std::int32_t label : branch.labels) {
    if (ArgAt(list[static_cast<std::size_t>(label)], 1) == result) return label;
  }
  return branch.end;
}

// pointers[2i] the left operand, pointers[2i + 1] the right one.
bool ResolveTests(const EventCommand& command, std::int32_t tests, std::int32_t position,
                  std::vector<CachedPointer>& pointers) {
  for (std::int32_t i = 0; i < tests; ++i) {
    const auto left = static_cast<std::size_t>(2 + 3 * i);
    if (ArgAt(command, left) >= kLeftIdLimit) return false;
    CachedPointer leftPointer;
    if (!ResolveSlot(command, left, position, leftPointer)) return false;
    CachedPointer rightPointer;
    const bool rightIsConstant =
        (ArgAt(command, left + 2) & kRightIsConstant) != 0 || ArgAt(command, left + 1) < kFirstVariableId;
    if (rightIsConstant) {
      // Read on every run: the value is kept beside the argument's index.
      rightPointer = CachedPointer::Constant(static_cast<std::int32_t>(left + 1), ArgAt(command, left + 1));
    } else if (!ResolveSlot(command, left + 1, position, rightPointer)) {
      return false;
    }
    pointers.push_back(leftPointer);
    pointers.push_back(rightPointer);
  }
  return true;
}

// The condition runs plain. Its labels may still hold the [2, branch end]
// cache of an earlier run that could rewrite it (an operand that has gone
// since): after a plain condition that would skip every case, so they are
// made plain again, and the rest of this pass gives them the plain labels'
// cache.
void LeavePlain(CommandList& list, std::size_t line, const std::optional<BranchLines>& branch) {
  EventCommand& command = list[line];
  command.args[0] = CmdConditionNumber;
  command.cache.clear();
  command.pointers.clear();
  if (!branch) return;
  for (const std::int32_t label : branch->labels) {
    EventCommand& labelCommand = list[static_cast<std::size_t>(label)];
    labelCommand.cache.clear();
    if (labelCommand.code() == CmdFastCaseLabel) labelCommand.args[0] = CmdElseLabel;
  }
}

}  // namespace

void PrecompileNumberCondition(CommandList& list, std::size_t line, std::int32_t position) {
  EventCommand& command = list[line];
  const std::int32_t tests = ArgAt(command, 1) & kMaxConditionTests;
  std::vector<CachedPointer> pointers;
  const std::optional<BranchLines> branch = FindBranchLines(list, line);
  if (tests == 0 || !branch || !ResolveTests(command, tests, position, pointers)) {
    LeavePlain(list, line, branch);
    return;
  }
  std::vector<std::int32_t> cache(ConditionElseLineIndex(tests) + 1, 0);
  cache[0] = 1;
  cache[1] = tests;
  for (std::int32_t k = 0; k < tests; ++k) {
    cache[ConditionOperatorIndex(k)] = ArgAt(command, static_cast<std::size_t>(4 + 3 * k)) & 15;
    // Test k holding gives the plain result k + 1; a test without a label of
    // its number ends the branch, as its plain result would enter no label.
    cache[ConditionCaseLineIndex(tests, k)] = LabelLineFor(list, *branch, k + 1);
  }
  // No test holding gives the plain result 0.
  cache[ConditionElseLineIndex(tests)] = LabelLineFor(list, *branch, 0);
  // Reached at the end of an earlier case body, a label goes to the branch end.
  for (const std::int32_t label : branch->labels) {
    EventCommand& labelCommand = list[static_cast<std::size_t>(label)];
    labelCommand.cache = {kLabelEndsCaseBody, branch->end};
    if (labelCommand.code() == CmdFastCaseLabel) labelCommand.args[0] = CmdElseLabel;
  }
  command.cache = std::move(cache);
  command.pointers = std::move(pointers);
  const std::int32_t firstOperator = CacheAt(command, ConditionOperatorIndex(0));
  command.args[0] = tests == 1 && firstOperator < kFastConditionOperators ? FastConditionCode(firstOperator)
                                                                          : CmdFastConditionOfTests;
}
