#pragma once
// The game's logic frame rate, counted over the last two half seconds, and
// the play time, both kept in the system state.

#include <cstdint>

// The counter's own state, kept for the whole run.
struct FrameRateCounter {
  bool started = false;
  // Frames of the last two completed 500 ms windows.
  std::int32_t windowCounts[2] = {0, 0};
  // The slot the current window's count goes to.
  std::int32_t windowIndex = 0;
  std::int32_t currentCount = 0;
  // Milliseconds of the layer's clock.
  std::int32_t windowStart = 0;
  // From here whole seconds of play are counted.
  std::int32_t secondBase = 0;
};

extern FrameRateCounter g_FrameRateCounter;

// Counts one frame when `count` is set, advances the play time's seconds
// and milliseconds and stores the internal frames per second (the frames of
// the last two completed windows; 0 until the first completes) in the
// system state. Returns that rate.
std::int32_t UpdateFpsAndPlayTime(bool count);
