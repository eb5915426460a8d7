// Which handler runs each command code, and whether its result ends the
// dispatcher's loop (the returning group) or is ignored (the continuing
// group). Comments, labels and codes that are in neither group do nothing.

#include <array>
#include <cstddef>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"

namespace {

// The slots run from 0 to 501: codes -1 to 499 take 0 to 500 and CmdSystem takes the last.
// RouteOfCommand in the header does the same sum for the dispatcher, so a change to the layout has
// to be made in both places.
constexpr std::size_t kRouteSlots = kCommandRouteSlots;
constexpr std::size_t kSystemSlot = kRouteSlots - 1;
// One past the last slot, so it can never be mistaken for a real one. It must be tested for before
// it is used as an index.
constexpr std::size_t kNoSlot = kRouteSlots;

std::size_t RouteSlot(std::int32_t code) {
  // Tested ahead of the range below, which has no place for CmdSystem.
  if (code == CmdSystem) return kSystemSlot;
  // kSystemSlot - 1 is 500, so code 499 is the last accepted and lands in slot 500, while code 500
  // gets kNoSlot. Without this bound code 500 would share slot 501 with CmdSystem.
  if (code < CmdEndOfList || code >= static_cast<std::int32_t>(kSystemSlot) - 1) return kNoSlot;
  return static_cast<std::size_t>(code + 1);
}

// ExecuteCommands leaves its loop with such a handler's result before it reads the list again, so
// the handler may also end the script or drop the list.
constexpr CommandRoute Returning(CommandHandler handler) { return CommandRoute{handler, true}; }
constexpr CommandRoute Continuing(CommandHandler handler) { return CommandRoute{handler, false}; }

// Consulted only while BuildRoutes fills the table. A route set later through SetCommandRoute
// changes the table and not this answer.
CommandRoute StandardRoute(std::int32_t code) {
  switch (code) {
    // The returning group.
    case CmdEndOfList:
      return Returning(ExecEndOfList);
    case CmdMessage:
      return Returning(ExecMessage);
    case CmdChoices:
      return Returning(ExecChoices);
    case CmdCloseChoiceWindow:
      return Returning(ExecCloseChoiceWindow);
    case CmdCloseMessageWindow:
      return Returning(ExecCloseMessageWindow);
    case CmdStringOperation:
      return Returning(ExecStringOperation);
    case CmdKeyInput:
      return Returning(ExecKeyInput);
    case CmdTransfer:
      return Returning(ExecTransfer);
    case CmdScreenTone:
      return Returning(ExecScreenTone);
    case CmdTransitionSettings:
      return Returning(ExecTransitionSettings);
    case CmdTransitionPrepare:
      return Returning(ExecTransitionPrepare);
    case CmdTransitionExecute:
      return Returning(ExecTransitionExecute);
    case CmdStopEvent:
      return Returning(ExecStopEvent);
    case CmdEraseEvent:
      return Returning(ExecEraseEvent);
    case CmdReturnToTitle:
      return Returning(ExecReturnToTitle);
    case CmdEndGame:
      return Returning(ExecEndGame);
    case CmdFreezeScreen:
      return Returning(ExecFreezeScreen);
    case CmdUnfreezeScreen:
      return Returning(ExecUnfreezeScreen);
    case CmdWait:
      return Returning(ExecWait);
    case CmdMoveRoute:
      return Returning(ExecMoveRoute);
    case CmdWaitMoveRoutes:
      return Returning(ExecWaitMoveRoutes);
    case CmdCallCommonEvent:
      return Returning(ExecCallCommonEvent);
    case CmdReserveEvent:
      return Returning(ExecReserveEvent);
    case CmdSaveLoad:
      return Returning(ExecSaveLoad);
    case CmdLoadVariable:
      return Returning(ExecLoadVariable);
    case CmdSaveVariable:
      return Returning(ExecSaveVariable);
    case CmdAllowMoveDuringEvent:
      return Returning(ExecAllowMoveDuringEvent);
    case CmdForbidMoveDuringEvent:
      return Returning(ExecForbidMoveDuringEvent);
    case CmdTileSetting:
      return Returning(ExecTileSetting);
    case CmdChangeTileSet:
      return Returning(ExecChangeTileSet);
    case CmdChipOverwrite:
      return Returning(ExecChipOverwrite);
    case CmdInternet:
      return Returning(ExecInternet);
    case CmdPartyMember:
      return Returning(ExecPartyMember);
    case CmdScreenShake:
      return Returning(ExecScreenShake);
    case CmdScreenScroll:
      return Returning(ExecScreenScroll);
    case CmdEffect:
      return Returning(ExecEffect);
    case CmdCallCommonEventByName:
      return Returning(ExecCallCommonEventByName);
    case CmdSystem:
      return Returning(ExecSystem);

    // The continuing group.
    case CmdDebugText:
      // The dispatcher drops the result of the handlers from here on and reads list->data()
      // straight after them. They must therefore leave a list in place, and one whose result has
      // to reach RunInterpreter belongs in the group above.
      return Continuing(ExecDebugText);
    case CmdClearDebugText:
      return Continuing(ExecClearDebugText);
    case CmdConditionNumber:
      return Continuing(ExecConditionNumber);
    case CmdConditionString:
      return Continuing(ExecConditionString);
    case CmdVariableOperation:
      // The dispatcher compares the route with this very handler: while it stands, the narrow pass
      // is tried first and the rest of the operation runs without a call through the pointer.
      // Another handler here would take over the plain commands, but the pre-compiled forms of the
      // operation would still run as before.
      return Continuing(ExecVariableOperation);
    case CmdVariableOperationExtended:
      return Continuing(ExecVariableOperationExtended);
    case CmdAutoKeyInput:
      return Continuing(ExecAutoKeyInput);
    case CmdInputControl:
      return Continuing(ExecInputControl);
    case CmdSound:
      return Continuing(ExecSound);
    case CmdSynthSpeech:
      return Continuing(ExecSynthSpeech);
    case CmdPicture:
      return Continuing(ExecPicture);
    case CmdLoopStart:
      return Continuing(ExecLoopStart);
    case CmdLoopBreak:
      return Continuing(ExecLoopBreak);
    case CmdLoopContinue:
      return Continuing(ExecLoopContinue);
    case CmdLoopCount:
      return Continuing(ExecLoopCount);
    case CmdJumpToLabel:
      return Continuing(ExecJumpToLabel);
    case CmdDbOperation:
      return Continuing(ExecDbOperation);
    case CmdDbCsv:
      return Continuing(ExecDbCsv);
    case CmdDbInsertRemove:
      return Continuing(ExecDbInsertRemove);
    case CmdCaseLabel:
      return Continuing(ExecCaseLabel);
    case CmdCaseLabelPlain:
      return Continuing(ExecCaseLabelPlain);
    case CmdElseLabel:
      // The else labels (420 and 421) share the handlers of the case labels (401 and 402).
      return Continuing(ExecCaseLabel);
    case CmdElseLabelPlain:
      return Continuing(ExecCaseLabelPlain);
    case CmdLoopEnd:
      // While this handler stands, the dispatcher tries RunShortLoopEnd first and comes here only
      // when that declines.
      return Continuing(ExecLoopEnd);
    case CmdBranchEnd:
      return Continuing(ExecBranchEnd);

    // CmdComment, CmdLabel and every unknown code.
    default:
      // The null handler makes the dispatcher go straight on to the next line. The command still
      // counts towards the frame's budget.
      return CommandRoute{};
  }
}

// Runs while the globals are being set up, so a route set before that would be overwritten.
std::array<CommandRoute, kRouteSlots> BuildRoutes() {
  std::array<CommandRoute, kRouteSlots> routes{};
  // The bounds are those of RouteSlot, so kNoSlot cannot come back and be used as an index.
  for (std::int32_t code = CmdEndOfList; code < static_cast<std::int32_t>(kSystemSlot) - 1; ++code) {
    routes[RouteSlot(code)] = StandardRoute(code);
  }
  routes[kSystemSlot] = StandardRoute(CmdSystem);
  return routes;
}

}  // namespace

// Looked up once per command: one load instead of a search.
std::array<CommandRoute, kCommandRouteSlots> g_CommandRoutes = BuildRoutes();

// The old route can be handed back later to restore it. An empty result is ambiguous: the code may
// have no slot, or it may have had a route that does nothing.
CommandRoute SetCommandRoute(std::int32_t code, CommandRoute route) {
  const std::size_t slot = RouteSlot(code);
  if (slot == kNoSlot) return CommandRoute{};
  const CommandRoute old = g_CommandRoutes[slot];
  // Takes effect at the next lookup. The dispatcher works on a copy of the route, so a handler
  // that replaces its own route still ends under the old one.
  g_CommandRoutes[slot] = route;
  return old;
}
