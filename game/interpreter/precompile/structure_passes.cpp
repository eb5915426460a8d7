// Passes 1-3 of the pre-compiler: comment runs and the lines of loops.

#include <cstddef>
#include <vector>

#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/precompile/precompile_passes.h"
#include "game/interpreter/variables/fast_variable_slots.h"

namespace {

constexpr std::int32_t kNone = -1;

bool IsCommentLine(std::int32_t code, bool testPlay) {
  if (code == CmdComment || code == CmdSkipComments) return true;
  return !testPlay && (code == CmdDebugText || code == CmdClearDebugText);
}

bool IsEndlessLoopStart(std::int32_t code) { return code == CmdLoopStart || code == CmdFastLoopStart; }

bool IsLoopCount(std::int32_t code) {
  return code == CmdLoopCount || code == CmdFastLoopSkip || code == CmdFastLoopCount ||
         code == CmdFastLoopCountRead;
}

bool IsLoopOpening(std::int32_t code) { return IsEndlessLoopStart(code) || IsLoopCount(code); }

// The form of a counted loop, by its count operand: a constant (every
// operand below the first variable ID, a missing one reading as 0) is known
// now; 0 skips the body without touching the stacks.
std::int32_t LoopCountForm(const EventCommand& command) {
  const std::int32_t operand = ArgAt(command, 1);
  if (operand >= fast_slots::kFirstVariableId) return CmdFastLoopCountRead;
  return operand == 0 ? CmdFastLoopSkip : CmdFastLoopCount;
}

// A stack of lines whose bottom entry stands for "outside every loop".
class LineStack {
 public:
  void Push(std::int32_t line) { lines_.push_back(line); }
  std::int32_t Top() const { return lines_.back(); }
  // The top line, removed; kNone (and nothing removed) outside every loop.
  std::int32_t Pop() {
    const std::int32_t top = lines_.back();
    if (lines_.size() > 1) lines_.pop_back();
    return top;
  }

 private:
  std::vector<std::int32_t> lines_{kNone};
};

void Rewrite(EventCommand& command, std::int32_t code, std::vector<std::int32_t> cache) {
  command.args[0] = code;
  command.cache = std::move(cache);
}

// The loop ends that the dispatcher runs as such. The other codes from
// 498000 to 498999 (damaged data) do nothing when run, yet the plain loop
// commands take them for loop ends when they search ahead.
bool IsRunLoopEnd(std::int32_t code) {
  return code == CmdLoopEnd || code == CmdFastLoopEnd || code == CmdFastCountedLoopEnd;
}

}  // namespace

bool HasWholeLoops(const CommandList& list) {
  // The indents of the loops open at the line; each deeper than the last.
  std::vector<std::int8_t> open;
  for (const EventCommand& command : list) {
    const std::int32_t code = command.code();
    if (IsLoopEndCode(code) && !IsRunLoopEnd(code)) return false;
    if (!open.empty() && command.indent <= open.back()) {
      // The first line that leaves a loop's body must be its end.
      if (!IsLoopEndCode(code) || command.indent != open.back()) return false;
      open.pop_back();
      continue;
    }
    if (IsLoopEndCode(code)) return false;
    if (IsLoopOpening(code)) open.push_back(command.indent);
  }
  return open.empty();
}

void MarkCommentRuns(CommandList& list, bool testPlay) {
  std::size_t first = 0;
  for (std::size_t line = 0; line <= list.size(); ++line) {
    if (line < list.size() && IsCommentLine(list[line].code(), testPlay)) continue;
    if (line - first >= 2) Rewrite(list[first], CmdSkipComments, {static_cast<std::int32_t>(line - 1)});
    first = line + 1;
  }
}

void LinkLoopContinues(CommandList& list) {
  LineStack starts;
  for (std::size_t line = 0; line < list.size(); ++line) {
    EventCommand& command = list[line];
    const std::int32_t code = command.code();
    if (IsLoopOpening(code)) {
      starts.Push(static_cast<std::int32_t>(line));
    } else if (IsLoopEndCode(code)) {
      starts.Pop();
    } else if (code == CmdLoopContinue && starts.Top() != kNone) {
      Rewrite(command, CmdFastLoopContinue, {starts.Top(), 0});
    }
  }
}

void LinkLoopEnds(CommandList& list) {
  LineStack ends;
  for (std::size_t at = list.size(); at-- > 0;) {
    EventCommand& command = list[at];
    const auto line = static_cast<std::int32_t>(at);
    const std::int32_t code = command.code();
    if (IsLoopEndCode(code)) {
      ends.Push(line);
    } else if (IsEndlessLoopStart(code)) {
      const std::int32_t end = ends.Pop();
      if (end == kNone) continue;
      Rewrite(command, CmdFastLoopStart, {});
      Rewrite(list[static_cast<std::size_t>(end)], CmdFastLoopEnd, {line});
    } else if (code == CmdLoopBreak && ends.Top() != kNone) {
      Rewrite(command, CmdFastLoopBreak, {ends.Top()});
    } else if (IsLoopCount(code)) {
      const std::int32_t end = ends.Pop();
      if (end == kNone) continue;
      Rewrite(command, LoopCountForm(command), {end});
      Rewrite(list[static_cast<std::size_t>(end)], CmdFastCountedLoopEnd, {line});
    } else if (code == CmdFastLoopContinue) {
      if (ends.Top() != kNone && command.cache.size() == 2) {
        command.cache[1] = ends.Top();
      } else {
        Rewrite(command, CmdLoopContinue, {});
      }
    }
  }
}

std::int32_t NextLineOfSameIndent(const CommandList& list, std::size_t line) {
  const auto last = static_cast<std::int32_t>(list.size()) - 1;
  auto next = static_cast<std::int32_t>(line) + 1;
  while (next < last && list[static_cast<std::size_t>(next)].indent != list[line].indent) ++next;
  return next;
}
