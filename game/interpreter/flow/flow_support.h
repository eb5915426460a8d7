#pragma once
// What the flow-control handlers and the pre-compiled forms share: moving
// the line over the list's structure and keeping the loop stacks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "game/interpreter/command_args.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/fast_variable_slots.h"

// The passes an endless loop has: it ends by itself after that many.
inline constexpr std::int32_t kEndlessLoopCount = 2000000000;
// A branch result that no label enters: a case was entered or the branch ended.
inline constexpr std::int32_t kNoBranchCase = -100;

// Compares L with R by a condition operator: 0 >, 1 >=, 2 =, 3 <=, 4 <,
// 5 !=, 6 (L & R) = R; any other operator is false.
// Inline: every number condition and its pre-compiled forms compare here.
// The operator picks a bit of a word, without the jump table of a switch:
// conditions of every operator compare at the same place in a script, and
// an indirect jump there is often mispredicted.
[[gnu::always_inline]] inline bool CompareByOperator(std::int32_t op, std::int32_t left, std::int32_t right) {
  // Bit 3 * op + k: whether operator op (0-5) holds when L is less than,
  // equal to or greater than R (k 0, 1, 2).
  constexpr std::uint32_t kHolds =
      0b100u | 0b110u << 3 | 0b010u << 6 | 0b011u << 9 | 0b001u << 12 | 0b101u << 15;
  const auto index = static_cast<std::uint32_t>(op);
  if (index > 6) return false;
  const std::uint32_t order = (left > right ? 2u : 0u) + (left == right ? 1u : 0u);
  const bool holds = ((kHolds >> (3 * index + order)) & 1u) != 0;
  return holds | ((index == 6) & ((left & right) == right));
}

// Moves the line to the last command before the next one of the current
// command's indent, so that one runs next.
void SkipToNextSameIndent(EventInterpreter& interpreter);
// Moves the line back at least one line, to the nearest earlier command of
// that indent (line 0 when there is none).
void MoveBackToIndent(EventInterpreter& interpreter, std::int32_t indent);

// The loop end's way back: MoveBackToIndent to the current command's indent.
// The line a long walk reaches depends on the list alone; it is kept with
// the interpreter's jump plans, and the next passes of the loop take it from
// there.
void MoveBackToLoopStart(EventInterpreter& interpreter);

// A loop body this short is walked back over faster than a kept way is
// found.
inline constexpr std::int32_t kShortLoopWalk = 8;

// MoveBackToIndent's line from `line` over `commands` when it lies at most
// kShortLoopWalk lines back; false (nothing found) when it lies further.
[[gnu::always_inline]] inline bool WalkBackShortly(const EventCommand* commands, std::int32_t line,
                                                   std::int8_t indent, std::int32_t& found) {
  for (std::int32_t step = 0; step < kShortLoopWalk; ++step) {
    --line;
    if (line <= 0 || commands[static_cast<std::size_t>(line)].indent == indent) {
      found = std::max(line, 0);
      return true;
    }
  }
  return false;
}

// Opens a loop: its indent and its passes left.
void PushLoop(EventInterpreter& interpreter, std::int32_t indent, std::int32_t count);
// Removes the innermost loop's entries; nothing when there is none.
void PopLoop(EventInterpreter& interpreter);
// The same, inline: the pre-compiled forms open and close loops on every
// pass of an outer loop. The plain commands share the calls above, which
// keeps their handlers small.
inline void PushLoopInline(EventInterpreter& interpreter, std::int32_t indent, std::int32_t count) {
  interpreter.loopIndents.push_back(indent);
  interpreter.loopCounts.push_back(count);
}
inline void PopLoopInline(EventInterpreter& interpreter) {
  if (!interpreter.loopIndents.empty()) interpreter.loopIndents.pop_back();
  if (!interpreter.loopCounts.empty()) interpreter.loopCounts.pop_back();
}

