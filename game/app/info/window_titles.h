#pragma once
// The texts of the game window's title line, in the current language.

#include <cstdint>
#include <string>

// The plain title: the game's name and test-play text with the function
// keys, and the cursor lock's state when the lock is available.
std::string PlainWindowTitle();

// Outside a test play, the information title: the drawing and the internal
// frame rates and the frame-skip level.
std::string InformationWindowTitle(std::int32_t drawFps, std::int32_t internalFps, std::int32_t level);

// The event processing time `microseconds` as milliseconds with one decimal
// and a bar: "|" for each of the first ten milliseconds, then a mark every
// third up to 25 and every fifth beyond, at most 21 marks.
std::string ProcessingText(std::int64_t microseconds);

// What the test-play title shows besides the processing times.
struct TestPlayTitleValues {
  std::int32_t drawFps = 0;
  std::int32_t internalFps = 0;
  std::int32_t level = 0;
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::int32_t graphCount = 0;
  std::int32_t drawCalls = 0;
};

// The test-play title: frame rates with the last drawing time, the skip
// level, the mouse, the graphs and draw calls, and the slowest of the last
// five updates as ProcessingText.
std::string TestPlayWindowTitle(const TestPlayTitleValues& values);

// The notice after the window's size changed, counting `seconds` down.
std::string ScaleNoticeTitle(std::int32_t seconds);
