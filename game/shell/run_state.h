#pragma once
// The run state: what a running game keeps that belongs to no map, event or
// picture and is not saved. Rebuilt and copied into g_RunState at every title
// entry. Only the fields that the error report needs are here so far; the
// rest of the record comes with the rest of the shell. The fields keep the
// names the rest of the game knows them by, "g_" prefix included.

#include <cstdint>
#include <string>

class EventInterpreter;

struct RunState {
  // The scene the main loop runs: 1 the map scene, 0 back to the title, -1 quit.
  std::int32_t SceneState = 0;
  // Set from a return to the title until the title section has replaced this
  // record; reports made meanwhile are dropped.
  bool g_TitleRestart = false;
  // Commands run in this frame by all interpreters together; set to the
  // budget's far side to stop the frame at once when the game is ending.
  std::int32_t g_CommandsThisFrame = 0;
  // Lines 1, 2 and 3 of the last error report joined by "\n" (a system string).
  std::string lastErrorText;
  // The common event reserved to run next on the main interpreter; -1 none.
  std::int32_t g_ReservedCommonEvent = -1;
  // The interpreter whose commands run now; null when none. Not owned: an
  // interpreter that goes away while named here hands the name to its caller.
  EventInterpreter* g_CurrentInterpreter = nullptr;
  // A screen transition is running (set by the transfer and transition
  // commands, cleared by the map scene when its time is used up).
  std::uint8_t transitionRunning = 0;
  // The transition settings' hold flag: a running transition holds the
  // interpreters and the hero.
  std::uint8_t transitionHold = 0;
  // Set by a transfer that captures the screen first; while a transition
  // runs with it set, the interpreters wait.
  std::uint8_t captureRequested = 0;
  // A hero transfer waits for the map scene's next update, to this map.
  std::uint8_t transferPending = 0;
  std::int32_t transferMapId = 0;
};

extern RunState g_RunState;
