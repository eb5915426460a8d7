// The sample game's title music as it reaches the output: the title
// command plays through the sound manager, the sound layer's own playback
// thread and the audio client, into the sound file of a scripted run, which
// takes one frame time of what the client queued per frame presented. The
// run is a new start of the test program (the scripted run and its stepped
// clock begin at the program's start) that updates the sounds once per
// frame, as the map scene does, for the tune's first pass and 1.5 s more.
// However fast the machine goes, the file gets every frame the client
// queued, a frame time per frame presented, so the tune lies in it without
// gaps at its own pace: it must be the tune, not silence, and go back to
// its loop start after the first pass. SDL's own output of queued frames has its tests in
// tests/platform/mmdevice and tests/library/sound/output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/system/RzSound.h"
#include "library/sound/system/RzSoundState.h"
#include "platform/win32/automation/automation.h"
#include "tests/game/support/recording_sound_calls.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/layer_log_folder.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"

namespace sound_test {
namespace {

constexpr char kFolderVariable[] = "RZ_TITLE_LISTEN_FOLDER";
// The tune's first pass and its loop start, in seconds of its 22050 Hz
// samples (32 and 8 eighth notes of 22050 / 4 samples).
constexpr double kTuneSeconds = 32.0 * (22050 / 4) / 22050;
constexpr double kLoopStartSeconds = 8.0 * (22050 / 4) / 22050;
constexpr double kExtraSeconds = 1.5;
// The frames the run presents: the tune, the extra and a second for the
// silence before the music starts, at the scripted run's 60 frames a second.
constexpr int kFrames = static_cast<int>((kTuneSeconds + kExtraSeconds + 1.0) * 60);

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The new start: plays the title, writes "format.txt" (rate, block size,
// float or not, a report shown or not). Exit code 0 when everything ran.
int PlayTitle(const std::filesystem::path& folder) {
  test_support::TempDir logs;
  test_support::UseLogFolder(logs);
  RuZiv::WinApi_EnsureBound();
  RuZiv::g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  if (RuZiv::Sound_InitializeSystem() != 0) return 1;
  int result = 0;
  {
    game_test_support::ReportRecorder recorder;
    game_test_support::RecordingSoundCalls state;
    g_SoundCalls = RealSoundCalls();
    g_DataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";
    g_BaseFolder = g_DataRoot;
    CommonEventList events;
    if (!LoadDatabaseFiles(g_SystemDatabase, g_DataRoot, kSystemDatabaseBaseName) ||
        !LoadCommonEvents(events, g_DataRoot) || events.empty())
      return 2;
    InitSoundTypeLimits(g_RunState.soundTypeLimits);
    g_SoundManager = SoundManager();
    g_SoundManager.ResizeSoundFlagLists();
    // The title's first sound command starts the music (the intro movie's
    // commands come before it).
    const auto music = std::find_if(events[0].commands.begin(), events[0].commands.end(),
                                    [](const EventCommand& command) { return command.code() == CmdSound; });
    if (music == events[0].commands.end()) return 1;
    const CommandList play = {*music, events[0].commands.back()};
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&play, -1, 0);
    interpreter.RunInterpreter();
    if (g_SoundManager.Bgm == 0) result = 3;

    const auto& output = RuZiv::g_SoundOutputFormat;
    for (int frame = 0; frame < kFrames && result == 0; ++frame) {
      g_SoundManager.UpdateSounds();
      RuZiv::Sound_UpdateStreams();
      win32::automation::FramePresented();
    }
    std::ofstream(folder / "format.txt")
        << output.format.nSamplesPerSec << ' ' << output.format.nBlockAlign << ' ' << output.isFloat << ' '
        << (recorder.reports().empty() ? 0 : 1) << '\n';
    g_SoundManager = SoundManager();
  }
  RuZiv::Sound_TerminateSystem();
  RuZiv::g_WinApi.CoUninitialize();
  test_support::UseProgramLogFolder();
  return result;
}

// The left channel of the raw frames.
std::vector<double> LeftChannel(const std::string& raw, int blockAlign, bool isFloat) {
  std::vector<double> left;
  for (std::size_t at = 0; at + static_cast<std::size_t>(blockAlign) <= raw.size(); at += blockAlign) {
    if (isFloat) {
      float value = 0;
      std::memcpy(&value, raw.data() + at, 4);
      left.push_back(value);
    } else {
      std::int16_t value = 0;
      std::memcpy(&value, raw.data() + at, 2);
      left.push_back(value / 32768.0);
    }
  }
  return left;
}

double CorrelationAt(const std::vector<double>& heard, std::size_t a, std::size_t b, std::size_t count) {
  double ab = 0;
  double aa = 0;
  double bb = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ab += heard[a + i] * heard[b + i];
    aa += heard[a + i] * heard[a + i];
    bb += heard[b + i] * heard[b + i];
  }
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

// The best correlation of the stretch at `a` with one near `b` (the mixer
// resamples the tune to the output's rate, so positions are known to a
// frame or two).
double BestCorrelation(const std::vector<double>& heard, std::size_t a, std::size_t b, std::size_t count,
                       std::size_t search) {
  double best = -1;
  for (std::size_t shift = 0; shift <= 2 * search; ++shift) {
    if (b + shift < search) continue;
    best = std::max(best, CorrelationAt(heard, a, b + shift - search, count));
  }
  return best;
}

TEST(TitleMusicOutputTest, TheOutputGetsTheTitleTuneLoopingFromBarTwo) {
  if (test_support::InFreshTestProcess()) std::exit(PlayTitle(std::getenv(kFolderVariable)));

  test_support::TempDir folder;
  // More frames in the plan than the run presents: the window-close request
  // of its last frame is not wanted here.
  const test_support::FreshRun run =
      test_support::RunTestAfresh({{kFolderVariable, folder.path().string()},
                                   {"RUZIV_AUTOMATION_FRAMES", std::to_string(kFrames + 1)},
                                   {"RUZIV_AUTOMATION_SOUND_FILE", (folder.path() / "heard.raw").string()}});
  ASSERT_TRUE(run.ended) << run.output;
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream info(ReadAll(folder / "format.txt"));
  int rate = 0;
  int blockAlign = 0;
  int isFloat = 0;
  int reported = 0;
  info >> rate >> blockAlign >> isFloat >> reported;
  ASSERT_GT(rate, 0);
  EXPECT_EQ(reported, 0);
  const std::vector<double> heard = LeftChannel(ReadAll(folder / "heard.raw"), blockAlign, isFloat != 0);

  // From the first sound on: no silence as long as a frame time (an output
  // that missed a frame); the tune's own quiet at its loop is 7 ms.
  std::size_t onset = 0;
  while (onset < heard.size() && std::abs(heard[onset]) < 1e-4) ++onset;
  const auto frames = [rate](double seconds) { return static_cast<std::size_t>(seconds * rate); };
  ASSERT_GE(heard.size(), onset + frames(kTuneSeconds + kExtraSeconds));
  std::size_t quiet = 0;
  std::size_t longestQuiet = 0;
  for (std::size_t i = onset; i < onset + frames(kTuneSeconds + kExtraSeconds); ++i) {
    quiet = heard[i] == 0 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  EXPECT_LT(longestQuiet, frames(0.015));

  // A second of the second pass is the second after the loop start.
  const std::size_t secondPass = onset + frames(kTuneSeconds + 0.1);
  const double withLoopStart =
      BestCorrelation(heard, secondPass, onset + frames(kLoopStartSeconds + 0.1), frames(1.0), frames(0.002));
  const double withTop = BestCorrelation(heard, secondPass, onset + frames(0.1), frames(1.0), frames(0.002));
  EXPECT_GT(withLoopStart, 0.999) << "with the top: " << withTop;
  EXPECT_LT(withTop, 0.9);
}

}  // namespace
}  // namespace sound_test
