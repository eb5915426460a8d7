#pragma once
// The event interpreter: runs one command list line by line, a little each
// frame. The main interpreter (held by the system state) runs reserved common
// events, the map events started by touch or key and the automatic common
// events; each map event has one for its parallel pages and each parallel
// common event one of its own. A common-event call runs in a child
// interpreter owned by its caller.
//
// The map scene steps the interpreters once per frame: the map events' first
// (after setting g_RunState.g_CommandsThisFrame to 0), then the main one,
// then the parallel common events. They all draw on one budget of commands
// per frame; a step that finds it spent pauses its interpreter for 5 frames.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/flow/jump_plan_cache.h"

class EventInterpreter;
struct MapCharacter;

inline constexpr std::int32_t kMaxCommandsPerFrame = 500000;
inline constexpr std::int32_t kMaxCommonEventDepth = 500;
// Indent levels that keep a branch result.
inline constexpr std::size_t kBranchResultLevels = 500;
// Levels whose branch result a reset clears.
inline constexpr std::size_t kBranchResultLevelsReset = 50;
// EventInterpreter::pendingCharacter when no character route is awaited.
inline constexpr std::int32_t kNoPendingCharacter = -1000;
// The cache line that the interpreter's hot fields are laid out in.
inline constexpr std::size_t kInterpreterCacheLine = 64;
// The longest text an event text input accepts, in bytes.
inline constexpr std::int32_t kMaxTextInputBytes = 5000;

// What a command handler tells the interpreter: Wait ends the interpreter's
// step for this frame and runs the same line again at its next step; any
// other value goes on with the next line once no wait holds.
enum class CommandResult : std::uint8_t { Wait = 0, Next = 1 };

// Every field of an interpreter, copied member by member. EventInterpreter
// adds what keeps the pointers among them right when an interpreter is
// copied, moved or destroyed.
struct alignas(kInterpreterCacheLine) EventInterpreterState {
  // The fields that every step reads lie in the first cache line, those
  // that every start writes in the next two, and the branch results after
  // them: with thousands of parallel interpreters a step touches three lines
  // of its interpreter, and those in a row.

  // Set for the main interpreter and the children of its calls.
  std::uint8_t main = 0;
  // Waiting for the message or choice window.
  std::uint8_t messageWait = 0;
  // Waiting until no character follows a route any more.
  std::uint8_t routeWait = 0;
  // Waiting in the key-input command.
  std::uint8_t keyWait = 0;
  // Waiting until the map scroll has ended.
  std::uint8_t scrollWait = 0;
  // Branch results at this level and above are 0 among the levels that a
  // reset clears: a start then clears only the levels that were used.
  std::uint16_t branchLevelsUsed = 0;
  // 0 for a top-level interpreter and for a child running a map event's
  // page; the caller's depth + 1 for a common-event call.
  std::int32_t depth = 0;
  // The current line; -1 after the end.
  std::int32_t line = 0;
  // Sixtieths of a second still to wait.
  std::int32_t waitFrames = 0;
  // An open text input of the string command: its input-string handle, 0
  // none (the rest of the input is below).
  std::int32_t inputString = 0;
  // Not 0 while an internet transfer that the interpreter waits for runs.
  std::int32_t transferWait = 0;
  // The character whose route must end first; kNoPendingCharacter none.
  std::int32_t pendingCharacter = kNoPendingCharacter;
  // The map event and the common event whose commands run; -1 none.
  std::int32_t mapEvent = -1;
  std::int32_t commonEvent = -1;
  // The map that was current when the list started: this interpreter's map
  // self variables are that map's.
  std::int32_t startMap = 0;
  // The list being run; null when idle. Not owned: ownList, or a common
  // event's own list.
  const CommandList* list = nullptr;
  // The command at `line`, set before each command runs.
  const EventCommand* current = nullptr;

  // The called common event or map-event page; only the first one runs.
  std::vector<EventInterpreter> children;
  // The indent of each open loop's start and the passes it has left
  // (2000000000 for an endless loop), innermost last.
  std::vector<std::int32_t> loopIndents;
  // The interpreter that called this one; null for a top-level one.
  EventInterpreter* caller = nullptr;
  // The variable that receives a called common event's return value (0
  // none), and the child's variable it is read from.
  std::int32_t returnTarget = 0;
  std::int32_t returnSource = 0;
  std::vector<std::int32_t> loopCounts;
  // The keyboard key and pad button the key-input command last found held
  // (every start clears them).
  std::int32_t lastKey = 0;
  std::int32_t lastPadButton = 0;

  // Per indent level, the last branch's result: the case to enter, 0 none,
  // -100 none because a case was entered or the branch ended. Written only
  // through BranchResultOf, which keeps branchLevelsUsed.
  std::array<std::int32_t, kBranchResultLevels> branchResult{};

  // What only some commands use.

  // A private copy of the list, for the main interpreter and for a child
  // running a map event's page.
  CommandList ownList;
  // The main interpreter at depth 0 only: copies of the automatic common
  // events (trigger kind 1) in list order, taken when it is initialised.
  // Only these start by themselves until it is initialised again.
  std::vector<CommonEventRecord> autoStart;
  // The open text input's variable that receives the text, the default text
  // (the typed text once accepted) and whether the input may not be
  // cancelled.
  std::int32_t inputTarget = 0;
  std::string inputText;
  std::int32_t inputNoCancel = 0;
  // The key code the running key-input command tests; 0 any key.
  std::int32_t keyCode = 0;
  // The plans of the plain jumps run in the current list; a reset clears it.
  JumpPlanCache jumpPlans;
  // Levels from kBranchResultLevelsReset up to this one may hold a result
  // that no reset cleared (a reset clears only the levels below it).
  std::uint16_t branchLevelsKept = 0;
  // The child of the last call once it has ended: the next call runs in it
  // again (Renew) rather than in a new interpreter, whose branch results
  // alone are kilobytes to clear. Empty while a child runs.
  std::vector<EventInterpreter> endedChild;
  // A field added to this state is also set in EventInterpreter::Renew.
};

