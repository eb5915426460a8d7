/*
 * Tells codes with settings from those without, by single codes and one range.
 */
#include "game/data/commands/command_codes.h"

bool CommandHasSettings(std::int32_t code) {
  switch (code) {
    case 0:
    case CmdCloseChoiceWindow:
    case CmdCloseMessageWindow:
    case CmdClearDebugText:
    case CmdTransitionPrepare:
    case CmdTransitionExecute:
    case CmdLoopStart:
    case CmdLoopBreak:
    case CmdStopEvent:
    case CmdReturnToTitle:
    case CmdWaitMoveRoutes:
      return false;
    // So 401 and 499 give false, 400 and unknown codes true.
    default:
      // Labels, branch and loop ends.
      return code < 400 || code > 499;
  }
}
