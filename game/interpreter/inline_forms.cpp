#include "game/interpreter/inline_forms.h"

#include <cstddef>

#include "game/interpreter/command_args.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/database/fast_db_operation.h"
#include "game/interpreter/flow/flow_support.h"

namespace {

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

void RunOtherInlineForm(EventInterpreter& interpreter, const EventCommand& command, std::int32_t code) {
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
    case CmdFastCountedLoopEnd:
      RunFastCountedLoopEnd(interpreter, command);
      break;
    default:
      break;
  }
}
