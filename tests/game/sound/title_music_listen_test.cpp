// Listening to the sample game's title as a player would: the title common
// event's sound command, read from the game's own files, plays through the
// real sound manager and the started sound layer, whose mixer is run by
// hand (44100 Hz stereo) with one sound update every 1/60 s. What comes out
// must be the title tune, not silence, and after its first pass it must go
// back to its loop start (bar 2), not to the top.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/common_events/common_event_file.h"
#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_manager.h"
#include "tests/game/support/recording_sound_calls.h"
#include "tests/game/support/report_recorder.h"
#include "tests/library/sound/support/sound_player.h"

namespace sound_test {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kFrameSlice = kRate / 60;
// The tune as the sample game's generator makes it: 32 eighth notes of
// 22050 / 4 samples at 22050 Hz, looping from bar 2 (8 eighths in).
constexpr std::int64_t kTuneFrames = 32 * (22050 / 4) * 2;
constexpr std::int64_t kLoopStartFrames = 8 * (22050 / 4) * 2;

class TitleMusicListenTest : public SoundPlayerTest {
 protected:
  TitleMusicListenTest() {
    g_SoundCalls = RealSoundCalls();
    g_DataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";
    g_BaseFolder = g_DataRoot;
    EXPECT_TRUE(LoadDatabaseFiles(g_SystemDatabase, g_DataRoot, kSystemDatabaseBaseName));
    InitSoundTypeLimits(g_RunState.soundTypeLimits);
    g_SoundManager = SoundManager();
    g_SoundManager.ResizeSoundFlagLists();
  }
  ~TitleMusicListenTest() override { g_SoundManager = SoundManager(); }

  // The left channel of what was heard from `from` on, `count` frames.
  std::vector<double> Left(std::int64_t from, std::int64_t count) const {
    std::vector<double> left;
    for (std::int64_t i = from; i < from + count; ++i)
      left.push_back(heard_[static_cast<std::size_t>(2 * i)]);
    return left;
  }

  game_test_support::ReportRecorder recorder_;
  game_test_support::RecordingSoundCalls state_;
};

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0;
  double aa = 0;
  double bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

TEST_F(TitleMusicListenTest, TheTitleTunePlaysAndLoopsFromBarTwo) {
  CommonEventList events;
  ASSERT_TRUE(LoadCommonEvents(events, g_DataRoot));
  ASSERT_FALSE(events.empty());
  // The title's first sound command starts the music (the intro movie's
  // commands come before it).
  const auto music = std::find_if(events[0].commands.begin(), events[0].commands.end(),
                                  [](const EventCommand& command) { return command.code() == CmdSound; });
  ASSERT_NE(music, events[0].commands.end());
  const CommandList play = {*music, events[0].commands.back()};
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&play, -1, 0);
  interpreter.RunInterpreter();
  ASSERT_NE(g_SoundManager.Bgm, 0);

  // The first pass and 1.5 s of the second.
  const auto total = static_cast<std::uint32_t>(kTuneFrames + kRate * 3 / 2);
  for (std::uint32_t done = 0; done < total; done += kFrameSlice) {
    g_SoundManager.UpdateSounds();
    Run(kFrameSlice, kFrameSlice);
  }
  EXPECT_TRUE(recorder_.reports().empty());

  // Sound all through: no stretch of silence as long as 0.1 s.
  std::int64_t quiet = 0;
  std::int64_t longestQuiet = 0;
  for (std::int64_t i = kFrameSlice; i < static_cast<std::int64_t>(heard_.size() / 2); ++i) {
    quiet = heard_[static_cast<std::size_t>(2 * i)] == 0 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(longestQuiet, kRate / 10);

  // A second of the second pass against the same second after the loop
  // start and after the top.
  constexpr std::int64_t kIn = kRate / 10;
  const std::vector<double> secondPass = Left(kTuneFrames + kIn, kRate);
  const double withLoopStart = Correlation(secondPass, Left(kLoopStartFrames + kIn, kRate));
  const double withTop = Correlation(secondPass, Left(kIn, kRate));
  EXPECT_GT(withLoopStart, 0.99) << "with the top: " << withTop;
  // Bar 1 shares notes with bar 2, so the top is alike, but far less.
  EXPECT_LT(withTop, 0.9);
}

}  // namespace
}  // namespace sound_test
