/*
 * Moves the interpreter's line over the indents of its command list and keeps the two loop stacks
 * in step. A line set here is the one before the command that runs next, so landing on a loop's
 * opening runs its body without opening the loop again. The innermost loop is at the back of both
 * stacks.
 */
#include "game/interpreter/flow/flow_support.h"

#include <algorithm>
#include <cstddef>

void SkipToNextSameIndent(EventInterpreter& interpreter) {
  const CommandList& list = *interpreter.list;
  const std::int8_t indent = interpreter.current->indent;
  const auto last = static_cast<std::int32_t>(list.size()) - 1;
  while (interpreter.line + 1 < last &&
         list[static_cast<std::size_t>(interpreter.line + 1)].indent != indent) {
    ++interpreter.line;
  }
}

void MoveBackToIndent(EventInterpreter& interpreter, std::int32_t indent) {
  const CommandList& list = *interpreter.list;
  do {
    --interpreter.line;
  } while (interpreter.line > 0 && list[static_cast<std::size_t>(interpreter.line)].indent != indent);
  if (interpreter.line < 0) interpreter.line = 0;
}

void MoveBackToLoopStart(EventInterpreter& interpreter) {
  const CommandList& list = *interpreter.list;
  const std::int8_t indent = interpreter.current->indent;
  const std::int32_t end = interpreter.line;
  // A failed short walk leaves interpreter.line at the loop end, where the long walk must start;
  // end stays the plan's key after the line moves.
  if (WalkBackShortly(list.data(), end, indent, interpreter.line)) return;
  if (const JumpPlan* kept = interpreter.jumpPlans.Find(list, end)) {
    interpreter.line = kept->target;
    return;
  }
  MoveBackToIndent(interpreter, indent);
  interpreter.jumpPlans.Keep(list, end, JumpPlan{interpreter.line, {}});
}

void PushLoop(EventInterpreter& interpreter, std::int32_t indent, std::int32_t count) {
  PushLoopInline(interpreter, indent, count);
}

void PopLoop(EventInterpreter& interpreter) { PopLoopInline(interpreter); }

void LoopSkipToEnd(EventInterpreter& interpreter) {
  if (interpreter.loopIndents.empty()) return;
  const CommandList& list = *interpreter.list;
  const std::int32_t indent = interpreter.loopIndents.back();
  for (std::size_t at = static_cast<std::size_t>(interpreter.line) + 1; at < list.size(); ++at) {
    // The indent test passes over the ends of nested loops, which sit deeper.
    if (IsLoopEndCode(list[at].code()) && list[at].indent == indent) {
      interpreter.line = static_cast<std::int32_t>(at);
      PopLoop(interpreter);
      return;
    }
  }
}

void LoopJumpBack(EventInterpreter& interpreter) {
  if (interpreter.loopIndents.empty()) return;
  // The count is not tested here: ExecLoopContinue checks it first.
  if (!interpreter.loopCounts.empty()) --interpreter.loopCounts.back();
  MoveBackToIndent(interpreter, interpreter.loopIndents.back());
}
