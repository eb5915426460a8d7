#pragma once
// How long the map scene's last frames took, for the test-play title. The
// map scene writes it: it shifts the update times each frame and stores the
// new one, and stores the drawing time of each drawn frame.

#include <array>
#include <cstdint>

struct ProcessingTimeHistory {
  // Microseconds of the update part of the last five frames, newest first.
  std::array<std::int64_t, 5> updateMicroseconds{};
  // Microseconds of the drawing part of the last drawn frame.
  std::int64_t drawMicroseconds = 0;
};

extern ProcessingTimeHistory g_ProcessingTimes;