class EventInterpreter : public EventInterpreterState {
 public:
  // Idle, top level, not main.
  EventInterpreter() = default;
  // A copy runs its own copy of the private list, and its children name it
  // as their caller. An open text input stays with the original.
  EventInterpreter(const EventInterpreter& other);
  EventInterpreter& operator=(const EventInterpreter& other);
  // A move takes the text input along.
  EventInterpreter(EventInterpreter&& other) noexcept;
  EventInterpreter& operator=(EventInterpreter&& other) noexcept;
  // Closes an open text input as cancelled first.
  ~EventInterpreter();

  // Makes the interpreter idle at that depth. A depth above
  // kMaxCommonEventDepth is reported and only ends the list. The main
  // interpreter at depth 0 takes its copies of the automatic common events
  // (autoStart) from g_CommonEvents as they are now.
  void InitInterpreter(std::int32_t newDepth, std::uint8_t isMain);
  // Idle, waits and loops cleared; depth, main and the text input unchanged.
  void ResetInterpreter();
  // Runs `commands` (not copied; it must outlive the run) from its first line,
  // for that map event and common event, on the current map.
  void StartInterpreter(const CommandList* commands, std::int32_t newMapEvent, std::int32_t newCommonEvent);
  // The main interpreter's choice of what to run next when idle: a reserved
  // common event, a map event that asks to start, an automatic common event.
  void StartNextEvent();
  // The per-frame step.
  void RunInterpreter();
  bool IsInterpreterRunning() const { return list != nullptr; }
  // An ended child made as a new interpreter is, but for the memory of its
  // lists (and the ended child it keeps of its own).
  void Renew();
  // Ends the list. The main interpreter gives the map event it ran back the
  // direction it had before it turned to the hero.
  void EndScript();

  // Runs commands from the current line until one asks to return or the
  // frame's budget is spent.
  CommandResult ExecuteCommands();
  // The key-input command's wait, run each frame while keyWait is set.
  void UpdateKeyInputWait();

  // Values through variable IDs, with this interpreter's relative forms made
  // absolute (relative_variables.cpp).
  std::int32_t GetVarRelative(std::int32_t id);
  void SetVarRelative(std::int32_t id, std::int32_t value);
  std::string GetStringVarRelative(std::int32_t id);
  // The same text for reading only: the stored string itself where there is
  // one (VariableStore::StoredString), else `scratch` holding the copy.
  // Valid until a string is stored.
  const std::string& ReadStringVarRelative(std::int32_t id, std::string& scratch);
  // The absolute ID a write of `id` goes to; false (reported) for this map
  // event's self variable when no map event runs.
  bool AbsoluteIdForWrite(std::int32_t id, std::int32_t& absolute) const;
  // A text given by reference is copied into the slot, one given by value
  // moved in.
  void SetStringVarRelative(std::int32_t id, std::string&& text);
  void SetStringVarRelative(std::int32_t id, const std::string& text);
  // -1 this interpreter's map event, -2 the hero, -3 and below the party
  // members from the first, 0 and above the map event with that id; the
  // operand is read as a value first. Null when there is no such character.
  MapCharacter* ResolveCharacterTarget(std::int32_t operand);

 private:
  // Copying and moving: the list pointer into `other` is made to point into
  // this, and the children name this as their caller.
  void TakePointersFrom(const EventInterpreter& other);
  // When g_CurrentInterpreter names this interpreter, it names the caller
  // instead (a child going away has handed the name up to this one first).
  void ReleaseCurrentInterpreter();
  // What an interpreter going away lets go of: its text input (closed as
  // cancelled), its children, the current-interpreter name, its windows and
  // the transfer it waits for.
  void LetGo();
  // The ended first child is kept for the next call, or destroyed when one
  // is kept already.
  void PutEndedChildAside();

  // Steps of RunInterpreter; each returns true when the step ends there.
  bool RunChild();
  void DeliverReturnValue();
  bool WaitForTextInput();
  bool WaitForPendingCharacter();
  bool WaitForRoutes();
  bool WaitForScroll();
  void ReportDatabaseReadError();

  // The text input's two ends: the default text stored, or the typed one.
  void CancelTextInput();
  void AcceptTextInput();
  // Ends an open input as cancelled, as when the interpreter goes away.
  void CloseTextInput();

  // The common events' part of StartNextEvent and InitInterpreter; they come
  // with the common-event list (common_event_start.cpp).
  bool StartReservedCommonEvent();
  bool StartAutomaticCommonEvent();
  void CollectAutomaticCommonEvents();

  std::int32_t AbsoluteVariableId(std::int32_t id, bool convertMapSelf) const;
  // The absolute ID a string write of `id` goes to, the write of `text`
  // logged for a watch and the start map made pending for it.
  std::int32_t PrepareStringWrite(std::int32_t id, const std::string& text);
  void LogWatchedWrite(std::int32_t id, const std::string& valueText) const;
};

// A running transition holds the interpreters and the hero only with the
// hold flag of the transition settings, or while a transfer captures the
// screen.
bool TransitionHoldsEvents();

// Set after a load in the middle of a frame: every interpreter stops for the
// rest of the frame. Cleared by the map scene each frame.
extern std::uint8_t g_StopEventsThisFrame;

// The facing of a map event that the main interpreter runs: turned toward the
// hero when it starts (remembering its direction), given back at the end.
void FaceHeroForEvent(MapCharacter& event);
void RestoreFacingAfterEvent(MapCharacter& event);
