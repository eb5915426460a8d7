#pragma once
// The sound tests' fixture: error reports caught in a folder of the test's
// own (which is the current folder, so "Data/..." files are written there),
// and the recording stand-in of the sound layer over a small game.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/support/recording_sound_calls.h"
#include "tests/game/support/report_recorder.h"

namespace sound_test {

// An Ogg-like file whose first bytes carry the loop tags.
std::string TaggedMusic(std::int32_t loopStart, std::int32_t loopLength);
// Writes `bytes` to `path` below the current folder, making its folders.
void WriteGameFile(const std::string& path, const std::string& bytes);

class SoundTest : public ::testing::Test {
 protected:
  explicit SoundTest(std::int32_t entryCount = 20, std::int16_t compatibilityVersion = 230)
      : sound_(entryCount, compatibilityVersion) {}

  std::vector<std::string> Take() { return sound_.Take(); }
  const std::vector<std::string>& reports() const { return recorder_.reports(); }

  game_test_support::ReportRecorder recorder_;
  game_test_support::RecordingSoundCalls sound_;
};

}  // namespace sound_test
