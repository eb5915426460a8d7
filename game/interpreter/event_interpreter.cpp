#include "game/interpreter/event_interpreter.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "game/shell/state/window_owners.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"

std::uint8_t g_StopEventsThisFrame = 0;

namespace {

bool PointsInto(const EventCommand* command, const CommandList& commands) {
  if (command == nullptr || commands.empty()) return false;
  const std::less<const EventCommand*> before;
  return !before(command, commands.data()) && before(command, commands.data() + commands.size());
}

// Clears the levels a reset clears; those that no branch used since the last
// clear are still 0, and a start does not write their cache lines again.
void ClearBranchResultsOfReset(EventInterpreterState& state) {
  std::fill_n(state.branchResult.begin(),
              std::min<std::size_t>(state.branchLevelsUsed, kBranchResultLevelsReset), 0);
  if (state.branchLevelsUsed > kBranchResultLevelsReset) {
    state.branchLevelsKept = std::max(state.branchLevelsKept, state.branchLevelsUsed);
  }
  state.branchLevelsUsed = 0;
}

}  // namespace

EventInterpreter::EventInterpreter(const EventInterpreter& other) : EventInterpreterState(other) {
  // The copy's commands are its own elements: point at them, not at the
  // original's.
  if (PointsInto(other.current, other.ownList))
    current = ownList.data() + (other.current - other.ownList.data());
  TakePointersFrom(other);
  // Closing the input is the original's job; two owners would close it twice.
  inputString = 0;
}

EventInterpreter& EventInterpreter::operator=(const EventInterpreter& other) {
  if (this != &other) *this = EventInterpreter(other);
  return *this;
}

EventInterpreter::EventInterpreter(EventInterpreter&& other) noexcept
    : EventInterpreterState(std::move(other)) {
  // The moved list keeps its elements, so `current` stays valid.
  TakePointersFrom(other);
  if (g_RunState.g_CurrentInterpreter == &other) g_RunState.g_CurrentInterpreter = this;
  MoveWindowOwnerships(&other, this);
  MoveDownloadWaitFlag(&other.transferWait, &transferWait);
  other.inputString = 0;
  other.list = nullptr;
  other.current = nullptr;
}

EventInterpreter& EventInterpreter::operator=(EventInterpreter&& other) noexcept {
  if (this == &other) return *this;
  // The interpreter that is replaced ends as a destroyed one would.
  if (inputString != 0) CloseTextInput();
  ForgetDownloadWaitFlag(&transferWait);
  EventInterpreterState::operator=(std::move(other));
  TakePointersFrom(other);
  if (g_RunState.g_CurrentInterpreter == &other) g_RunState.g_CurrentInterpreter = this;
  MoveWindowOwnerships(&other, this);
  MoveDownloadWaitFlag(&other.transferWait, &transferWait);
  other.inputString = 0;
  other.list = nullptr;
  other.current = nullptr;
  other.children.clear();
  return *this;
}

EventInterpreter::~EventInterpreter() { LetGo(); }

void EventInterpreter::LetGo() {
  if (inputString != 0) CloseTextInput();
  // The children go first, handing the current-interpreter name up to this.
  children.clear();
  ReleaseCurrentInterpreter();
  MoveWindowOwnerships(this, nullptr);
  // The transfer that this interpreter waits for must not clear a flag in
  // freed memory when it ends.
  ForgetDownloadWaitFlag(&transferWait);
}

void EventInterpreter::PutEndedChildAside() {
  if (children.size() != 1 || !endedChild.empty()) {
    children.erase(children.begin());
    return;
  }
  children.front().LetGo();
  // The vectors trade places: the child stays where it is.
  endedChild.swap(children);
}

void EventInterpreter::Renew() {
  // The levels that a reset leaves first; the reset clears the others and
  // most fields, and what it keeps is set below.
  std::fill_n(branchResult.begin(), std::max(branchLevelsUsed, branchLevelsKept), 0);
  branchLevelsUsed = 0;
  branchLevelsKept = 0;
  ResetInterpreter();
  main = 0;
  scrollWait = 0;
  depth = 0;
  line = 0;
  inputString = 0;
  transferWait = 0;
  pendingCharacter = kNoPendingCharacter;
  current = nullptr;
  caller = nullptr;
  ownList.clear();
  autoStart.clear();
  inputTarget = 0;
  inputText.clear();
  inputNoCancel = 0;
  keyCode = 0;
}

void EventInterpreter::TakePointersFrom(const EventInterpreter& other) {
  if (other.list == &other.ownList) list = &ownList;
  for (EventInterpreter& child : children) child.caller = this;
}

void EventInterpreter::ReleaseCurrentInterpreter() {
  if (g_RunState.g_CurrentInterpreter == this) g_RunState.g_CurrentInterpreter = caller;
}

void EventInterpreter::InitInterpreter(std::int32_t newDepth, std::uint8_t isMain) {
  inputString = 0;
  depth = newDepth;
  main = isMain;
  if (depth > kMaxCommonEventDepth) {
    ReportError(LookupMessage("コモンイベントの呼び出しが500階層を超えました、処理できません。"),
                GetEventPositionText(), "");
    EndScript();
    return;
  }
  if (main && depth == 0) CollectAutomaticCommonEvents();
  ResetInterpreter();
}

void EventInterpreter::ResetInterpreter() {
  startMap = 0;
  mapEvent = -1;
  commonEvent = -1;
  messageWait = 0;
  routeWait = 0;
  keyWait = 0;
  waitFrames = 0;
  list = nullptr;
  children.clear();
  ClearBranchResultsOfReset(*this);
  loopIndents.clear();
  loopCounts.clear();
  jumpPlans.Clear();
  lastKey = 0;
  lastPadButton = 0;
  returnTarget = 0;
  returnSource = 0;
}

void EventInterpreter::StartInterpreter(const CommandList* commands, std::int32_t newMapEvent,
                                        std::int32_t newCommonEvent) {
  ResetInterpreter();
  startMap = g_CurrentMap.mapId;
  mapEvent = newMapEvent;
  commonEvent = newCommonEvent;
  list = commands;
  line = 0;
  ClearBranchResultsOfReset(*this);
}

void EventInterpreter::EndScript() {
  list = nullptr;
  line = -1;
  loopIndents.clear();
  loopCounts.clear();
  jumpPlans.Clear();
  if (g_RunState.g_TitleRestart) return;
  if (main && depth == 0 && mapEvent >= 0) {
    if (MapEvent* event = g_CurrentMap.FindMapEventById(mapEvent)) {
      RestoreFacingAfterEvent(*event);
      mapEvent = -1;
    }
  }
}
