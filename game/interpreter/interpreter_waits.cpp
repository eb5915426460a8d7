// The interpreter's per-frame step: the shared command budget, the children,
// and the waits in their order of priority.

#include "game/data/database/database.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Frames an interpreter pauses after it found the budget spent.
constexpr std::int32_t kOverflowPauseFrames = 5;

// Copies the position into the globals. A child's run overwrites them with its own, so the caller
// has to set them again before it executes commands.
void SetRunningPosition(const EventInterpreter& interpreter) {
  g_RunningMapEvent = interpreter.mapEvent;
  g_RunningCommonEvent = interpreter.commonEvent;
  g_RunningLine = interpreter.line;
}

bool AnyRouteRunning() {
  if (g_Hero.routeRunning) return true;
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    if (event.routeRunning) return true;
  }
  for (const MapCharacter& member : g_Hero.partyMembers) {
    if (member.routeRunning) return true;
  }
  return false;
}

}  // namespace

// A running transition alone does not stop events; it must also be holding them or have a capture
// requested.
bool TransitionHoldsEvents() {
  return g_RunState.transitionRunning && (g_RunState.transitionHold || g_RunState.captureRequested);
}

// Each pass goes through the waits in order and, if none holds, executes commands and moves on one
// line. The loop ends for this frame at the first return.
void EventInterpreter::RunInterpreter() {
  if (g_StopEventsThisFrame) return;
  SetRunningPosition(*this);
  for (;;) {
    // Every pass counts against the frame's budget, as every command does.
    if (++g_RunState.g_CommandsThisFrame > kMaxCommandsPerFrame) {
      // Starting the count again keeps the report from coming on every following pass.
      g_RunState.g_CommandsThisFrame = 0;
      ReportError(FormatText(LookupMessage(
                                 "1フレームあたりの処理が500000個を越えました！ イベント%d (コモン%d) %d行"),
                             mapEvent, commonEvent, line),
                  "", "");
      // Unless an earlier wait returns first, the waitFrames test below catches this in the same
      // pass and already takes off one frame step.
      waitFrames = kOverflowPauseFrames;
    }
    if (RunChild()) return;
    if (WaitForTextInput()) return;
    if (transferWait != 0 || messageWait) return;
    if (TransitionHoldsEvents()) return;
    if (WaitForPendingCharacter()) return;
    if (WaitForRoutes()) return;
    if (WaitForScroll()) return;
    if (keyWait) {
      UpdateKeyInputWait();
      // Returns even if the update has just ended the wait, so the next command comes no sooner
      // than the next call.
      return;
    }
    if (waitFrames > 0) {
      // A step larger than the rest leaves a negative number, which the test above treats as
      // finished.
      waitFrames -= g_FrameStep;
      return;
    }
    if (g_RunState.SceneState == 0) return;
    if (list == nullptr) {
      // Only the main interpreter at depth 0 looks for a new event; others without a list simply
      // stop here.
      if (main && depth == 0) StartNextEvent();
      if (list == nullptr) return;
    }

    SetRunningPosition(*this);
    g_EventPagesDirty = 1;
    g_RunState.g_CurrentInterpreter = this;
    // Returning before the increment keeps the line where the command left it, so a command that
    // waits must advance it itself if it is not to run again.
    if (ExecuteCommands() == CommandResult::Wait || g_RunState.SceneState < 1) return;
    // Reported before the line advances, so the message gives the line still current.
    if (g_DbReadError > 0) ReportDatabaseReadError();
    if (g_StopEventsThisFrame) return;
    ++line;
  }
}

// True tells the caller to stop for this frame: a child remains, events were stopped or the scene
// is ending.
bool EventInterpreter::RunChild() {
  if (children.empty()) return false;
  children.front().RunInterpreter();
  if (g_StopEventsThisFrame || g_RunState.SceneState < 1) return true;
  if (!children.front().IsInterpreterRunning()) {
    // The return value is fetched while the ended child is still at the front of the list.
    if (returnTarget != 0) DeliverReturnValue();
    PutEndedChildAside();
  }
  // The caller goes on in the frame in which its child ended.
  return !children.empty();
}

void EventInterpreter::DeliverReturnValue() {
  // The last two digits choose the kind: a source ending in 07 is copied as a string, one ending
  // in 03 as a number.
  const std::int32_t slot = returnSource % 100;
  if (slot >= 5 && slot <= 9) {
    SetStringVarRelative(returnTarget, GetStringVarRelative(returnSource));
  } else {
    SetVarRelative(returnTarget, GetVarRelative(returnSource));
  }
  // Zero means no value is expected, so the next child to end does not deliver this one again.
  returnTarget = 0;
  returnSource = 0;
}

bool EventInterpreter::WaitForPendingCharacter() {
  if (pendingCharacter == kNoPendingCharacter) return false;
  // The character is named by the move-route command that asked for the wait.
  const MapCharacter* character =
      current != nullptr && current->args.size() > 1 ? ResolveCharacterTarget(current->args[1]) : nullptr;
  // A character that can no longer be found ends the wait instead of holding the event.
  if (character != nullptr && character->routeRunning) return true;
  pendingCharacter = kNoPendingCharacter;
  return false;
}

bool EventInterpreter::WaitForRoutes() {
  if (!routeWait) return false;
  if (AnyRouteRunning()) return true;
  // The wait covers every route, not just those this event started, and once it is over the
  // commands go on in the same frame.
  routeWait = 0;
  return false;
}

bool EventInterpreter::WaitForScroll() {
  if (!scrollWait) return false;
  if (MapIsScrolling()) return true;
  scrollWait = 0;
  return false;
}

void EventInterpreter::ReportDatabaseReadError() {
  ReportError(FormatText(LookupMessage("Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました"),
                         mapEvent, commonEvent, line),
              "", "");
  if (!children.empty()) {
    const EventInterpreter& child = children.front();
    ReportError(
        FormatText(
            LookupMessage("子インタプリタ　Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました"),
            child.mapEvent, child.commonEvent, child.line),
        "", "");
  }
  // Left set, the error would be reported again after the next commands.
  g_DbReadError = 0;
}
