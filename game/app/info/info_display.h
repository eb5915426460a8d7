#pragma once
// The game window's title line as a status line, the notice after the
// window's size changed, the replay clock and the test-play overlay: the
// last drawing of every drawn frame.

#include <cstdint>

// What the display keeps between frames.
struct InfoDisplayState {
  bool started = false;
  // The title mode, frame rates and level last put in the title.
  std::int32_t lastModeShown = -1;
  std::int32_t lastDrawFps = 60;
  std::int32_t lastInternalFps = 60;
  std::int32_t lastLevel = -1;
  // The window's size scale last seen, and until when (ms) the notice shows.
  double lastScale = 1.0;
  std::int32_t noticeDeadline = 0;
  std::int32_t lastNoticeSeconds = 0;
  // Drawn frames counted in the current second, its start, and the count of
  // the last whole second.
  std::int32_t frameCount = 0;
  std::int32_t secondStart = 0;
  std::int32_t drawFps = 0;
};

extern InfoDisplayState g_InfoDisplayState;

// Called once per drawn frame after everything of the frame is drawn and
// before the flip: counts the frame, sets the window title as the mode asks
// (the test-play title only every fifth frame, the others only when a shown
// value changed), shows the size notice instead for 15.5 seconds after the
// window's scale changed (F8 ends it), draws the replay clock while a replay
// plays and the overlay while F8 is held in a test play, and stores the
// drawn frames per second in the system state.
void UpdateInfoDisplay();
