// Jumps to labels. The earliest label of the whole list whose text matches
// wins, before or after the jump. The loops between the jump and its label
// are entered or left on the way: a loop left loses its stack entries, an
// endless loop entered gets a full count and a counted one a count of 0 (the
// rest of its body runs once).

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/data/text/text_escapes.h"
#include "game/interpreter/command_args.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/interpreter/flow/jump_plan.h"

namespace {

std::string Expanded(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextEscapes(text, interpreter.mapEvent, interpreter.commonEvent, interpreter.startMap);
}

void ApplyLoopOperation(EventInterpreter& interpreter, std::int32_t operation) {
  if (operation == kLeaveLoop) {
    PopLoop(interpreter);
  } else {
    PushLoop(interpreter, operation / 10, operation % 10 == 1 ? kEndlessLoopCount : 0);
  }
}

// Takes the plan's loop operations and goes to its label; nothing when no
// label matched.
void RunPlan(EventInterpreter& interpreter, const JumpPlan& plan) {
  if (plan.target < 0) return;
  for (const std::int32_t operation : plan.operations) ApplyLoopOperation(interpreter, operation);
  interpreter.line = plan.target;
}

}  // namespace

// The cache: [1, target line, k, then k pairs], a pair (-1, -1) leaving a
// loop and any other pair pushing indent and count.
[[gnu::hot]] void RunCachedJump(EventInterpreter& interpreter, const EventCommand& command) {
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

CommandResult ExecJumpToLabel(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.current;
  if (!command.cache.empty()) {
    RunCachedJump(interpreter, command);
    return CommandResult::Next;
  }
  const CommandList& list = *interpreter.list;
  if (const JumpPlan* kept = interpreter.jumpPlans.Find(list, interpreter.line)) {
    RunPlan(interpreter, *kept);
    return CommandResult::Next;
  }
  // A target without escapes is its own expansion: no copy is made of it.
  const std::string& text = StringAt(command, 0);
  // A jump compares each label of its list with its target, and most labels
  // are plain names: they are compared without an expansion.
  const bool targetHasEscapes = MayHoldTextEscapes(text);
  const std::string expandedText = targetHasEscapes ? Expanded(interpreter, text) : std::string();
  const std::string& target = targetHasEscapes ? expandedText : text;
  bool labelHasEscapes = false;
  JumpPlan plan = PlanJump(list, interpreter.line, [&](const std::string& label) {
    if (!MayHoldTextEscapes(label)) return label == target;
    labelHasEscapes = true;
    return Expanded(interpreter, label) == target;
  });
  const std::int32_t jumpLine = interpreter.line;
  RunPlan(interpreter, plan);
  // Without escapes the plan depends on the list alone: the next run of
  // this jump takes it as it is.
  if (!targetHasEscapes && !labelHasEscapes) interpreter.jumpPlans.Keep(list, jumpLine, std::move(plan));
  return CommandResult::Next;
}
