#include "game/interpreter/inline_forms.h"

#include <algorithm>
#include <cstddef>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/fast_db_operation.h"
#include "game/interpreter/flow_support.h"
#include "game/interpreter/relative_variables.h"

namespace {

std::int64_t ByCalculation(std::int32_t calculation, std::int64_t first, std::int64_t second) {
  switch (calculation) {
    case 0:
      return first + second;
    case 1:
      return first - second;
    default:
      return first * second;
  }
}

// x = P1 c P2, then the target op= x, with the plain command's range clamp.
// Division only comes with a non-zero constant x. A slot that is gone (its
// set shrunk by a load, its data removed) makes the plain command run.
void RunFastVariableOperation(EventInterpreter& interpreter, const EventCommand& command, std::int32_t code) {
  std::int32_t* target = CachedSlotAt(command, 0);
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (target == nullptr || !ReadCachedOperand(command, 1, first) || !ReadCachedOperand(command, 2, second)) {
    RunVariableOperationPlain(interpreter);
    return;
  }
  const std::int32_t form = code - CmdFastVariableOperation;
  const std::int32_t x = ClampToVariableRange(ByCalculation(form % 10, first, second));
  const std::int64_t self = *target;
  switch (form / 10) {
    case 0:
      *target = x;
      break;
    case 1:
      *target = ClampToVariableRange(self + x);
      break;
    case 2:
      *target = ClampToVariableRange(self - x);
      break;
    case 3:
      *target = ClampToVariableRange(self * x);
      break;
    default:
      // Only the most negative number divided by -1 leaves the 32-bit range.
      if (x != 0) *target = static_cast<std::int32_t>(static_cast<std::uint32_t>(self / x));
      break;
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
  if (code == CmdFastLoopEnd) {
    interpreter.line = CacheAt(command, 0);
    return;
  }
  if (IsFastVariableOperationCode(code)) {
    RunFastVariableOperation(interpreter, command, code);
    return;
  }
  if (IsFastConditionCode(code)) {
    RunCachedNumberCondition(interpreter, command);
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
      RunFastDbOperation(interpreter, command, code - CmdFastDbOperation);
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
