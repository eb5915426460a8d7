#pragma once
// Where a jump to a label goes, and what it does to the loop stacks on the
// way. The plain jump plans its way when it runs, over the whole list up to
// its label, and the pre-compiler plans it once: the scan is inline and
// allocates nothing for the loops it passes, as scripts jump in their loops.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/flow/jump_plan_cache.h"

namespace jump_plan {

// The markers of the loops open at the scanned line, innermost last; the
// usual few nesting levels are kept without a heap block.
class OpenLoops {
 public:
  bool empty() const { return count_ == 0; }
  std::int32_t back() const { return count_ <= kInline ? inline_[count_ - 1] : more_.back(); }
  void push(std::int32_t marker) {
    if (count_ < kInline) {
      inline_[count_] = marker;
    } else {
      more_.push_back(marker);
    }
    ++count_;
  }
  void pop() {
    if (count_ > kInline) more_.pop_back();
    --count_;
  }

 private:
  static constexpr std::size_t kInline = 16;
  std::array<std::int32_t, kInline> inline_{};
  std::vector<std::int32_t> more_;
  std::size_t count_ = 0;
};

enum class Mark { kNone, kLoopStart, kLoopEnd, kLabel };

// What the scan sees in a command, and the loop marker of a loop start.
inline Mark MarkOf(const EventCommand& command, std::int32_t& marker) {
  switch (command.code()) {
    case CmdLoopStart:
    case CmdFastLoopStart:
      marker = command.indent * 10 + 1;
      return Mark::kLoopStart;
    case CmdLoopCount:
    case CmdFastLoopSkip:
    case CmdFastLoopCount:
    case CmdFastLoopCountRead:
      marker = command.indent * 10;
      return Mark::kLoopStart;
    case CmdLoopEnd:
    case CmdFastLoopEnd:
    case CmdFastCountedLoopEnd:
      return Mark::kLoopEnd;
    case CmdLabel:
      return Mark::kLabel;
    default:
      return Mark::kNone;
  }
}

}  // namespace jump_plan

// Where a jump to a label goes (JumpPlan): the earliest label of the whole
// list whose text `labelMatches` wins. One pass over the list tracking the
// loops open at each line. Before the
// jump, loops are tracked from the start; between a found label and the
// jump, each loop boundary crossed backward becomes an operation at the
// front; after the jump, each one crossed forward one at the back.
template <typename LabelMatches>
JumpPlan PlanJump(const CommandList& list, std::int32_t jumpLine, LabelMatches&& labelMatches) {
  using jump_plan::Mark;
  enum class Scan { kBeforeJump, kAfterLabel, kAfterJump };
  JumpPlan plan;
  jump_plan::OpenLoops open;
  Scan scan = Scan::kBeforeJump;
  // The list is not changed by the matcher: its bounds are read once.
  const EventCommand* const commands = list.data();
  const std::size_t size = list.size();
  for (std::size_t at = 0; at < size; ++at) {
    const EventCommand& command = commands[at];
    const auto line = static_cast<std::int32_t>(at);
    std::int32_t marker = 0;
    const Mark mark = jump_plan::MarkOf(command, marker);
    if (line == jumpLine) {
      if (scan == Scan::kAfterLabel) break;
      scan = Scan::kAfterJump;
      continue;
    }
    if (mark == Mark::kNone) continue;
    if (scan == Scan::kBeforeJump) {
      if (mark == Mark::kLoopStart) {
        open.push(marker);
      } else if (mark == Mark::kLoopEnd) {
        if (!open.empty()) open.pop();
      } else if (labelMatches(StringAt(command, 0))) {
        plan.target = line;
        scan = Scan::kAfterLabel;
      }
    } else if (scan == Scan::kAfterLabel) {
      // Gathered in scan order; the way back runs them the other way round.
      if (mark == Mark::kLoopStart) {
        open.push(marker);
        plan.operations.push_back(kLeaveLoop);
      } else if (mark == Mark::kLoopEnd && !open.empty()) {
        plan.operations.push_back(open.back());
        open.pop();
      }
    } else {
      if (mark == Mark::kLoopStart) {
        open.push(marker);
        plan.operations.push_back(marker);
      } else if (mark == Mark::kLoopEnd) {
        if (!open.empty()) {
          open.pop();
          plan.operations.push_back(kLeaveLoop);
        }
      } else if (labelMatches(StringAt(command, 0))) {
        plan.target = line;
        break;
      }
    }
  }
  if (scan == Scan::kAfterLabel) std::reverse(plan.operations.begin(), plan.operations.end());
  return plan;
}
