// Pass 4 of the pre-compiler: labels, jumps, debug texts, and the commands
// whose operands are resolved ahead (conditions, variable and database
// operations).

#include <cstddef>
#include <string>
#include <vector>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/flow/jump_plan.h"
#include "game/interpreter/precompile/precompile_passes.h"

namespace {

constexpr std::int32_t kLabelGoesOn = 1;
// What an endless loop entered by a jump gets, and a counted one.
constexpr std::int32_t kJumpEndlessCount = kEndlessLoopCount;
constexpr std::int32_t kJumpCountedCount = 0;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The one-test inline forms of a condition, except that of operator 6, and
// the form of several tests go back to code 111 so that they are rewritten
// again with fresh references; so do the variable operation's inline forms,
// and the jumps, which are planned again.
void TurnBackInlineForms(EventCommand& command) {
  const std::int32_t code = command.code();
  if (code == CmdFastJump) command.args[0] = CmdJumpToLabel;
  if ((IsFastConditionCode(code) && code != FastConditionCode(6)) || code == CmdFastConditionOfTests) {
    command.args[0] = CmdConditionNumber;
  }
  if (IsFastVariableOperationCode(code) || code == CmdFastVariableOperationAny ||
      code == CmdFastVariableOperationRange) {
    command.args[0] = CmdVariableOperation;
  }
}

// A jump is searched here only when expansion leaves its text and every
// label text the search compares as they are: the plain jump compares the
// expanded texts, and an escape's value is known only when the jump runs.
// (A backslash anywhere in the jump's text, also as the second byte of a
// double-byte character, keeps it plain.)
void PrecompileJump(CommandList& list, std::size_t line) {
  EventCommand& command = list[line];
  const std::string& target = StringAt(command, 0);
  if (target.find('\\') != std::string::npos || HasTextEscapes(target)) return;
  bool labelWithEscapes = false;
  const JumpPlan plan = PlanJump(list, static_cast<std::int32_t>(line), [&](const std::string& label) {
    if (HasTextEscapes(label)) {
      labelWithEscapes = true;
      return false;
    }
    return label == target;
  });
  if (plan.target < 0 || labelWithEscapes) return;
  std::vector<std::int32_t> cache{1, plan.target, static_cast<std::int32_t>(plan.operations.size())};
  for (const std::int32_t operation : plan.operations) {
    if (operation == kLeaveLoop) {
      cache.insert(cache.end(), {-1, -1});
    } else {
      cache.insert(cache.end(), {operation / 10, operation % 10 == 1 ? kJumpEndlessCount : kJumpCountedCount});
    }
  }
  command.cache = std::move(cache);
  command.args[0] = CmdFastJump;
}

}  // namespace

bool RunMainPass(CommandList& list, std::int32_t position, bool testPlay) {
  // A condition finds its branch end ahead of it by the plain code: a list
  // pre-compiled before has its branch ends turned back first.
  for (EventCommand& command : list) {
    if (command.code() == CmdFastBranchEnd) command.args[0] = CmdBranchEnd;
  }
  for (std::size_t line = 0; line < list.size(); ++line) {
    EventCommand& command = list[line];
    TurnBackInlineForms(command);
    switch (command.code()) {
      case CmdCaseLabel:
        if (command.cache.empty()) command.cache = {kLabelGoesOn, NextLineOfSameIndent(list, line)};
        break;
      case CmdElseLabel:
        if (command.cache.empty()) {
          command.cache = {kLabelGoesOn, NextLineOfSameIndent(list, line)};
          command.args[0] = CmdFastCaseLabel;
        }
        break;
      case CmdJumpToLabel:
        PrecompileJump(list, line);
        break;
      case CmdBranchEnd:
        // Its conditions lie before it and are done.
        command.args[0] = CmdFastBranchEnd;
        break;
      case CmdDebugText: {
        const std::string& text = StringAt(command, 0);
        if (testPlay && StartsWith(text, "ValWatch:")) return false;
        if (!testPlay && !text.empty() && !StartsWith(text, "MessageBox:")) command.args[0] = CmdComment;
        break;
      }
      case CmdConditionNumber:
        PrecompileNumberCondition(list, line, position);
        break;
      case CmdVariableOperation:
        PrecompileVariableOperation(command, position);
        break;
      case CmdDbOperation:
        PrecompileDbOperation(command, position);
        break;
      default:
        break;
    }
  }
  return true;
}
