#pragma once
// What the switch references share of the interpreter's flow: a list's
// line, the branch result of each indent, the loop stacks with their
// searches for a loop's start and end, the labels' skips to the next line
// of their indent, and the search of the list for a jump's label (once per
// jump and frame, as the interpreter keeps a plain jump's way). A record
// type has `code` and `indent`.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "game/data/commands/command_codes.h"

namespace switch_reference {

inline constexpr std::int32_t kNoCase = -100;
inline constexpr std::int32_t kEndlessLoop = 2000000000;

template <typename Record>
struct FlowFrame {
  explicit FlowFrame(const std::vector<Record>& commands) : list(commands) {}

  const std::vector<Record>& list;
  std::int32_t line = -1;
  std::int32_t branch[256] = {};
  std::vector<std::int32_t> loopIndents;
  std::vector<std::int32_t> loopCounts;
  std::vector<std::pair<std::int32_t, std::int32_t>> jumps;

  std::int32_t& ResultOf(const Record& r) { return branch[static_cast<std::uint8_t>(r.indent)]; }

  // A case label enters its body on its number, else skips it.
  void CaseLabel(const Record& r, std::int32_t number) {
    std::int32_t& result = ResultOf(r);
    if (result == number) {
      result = kNoCase;
      return;
    }
    while (line + 1 < static_cast<std::int32_t>(list.size()) - 1 &&
           list[static_cast<std::size_t>(line + 1)].indent != r.indent) {
      ++line;
    }
  }
  void Push(std::int32_t indent, std::int32_t passesLeft) {
    loopIndents.push_back(indent);
    loopCounts.push_back(passesLeft);
  }
  void PushCounted(std::int32_t indent, std::int32_t count) {
    Push(indent, std::max(count, std::numeric_limits<std::int32_t>::min() + 1) - 1);
  }
  void Pop() {
    if (loopIndents.empty()) return;
    loopIndents.pop_back();
    loopCounts.pop_back();
  }
  void MoveBack(std::int32_t indent) {
    do {
      --line;
    } while (line > 0 && list[static_cast<std::size_t>(line)].indent != indent);
  }
  void LoopEnd(std::int32_t indent) {
    if (loopCounts.empty()) return;
    if (loopCounts.back() <= 0) {
      Pop();
    } else {
      --loopCounts.back();
      MoveBack(indent);
    }
  }
  void LoopContinue() {
    if (loopCounts.empty() || loopCounts.back() > 0) {
      if (!loopIndents.empty()) {
        --loopCounts.back();
        MoveBack(loopIndents.back());
      }
    } else {
      SkipToLoopEnd();
    }
  }
  // Runs a command of the flow that reads no operand but a loop's count
  // (read by `readCount`, twice, as the interpreter reads it); false for any
  // other command.
  template <typename ReadCount>
  bool RunFlowCommand(const Record& r, std::int32_t caseNumber, ReadCount readCount) {
    switch (r.code) {
      case CmdCaseLabel:
        CaseLabel(r, caseNumber);
        return true;
      case CmdBranchEnd:
        ResultOf(r) = kNoCase;
        return true;
      case CmdLoopStart:
        Push(r.indent, kEndlessLoop);
        return true;
      case CmdLoopCount:
        PushCounted(r.indent, readCount());
        if (readCount() <= 0) SkipToLoopEnd();
        return true;
      case CmdLoopEnd:
        LoopEnd(r.indent);
        return true;
      case CmdLoopBreak:
        SkipToLoopEnd();
        return true;
      case CmdLoopContinue:
        LoopContinue();
        return true;
      default:
        return false;
    }
  }
  // A jump's label line, searched for in the list on the jump's first run
  // and kept for the rest of the frame.
  template <typename IsLabel>
  void Jump(IsLabel isLabel) {
    for (const auto& [from, to] : jumps) {
      if (from == line) {
        line = to;
        return;
      }
    }
    for (std::size_t at = 0; at < list.size(); ++at) {
      if (list[at].code == CmdLabel && isLabel(list[at])) {
        jumps.emplace_back(line, static_cast<std::int32_t>(at));
        line = static_cast<std::int32_t>(at);
        return;
      }
    }
  }
  void SkipToLoopEnd() {
    if (loopIndents.empty()) return;
    for (auto at = static_cast<std::size_t>(line) + 1; at < list.size(); ++at) {
      if (list[at].code == CmdLoopEnd && list[at].indent == loopIndents.back()) {
        line = static_cast<std::int32_t>(at);
        Pop();
        return;
      }
    }
  }
};

}  // namespace switch_reference
