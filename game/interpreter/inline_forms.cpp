#include "game/interpreter/inline_forms.h"

#include <cstddef>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/database/fast_db_operation.h"
#include "game/interpreter/flow_support.h"

namespace {

// x = P1 c P2, then the target op= x, all in 32-bit arithmetic that wraps
// around (no range clamp). Division only comes with a non-zero constant x.
void RunFastVariableOperation(const EventCommand& command, std::int32_t code) {
  std::int32_t* target = CachedSlotAt(command, 0);
  if (target == nullptr) return;
  const auto first = static_cast<std::uint32_t>(CachedValueAt(command, 1));
  const auto second = static_cast<std::uint32_t>(CachedValueAt(command, 2));
  const std::int32_t assignment = (code - CmdFastVariableOperation) / 10;
  std::uint32_t x = 0;
  switch ((code - CmdFastVariableOperation) % 10) {
    case 0:
      x = first + second;
      break;
    case 1:
      x = first - second;
      break;
    default:
      x = first * second;
      break;
  }
  const auto self = static_cast<std::uint32_t>(*target);
  switch (assignment) {
    case 0:
      *target = static_cast<std::int32_t>(x);
      break;
    case 1:
      *target = static_cast<std::int32_t>(self + x);
      break;
    case 2:
      *target = static_cast<std::int32_t>(self - x);
      break;
    case 3:
      *target = static_cast<std::int32_t>(self * x);
      break;
    default: {
      // Guard the two cases truncating division cannot take.
      const auto divisor = static_cast<std::int32_t>(x);
      if (divisor == 0 || (divisor == -1 && *target == INT32_MIN)) break;
      *target /= divisor;
      break;
    }
  }
}

void RunFastCountedLoopEnd(EventInterpreter& interpreter, const EventCommand& command) {
  if (interpreter.loopCounts.empty() || interpreter.loopCounts.back() <= 0) {
    PopLoop(interpreter);
    return;
  }
  --interpreter.loopCounts.back();
  interpreter.line = CacheAt(command, 0);
}

void RunFastLoopContinue(EventInterpreter& interpreter, const EventCommand& command) {
  if (interpreter.loopCounts.empty() || interpreter.loopCounts.back() <= 0) {
    interpreter.line = CacheAt(command, 1);
    PopLoop(interpreter);
    return;
  }
  --interpreter.loopCounts.back();
  interpreter.line = CacheAt(command, 0);
}

void RunFastCondition(EventInterpreter& interpreter, const EventCommand& command, std::int32_t op) {
  BranchResultOf(interpreter, command) = kNoBranchCase;
  const bool holds = CompareByOperator(op, CachedValueAt(command, 0), CachedValueAt(command, 1));
  interpreter.line = CacheAt(command, holds ? 5 : 8);
}

void RunFastCaseLabel(EventInterpreter& interpreter, const EventCommand& command) {
  std::int32_t& result = BranchResultOf(interpreter, command);
  if (result == ArgAt(command, 1)) {
    result = kNoBranchCase;
  } else {
    interpreter.line = CacheAt(command, 1) - 1;
  }
}

}  // namespace

void RunInlineForm(EventInterpreter& interpreter, const EventCommand& command) {
  const std::int32_t code = command.code();
  if (IsFastVariableOperationCode(code)) {
    RunFastVariableOperation(command, code);
    return;
  }
  if (IsFastConditionCode(code)) {
    RunFastCondition(interpreter, command, code - CmdFastCondition);
    return;
  }
  switch (code) {
    case CmdSkipComments:
      interpreter.line = CacheAt(command, 0);
      break;
    case CmdFastLoopBreak:
      interpreter.line = CacheAt(command, 0);
      PopLoop(interpreter);
      break;
    case CmdFastLoopContinue:
      RunFastLoopContinue(interpreter, command);
      break;
    case CmdFastLoopSkip:
      interpreter.line = CacheAt(command, 0);
      break;
    case CmdFastDbOperation:
    case CmdFastDbOperation + 1:
      RunFastDbOperation(command, code - CmdFastDbOperation);
      break;
    case CmdFastCaseLabel:
      RunFastCaseLabel(interpreter, command);
      break;
    case CmdFastLoopEnd:
      interpreter.line = CacheAt(command, 0);
      break;
    case CmdFastCountedLoopEnd:
      RunFastCountedLoopEnd(interpreter, command);
      break;
    default:
      break;
  }
}
