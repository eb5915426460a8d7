#pragma once
// The map scene's frame pacing: how long each pass of its loop waits, and
// which frames are drawn.
//
// At full speed (an internal rate of 54 frames a second or more) every pass
// takes at least 16 ms. Below that the loop is catching up: it stops
// waiting, and a frame that started late is not drawn, though never two in
// a row. The frame-skip level thins drawing further through the draw ratio.

#include <array>
#include <cstdint>

// The clock the pacing reads and waits on: the layer's in the game, a fake
// one in tests.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual std::int32_t NowMs() = 0;
  // Waits (pumping the window's messages meanwhile).
  virtual void WaitMs(std::int32_t milliseconds) = 0;
};

// Clock_GetMilliseconds and Library_WaitMs.
FrameClock& LayerFrameClock();

struct FrameTiming {
  // The frame may be drawn (cleared for a late frame in catch-up mode).
  bool DrawAllowed = false;
  // Grows by the draw ratio every frame; a frame is drawn only when it is at
  // least 1.0, and drawing sets it back to 0.
  float DrawAccumulator = 1.0f;
  // The clock at the end of the previous pass's pacing.
  std::int32_t FrameStartMs = 0;
  // The period in force for the next frame, the game's own period, and
  // three periods rounded once.
  std::int32_t FramePeriodMs = 16;
  std::int32_t NormalFramePeriodMs = 16;
  std::int32_t ThreeFrameBudgetMs = 49;
  // How long the last three frames took, newest first.
  std::array<std::int32_t, 3> RecentFrameMs{16, 16, 16};
  // The lateness gathered over the late frames in a row, and their count.
  std::int32_t LateSum = 0;
  std::int32_t LateCount = 0;
};

// frameStep x 16.6 ms rounded, and three of them rounded once: 17 and 50 ms
// at 60 frames a second, 33 and 100 at 30, 50 and 149 at 20.
std::int32_t FramePeriodFor(std::int32_t frameStep);
std::int32_t ThreeFrameBudgetFor(std::int32_t frameStep);

// The start of the map scene's loop: periods for the frame step, nothing
// late, the accumulator empty, the frame starting now.
void StartFrameTiming(FrameTiming& timing, std::int32_t frameStep, std::int32_t nowMs);

// The pacing of one pass, at the internal frame rate `internalRate`; then
// the draw ratio is added up and the next frame starts at the clock's time.
void PaceFrame(FrameTiming& timing, std::int32_t internalRate, float drawRatio, FrameClock& clock);

// Whether the frame is to be drawn (the map scene also holds it back while a
// captured transition screen waits).
inline bool FrameIsDue(const FrameTiming& timing) {
  return timing.DrawAllowed && timing.DrawAccumulator >= 1.0f;
}
