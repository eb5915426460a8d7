#pragma once
// The run state: what a running game keeps that belongs to no map, event or
// picture and is not saved. Rebuilt and copied into g_RunState at every title
// entry. Only the fields that the error report needs are here so far; the
// rest of the record comes with the rest of the shell. The fields keep the
// names the rest of the game knows them by, "g_" prefix included.

#include <cstdint>
#include <string>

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
};

extern RunState g_RunState;
