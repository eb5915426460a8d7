// Jumps to labels. The earliest label of the whole list whose text matches
// wins, before or after the jump. The loops between the jump and its label
// are entered or left on the way: a loop left loses its stack entries, an
// endless loop entered gets a full count and a counted one a count of 0 (the
// rest of its body runs once).

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow_support.h"

namespace {

std::optional<std::int32_t> LoopMarker(const EventCommand& command) {
  const std::int32_t code = command.code();
  if (code == CmdLoopStart) return command.indent * 10 + 1;
  if (code == CmdLoopCount || code == CmdFastLoopSkip) return command.indent * 10;
  return std::nullopt;
}

bool IsScanLoopEnd(std::int32_t code) {
  return code == CmdLoopEnd || code == CmdFastLoopEnd || code == CmdFastCountedLoopEnd;
}

std::string Expanded(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap);
}

// Every escape starts with one of these bytes; a text without them expands
// to itself. A jump compares each label of its list with its target, and
// most labels are plain names: they are compared without an expansion.
bool MayHoldEscapes(const std::string& text) { return text.find_first_of("\r<\\") != std::string::npos; }

}  // namespace

// One pass over the list tracking the loops open at each line. Before the
// jump, loops are tracked from the start; between a found label and the
// jump, each loop boundary crossed backward becomes an operation at the
// front; after the jump, each one crossed forward one at the back.
JumpPlan PlanJump(const CommandList& list, std::int32_t jumpLine,
                  const std::function<bool(const std::string&)>& labelMatches) {
  enum class Scan { kBeforeJump, kAfterLabel, kAfterJump };
  JumpPlan plan;
  std::vector<std::int32_t> open;
  Scan scan = Scan::kBeforeJump;
  for (std::size_t at = 0; at < list.size(); ++at) {
    const EventCommand& command = list[at];
    const auto line = static_cast<std::int32_t>(at);
    const std::optional<std::int32_t> marker = LoopMarker(command);
    const bool loopEnd = IsScanLoopEnd(command.code());
    if (scan == Scan::kBeforeJump) {
      if (line == jumpLine) {
        scan = Scan::kAfterJump;
      } else if (marker) {
        open.push_back(*marker);
      } else if (loopEnd) {
        if (!open.empty()) open.pop_back();
      } else if (command.code() == CmdLabel && labelMatches(StringAt(command, 0))) {
        plan.target = line;
        scan = Scan::kAfterLabel;
      }
    } else if (scan == Scan::kAfterLabel) {
      if (line == jumpLine) break;
      if (marker) {
        open.push_back(*marker);
        plan.operations.push_front(kLeaveLoop);
      } else if (loopEnd && !open.empty()) {
        plan.operations.push_front(open.back());
        open.pop_back();
      }
    } else {
      if (marker) {
        open.push_back(*marker);
        plan.operations.push_back(*marker);
      } else if (loopEnd) {
        if (!open.empty()) {
          open.pop_back();
          plan.operations.push_back(kLeaveLoop);
        }
      } else if (command.code() == CmdLabel && labelMatches(StringAt(command, 0))) {
        plan.target = line;
        break;
      }
    }
  }
  return plan;
}

namespace {

void ApplyLoopOperation(EventInterpreter& interpreter, std::int32_t operation) {
  if (operation == kLeaveLoop) {
    PopLoop(interpreter);
  } else {
    PushLoop(interpreter, operation / 10, operation % 10 == 1 ? kEndlessLoopCount : 0);
  }
}

// The pre-compiled form: cache [1, target line, k, then k pairs], a pair
// (-1, -1) leaving a loop and any other pair pushing indent and count.
void RunCachedJump(EventInterpreter& interpreter, const EventCommand& command) {
  const std::int32_t pairs = CacheAt(command, 2);
  for (std::int32_t k = 0; k < pairs; ++k) {
    const std::int32_t first = CacheAt(command, static_cast<std::size_t>(3 + 2 * k));
    const std::int32_t second = CacheAt(command, static_cast<std::size_t>(4 + 2 * k));
    if (first == -1 && second == -1) {
      PopLoop(interpreter);
    } else {
      PushLoop(interpreter, first, second);
    }
  }
  interpreter.line = CacheAt(command, 1);
}

}  // namespace

CommandResult ExecJumpToLabel(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  if (!command.cache.empty()) {
    RunCachedJump(interpreter, command);
    return CommandResult::Next;
  }
  const std::string target = Expanded(interpreter, StringAt(command, 0));
  const JumpPlan plan = PlanJump(*interpreter.list, interpreter.line, [&](const std::string& label) {
    return MayHoldEscapes(label) ? Expanded(interpreter, label) == target : label == target;
  });
  if (plan.target < 0) return CommandResult::Next;
  for (const std::int32_t operation : plan.operations) ApplyLoopOperation(interpreter, operation);
  interpreter.line = plan.target;
  return CommandResult::Next;
}