// Opens the counted loop of `command`, a loop count. The count operand is
// read twice, as a random value would be: once for the passes left, once to
// decide whether the body runs. False when it does not: the caller then
// leaves the loop it opened. A constant, or a slot that FastIntSlot finds,
// reads alike both times, without effects, and is read once.
[[gnu::always_inline]] inline bool OpenCountedLoop(EventInterpreter& interpreter,
                                                   const EventCommand& command) {
  const std::int32_t operand = ArgAt(command, 1);
  std::int32_t count = operand;
  bool readAgain = false;
  if (operand >= fast_slots::kFirstVariableId) {
    if (const std::int32_t* slot = FastIntSlot(g_VariableStore, operand, interpreter.commonEvent)) {
      // As the plain read leaves it.
      g_VariableStore.oneShotMapNumber = -1;
      count = *slot;
    } else {
      count = interpreter.GetVarRelative(operand);
      readAgain = true;
    }
  }
  PushLoopInline(interpreter, command.indent,
                 std::max(count, std::numeric_limits<std::int32_t>::min() + 1) - 1);
  return (readAgain ? interpreter.GetVarRelative(operand) : count) > 0;
}
// The plain loop end (`command`, the interpreter's current command at its
// line in `commands`), inline for the dispatcher: the loop's end, or its
// next pass when its start lies a short walk back. False, having done
// nothing, when the start lies further back: the handler then walks there
// and keeps the way.
[[gnu::always_inline]] inline bool RunShortLoopEnd(EventInterpreter& interpreter, const EventCommand* commands,
                                                   const EventCommand& command) {
  if (interpreter.loopCounts.empty()) return true;
  std::int32_t& passesLeft = interpreter.loopCounts.back();
  if (passesLeft <= 0) {
    PopLoopInline(interpreter);
    return true;
  }
  std::int32_t start = 0;
  if (!WalkBackShortly(commands, interpreter.line, command.indent, start)) return false;
  --passesLeft;
  interpreter.line = start;
  return true;
}

// Leaves the innermost loop: the line after its loop end runs next. Nothing
// when no loop is open or its end is not found.
void LoopSkipToEnd(EventInterpreter& interpreter);
// Starts the innermost loop's next pass, using up one unit of its count.
void LoopJumpBack(EventInterpreter& interpreter);

// Runs a jump pre-compiled with its plan: its loop operations, then its
// label's line (the cache layout is in jump_commands.cpp).
void RunCachedJump(EventInterpreter& interpreter, const EventCommand& command);

// A loop end in plain or pre-compiled form.
constexpr bool IsLoopEndCode(std::int32_t code) { return code == 498 || (code >= 498000 && code <= 498999); }

// The most tests a number condition has (the count's four bits).
inline constexpr std::int32_t kMaxConditionTests = 15;
// Operator bit of a number test: the right operand is the constant itself.
inline constexpr std::int32_t kRightIsConstant = 0x10;

// The cache of a pre-compiled number condition: [1, test count n, the n
// operators, the line of each test's case label, the line the condition
// goes to when no test holds]. Room is kept for at least three tests, so a
// condition of up to three tests has its case lines at 5-7 and its else line
// at 8; one of up to 15 tests (all the editor allows) has room for all.
inline constexpr std::int32_t kMinCachedConditionTests = 3;
constexpr std::int32_t ConditionCacheRoom(std::int32_t tests) {
  return tests > kMinCachedConditionTests ? tests : kMinCachedConditionTests;
}
constexpr std::size_t ConditionOperatorIndex(std::int32_t test) { return static_cast<std::size_t>(2 + test); }
constexpr std::size_t ConditionCaseLineIndex(std::int32_t tests, std::int32_t test) {
  return static_cast<std::size_t>(2 + ConditionCacheRoom(tests) + test);
}
constexpr std::size_t ConditionElseLineIndex(std::int32_t tests) {
  return static_cast<std::size_t>(2 + 2 * ConditionCacheRoom(tests));
}

// Runs a pre-compiled number condition (code 111 with a cache, or one of
// its inline forms): straight to the case label of the first test that
// holds, else to the cached else line. A test whose slot is gone is read the
// plain way, by its ID.
void RunCachedNumberCondition(EventInterpreter& interpreter, const EventCommand& command);
// Runs a number condition as code 111 does: the cached form when the
// command has a cache, the plain one otherwise. The inline forms fall back
// to it when their command is not of the shape they run (a slot gone, a
// cache missing in damaged data).
void RunNumberCondition(EventInterpreter& interpreter, const EventCommand& command);
