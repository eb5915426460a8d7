#pragma once
// Screen transitions and the frozen screen. A transition captures the
// screen and fades that picture out over the scene drawn after it, plainly
// or dissolved in the order of a transition graphic's brightness; with two
// phases a second fade follows the first, only the transition being drawn
// in between. A frozen screen shows a captured picture in place of the map.
//
// The flags and counters live in the run state; the three graphs (the
// capture, the frozen picture and the transition graphic) are kept here, so
// that a fresh run state at the title entry does not lose them.

#include <cstdint>
#include <string>

struct RunState;
struct SystemState;

struct TransitionGraphs {
  // Screen-sized work graphs; 0 before RecreateWorkScreens.
  std::int32_t capture = 0;
  std::int32_t frozen = 0;
  // The transition graphic (0 none) and the full path it was loaded from.
  std::int32_t graphic = 0;
  std::string graphicName;
};

extern TransitionGraphs g_TransitionGraphs;

// The transition settings: a graphic number of 0 or more loads item 0 of
// that entry of the transition-graphic type of the system database; -2
// loads the stored file again (after the graphics device was lost) and
// changes nothing else; any other negative number fades plainly.
void SetTransitionGraphic(RunState& run, std::int32_t graphicNumber, std::int32_t frames, std::int32_t wait);
// Makes the capture and the frozen picture again, blank, the size of the
// game screen; also clears the reserved common event.
void RecreateWorkScreens(RunState& run);

// What the event commands do. Each answers false when it must wait (the
// command then repeats next frame).
// Captures the screen and holds drawing until the transition starts; waits
// while a message or choice window is open or a transition runs.
bool PrepareTransition(RunState& run);
// Starts the prepared transition (preparing it first when that was not
// done); waits while a transition runs.
bool ExecuteTransition(RunState& run);
// A transfer's transition: kind 1 one fade, kind 2 two phases; nothing for
// other kinds, nor while a window is open or a transition runs.
void StartTransferTransition(RunState& run, std::int32_t kind);
// The frozen picture is the screen as it stands; the map is no longer drawn.
void FreezeScreen(SystemState& state);
void UnfreezeScreen(SystemState& state);

// After the pictures, windows and flash of every drawn frame: the captured
// screen over the scene while the transition runs.
void DrawTransition(RunState& run);
// In place of the map while the screen is frozen.
void DrawFrozenScreen();
