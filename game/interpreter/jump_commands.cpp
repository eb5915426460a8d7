// Jumps to labels. The earliest label of the whole list whose text matches
// wins, before or after the jump. The loops between the jump and its label
// are entered or left on the way: a loop left loses its stack entries, an
// endless loop entered gets a full count and a counted one a count of 0 (the
// rest of its body runs once).

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow_support.h"

namespace {

// A loop-stack operation: kLeaveLoop, or a loop's marker indent x 10 + 1 for
// an endless loop and indent x 10 for a counted one.
constexpr std::int32_t kLeaveLoop = -1;

std::optional<std::int32_t> LoopMarker(const EventCommand& command) {
  const std::int32_t code = command.code();
  if (code == CmdLoopStart) return command.indent * 10 + 1;
  if (code == CmdLoopCount || code == CmdFastLoopSkip) return command.indent * 10;
  return std::nullopt;
}

bool IsScanLoopEnd(std::int32_t code) {
  return code == CmdLoopEnd || code == CmdFastLoopEnd || code == CmdFastCountedLoopEnd;
}

struct JumpPlan {
  std::int32_t target = -1;
  std::deque<std::int32_t> operations;
};

std::string Expanded(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap);
}

// One pass over the list tracking the loops open at each line. Before the
// jump, loops are tracked from the start; between a found label and the
// jump, each loop boundary crossed backward becomes an operation at the
// front; after the jump, each one crossed forward one at the back.
JumpPlan PlanJump(const EventInterpreter& interpreter, const std::string& target) {
  enum class Scan { kBeforeJump, kAfterLabel, kAfterJump };
  const CommandList& list = *interpreter.list;
  const std::int32_t jumpLine = interpreter.line;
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
      } else if (command.code() == CmdLabel && Expanded(interpreter, StringAt(command, 0)) == target) {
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
      } else if (command.code() == CmdLabel && Expanded(interpreter, StringAt(command, 0)) == target) {
        plan.target = line;
        break;
      }
    }
  }
  return plan;
}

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
  const JumpPlan plan = PlanJump(interpreter, Expanded(interpreter, StringAt(command, 0)));
  if (plan.target < 0) return CommandResult::Next;
  for (const std::int32_t operation : plan.operations) ApplyLoopOperation(interpreter, operation);
  interpreter.line = plan.target;
  return CommandResult::Next;
}
