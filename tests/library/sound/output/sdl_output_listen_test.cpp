// Listening to the output as SDL's device takes it.
//
// Whether a tone keeps playing on a busy processor depends on what the
// sound system decides: how deep the endpoint buffer is (SDL's output
// describes itself as several periods deep), how long the playback thread
// sleeps between its passes (half a period) and how much each pass tops up
// (all the room there is), and that the thread asks to be favoured. How
// late a busy scheduler wakes the thread is not the code's to decide, so
// the test decides it: the thread's sleep (the platform's Sleep, a seam of
// the layer's function table) plays the device on by the time slept plus
// a chosen lateness, in SDL's blocks, on the playback thread itself. The
// run is then the same on an idle and on an overloaded machine.
//
// A second test plays the tone through SDL's own audio thread on its disk
// driver, in a child process of the test program started afresh (so that
// SDL's audio starts on that driver whatever this process has started),
// and checks that what the device took is the tone or silence, nothing
// else.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "library/sound/system/RzSound.h"
#include "platform/mmdevice/endpoint.h"
#include "tests/support/layer_log_folder.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr std::int16_t kTone = 8000;

// The frames of `raw` as silent (true) or not, counting in `others` the
// sounding frames that are not the tone on both channels.
std::vector<bool> SilentFrames(const std::string& raw, int blockAlign, bool isFloat, std::int64_t* others) {
  std::vector<bool> silent;
  const float tone = static_cast<float>(kTone) / 32768.0f;
  for (std::size_t at = 0; at + static_cast<std::size_t>(blockAlign) <= raw.size(); at += blockAlign) {
    bool quiet = true;
    bool isTone = true;
    for (int channel = 0; channel < 2; ++channel) {
      if (isFloat) {
        float value = 0.0f;
        std::memcpy(&value, raw.data() + at + 4 * channel, 4);
        quiet = quiet && value == 0.0f;
        isTone = isTone && value == tone;
      } else {
        std::int16_t value = 0;
        std::memcpy(&value, raw.data() + at + 2 * channel, 2);
        quiet = quiet && value == 0;
        isTone = isTone && value == kTone;
      }
    }
    if (!quiet && !isTone) ++*others;
    silent.push_back(quiet);
  }
  return silent;
}

// From the tone's first frame to its last: the frames, and the longest run
// of silence among them. Frames -1 when the tone was never heard.
struct ToneSpan {
  std::int64_t frames = -1;
  std::int64_t longestSilence = 0;
};

ToneSpan SpanOfTheTone(const std::vector<bool>& silent) {
  std::int64_t first = -1, last = -1;
  for (std::size_t i = 0; i < silent.size(); ++i) {
    if (silent[i]) continue;
    if (first < 0) first = static_cast<std::int64_t>(i);
    last = static_cast<std::int64_t>(i);
  }
  ToneSpan span;
  if (first < 0) return span;
  std::int64_t run = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    run = silent[static_cast<std::size_t>(i)] ? run + 1 : 0;
    span.longestSilence = std::max(span.longestSilence, run);
  }
  span.frames = last - first + 1;
  return span;
}

// A loud tone of 16-bit stereo frames, looping.
class Tone {
 public:
  Tone() {
    const SoundWaveFormat format = Pcm(44100, 2, 16);
    const std::vector<std::int16_t> samples(2 * 4800, kTone);
    const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
    made_ = SoundBuffer_Create(&buffer_, bytes, &format, nullptr, 1, 0, 0) == 0;
    if (made_) std::memcpy(buffer_.waveBlock->data, samples.data(), static_cast<std::size_t>(bytes));
  }
  ~Tone() {
    if (made_) SoundBuffer_Release(&buffer_);
  }
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;
  bool Play() { return made_ && SoundBuffer_Play(&buffer_, 1) == 0; }

 private:
  SoundBuffer buffer_{};
  bool made_ = false;
};

// The endpoint as SDL's output describes itself (DescribeStereoOutput, in
// 32-bit float), played by hand.
class SdlLikeEndpoint : public test_support::TestEndpoint {
 public:
  explicit SdlLikeEndpoint(std::uint32_t rate) : TestEndpoint(FloatStereo(rate)), rate_(rate) {}
  bool Open(mmdevice::EndpointDescription* description) override {
    if (!TestEndpoint::Open(description)) return false;
    mmdevice::DescribeStereoOutput(rate_, true, description);
    return true;
  }

 private:
  std::uint32_t rate_;
};

// While installed, the sleeps of every thread but the test's own stand for
// the playback thread's. Once armed, each of them plays the device on by
// the frames of the time slept plus the next lateness of `latenessMs`
// (repeated), in SDL's blocks, until the wakes asked for have been played;
// before and after, they sleep for real. The thread priorities asked for
// are noted on the way to the real ones.
class BusyScheduler {
 public:
  BusyScheduler(SdlLikeEndpoint* endpoint, std::uint32_t rate, std::vector<int> latenessMs) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.endpoint = endpoint;
    s.rate = rate;
    s.latenessMs = std::move(latenessMs);
    s.wakesLeft = 0;
    s.wake = 0;
    s.owedFrames = 0;
    s.testThread = g_WinApi.GetCurrentThreadId();
    s.sleepingThreads.clear();
    s.priorities.clear();
    s.realSleep = g_WinApi.Sleep;
    s.realSetPriority = g_WinApi.SetThreadPriority;
    g_WinApi.Sleep = &Sleep;
    g_WinApi.SetThreadPriority = &SetPriority;
  }
  ~BusyScheduler() {
    State& s = TheState();
    g_WinApi.Sleep = s.realSleep;
    g_WinApi.SetThreadPriority = s.realSetPriority;
  }
  BusyScheduler(const BusyScheduler&) = delete;
  BusyScheduler& operator=(const BusyScheduler&) = delete;

  void Arm(int wakes) {
    std::lock_guard lock(TheState().mutex);
    TheState().wakesLeft = wakes;
  }
  bool AllWakesPlayed() {
    std::lock_guard lock(TheState().mutex);
    return TheState().wakesLeft == 0;
  }
  std::set<win32::DWORD> SleepingThreads() {
    std::lock_guard lock(TheState().mutex);
    return TheState().sleepingThreads;
  }
  std::vector<std::pair<void*, int>> PrioritiesAsked() {
    std::lock_guard lock(TheState().mutex);
    return TheState().priorities;
  }

 private:
  struct State {
    std::mutex mutex;
    SdlLikeEndpoint* endpoint = nullptr;
    std::uint32_t rate = 0;
    std::vector<int> latenessMs;
    int wakesLeft = 0;
    int wake = 0;
    // Frames of the device's time not yet taken: it takes whole blocks.
    std::int64_t owedFrames = 0;
    win32::DWORD testThread = 0;
    std::set<win32::DWORD> sleepingThreads;
    std::vector<std::pair<void*, int>> priorities;
    decltype(g_WinApi.Sleep) realSleep = nullptr;
    decltype(g_WinApi.SetThreadPriority) realSetPriority = nullptr;
  };
  static State& TheState() {
    static State state;
    return state;
  }

  static void Sleep(win32::DWORD milliseconds) {
    State& s = TheState();
    {
      std::lock_guard lock(s.mutex);
      const win32::DWORD self = g_WinApi.GetCurrentThreadId();
      if (self != s.testThread) s.sleepingThreads.insert(self);
      if (self != s.testThread && s.wakesLeft > 0) {
        const int late = s.latenessMs[static_cast<std::size_t>(s.wake) % s.latenessMs.size()];
        s.owedFrames += (static_cast<std::int64_t>(milliseconds) + late) * s.rate / 1000;
        for (; s.owedFrames >= mmdevice::kOutputBlockFrames; s.owedFrames -= mmdevice::kOutputBlockFrames)
          s.endpoint->Play(mmdevice::kOutputBlockFrames);
        ++s.wake;
        --s.wakesLeft;
        return;
      }
    }
    s.realSleep(milliseconds);
  }

  static win32::BOOL SetPriority(win32::HANDLE thread, int priority) {
    State& s = TheState();
    {
      std::lock_guard lock(s.mutex);
      s.priorities.emplace_back(thread, priority);
    }
    return s.realSetPriority(thread, priority);
  }
};

// The sound system on an SDL-like endpoint with one processor: then it
// starts no stream thread, and the playback thread is the only one of its
// threads that sleeps.
class PlaybackOnABusyProcessor {
 public:
  PlaybackOnABusyProcessor() : processors_(g_WindowState.logicalProcessorCount) {
    test_support::UseLogFolder(logs_);
    WinApi_EnsureBound();
    g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
    g_WindowState.logicalProcessorCount = 1;
  }
  ~PlaybackOnABusyProcessor() {
    g_WindowState.logicalProcessorCount = processors_;
    g_WinApi.CoUninitialize();
    test_support::UseProgramLogFolder();
  }
  PlaybackOnABusyProcessor(const PlaybackOnABusyProcessor&) = delete;
  PlaybackOnABusyProcessor& operator=(const PlaybackOnABusyProcessor&) = delete;

 private:
  test_support::TempDir logs_;
  int processors_;
};

TEST(SdlOutputListenTest, UnderABusyProcessorTheToneHasNoGapAsLongAsAPeriod) {
  struct Case {
    const char* name;
    // How late the thread wakes after each sleep, in turn.
    std::vector<int> latenessMs;
    // Whether the buffer runs dry once (then briefly: less than a period).
    bool runsDry;
  };
  std::vector<int> oneLongStall(120, 0);
  oneLongStall[60] = 45;
  const Case cases[] = {
      {"on time", {0}, false},
      {"30 ms late at every wake", {30}, false},
      {"late now and then", {0, 0, 0, 30, 0, 12, 25, 0}, false},
      // Longer than the whole buffer: what it holds plays, then silence
      // until the late pass, shorter than a period.
      {"one stall of 45 ms", oneLongStall, true},
  };
  for (const std::uint32_t rate : {44100u, 48000u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate) + " Hz");
      PlaybackOnABusyProcessor system;
      SdlLikeEndpoint endpoint(rate);
      BusyScheduler scheduler(&endpoint, rate, c.latenessMs);
      ASSERT_EQ(Sound_InitializeSystem(), 0);
      void* const playbackThread = g_WasapiState.thread;
      const std::int64_t periodFrames = (g_WasapiState.period * rate + 5'000'000) / 10'000'000;
      {
        Tone tone;
        ASSERT_TRUE(tone.Play());
        scheduler.Arm(240);
        EXPECT_TRUE(test_support::PollUntil([&] { return scheduler.AllWakesPlayed(); }));
      }
      Sound_TerminateSystem();
      EXPECT_EQ(scheduler.SleepingThreads().size(), 1u) << "more threads than the playback thread slept";
      const auto priorities = scheduler.PrioritiesAsked();
      EXPECT_NE(std::find(priorities.begin(), priorities.end(),
                          std::make_pair(playbackThread, static_cast<int>(win32::THREAD_PRIORITY_TIME_CRITICAL))),
                priorities.end())
          << "the playback thread did not ask to be favoured";

      const std::vector<std::uint8_t> played = endpoint.Played();
      std::int64_t others = 0;
      const ToneSpan span =
          SpanOfTheTone(SilentFrames(std::string(played.begin(), played.end()), 8, true, &others));
      EXPECT_EQ(others, 0);
      ASSERT_GT(span.frames, 10 * periodFrames) << "the tone was hardly heard";
      if (c.runsDry) {
        EXPECT_GT(span.longestSilence, 0) << "the stall did not empty the buffer: the case tests nothing";
        EXPECT_LT(span.longestSilence, periodFrames);
      } else {
        EXPECT_EQ(span.longestSilence, 0);
      }
    }
  }
}

constexpr char kChildFolder[] = "RZ_SDL_LISTEN_FOLDER";
constexpr int kListenMs = 1000;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The child: the tone through SDL's device until it has taken kListenMs of
// frames since the tone began; afterwards the output's format and buffer go to "format.txt".
// Exit code 0 when everything started.
int PlayThroughSdl(const std::string& folder) {
  test_support::TempDir logs;
  test_support::UseLogFolder(logs);
  WinApi_EnsureBound();
  g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  if (Sound_InitializeSystem() != 0 || g_Sound.mixerActive.load() != 1) return 1;
  int result = 0;
  {
    Tone tone;
    if (!tone.Play()) result = 2;
    const std::string heard = folder + "/heard.raw";
    // Counted from what the device had taken when the tone began: on a busy
    // machine it may have taken much silence before.
    std::error_code noFileYet;
    const std::uintmax_t takenBefore = std::filesystem::file_size(heard, noFileYet);
    const std::uintmax_t wanted = (noFileYet ? 0 : takenBefore) +
        static_cast<std::uintmax_t>(g_SoundOutputFormat.format.nAvgBytesPerSec) * kListenMs / 1000;
    test_support::PollUntil([&] {
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(heard, error);
      return !error && size >= wanted;
    });
    std::ofstream info(folder + "/format.txt");
    info << g_SoundOutputFormat.format.nSamplesPerSec << ' ' << g_SoundOutputFormat.format.nBlockAlign << ' '
         << g_SoundOutputFormat.isFloat << ' ' << g_WasapiState.bufferFrames << '\n';
  }
  Sound_TerminateSystem();
  g_WinApi.CoUninitialize();
  test_support::UseProgramLogFolder();
  return result;
}

// Starts this test in a new process of the test program with SDL's disk
// driver writing to `folder`; its exit status, or -1 when it did not end
// within a minute.
int RunChild(const std::string& folder) {
  std::vector<std::string> settings = {std::string(kChildFolder) + "=" + folder, "SDL_AUDIODRIVER=disk",
                                       "SDL_DISKAUDIOFILE=" + folder + "/heard.raw"};
  std::vector<char*> env;
  for (std::string& setting : settings) env.push_back(setting.data());
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string name(*variable, std::strcspn(*variable, "="));
    // No GoogleTest settings either: a shard's index would leave the new
    // process with no test to run.
    const bool ours = name == kChildFolder || name == "SDL_AUDIODRIVER" || name == "SDL_DISKAUDIOFILE";
    if (!ours && name.rfind("GTEST_", 0) != 0) env.push_back(*variable);
  }
  env.push_back(nullptr);
  std::string self(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return -1;
  self.resize(static_cast<std::size_t>(length));
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<char*> argv = {self.data(), filter.data(), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  if (!test_support::PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 60'000)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SdlOutputListenTest, SdlsDeviceTakesTheToneUnchanged) {
  if (const char* folder = std::getenv(kChildFolder)) std::exit(PlayThroughSdl(folder));

  test_support::TempDir folder;
  ASSERT_EQ(RunChild(folder.path().string()), 0);
  std::istringstream info(ReadAll(folder / "format.txt"));
  int rate = 0, blockAlign = 0, isFloat = 0;
  std::int64_t bufferFrames = 0;
  info >> rate >> blockAlign >> isFloat >> bufferFrames;
  ASSERT_GT(rate, 0);
  std::int64_t others = 0;
  const ToneSpan span = SpanOfTheTone(SilentFrames(ReadAll(folder / "heard.raw"), blockAlign, isFloat != 0, &others));
  EXPECT_EQ(others, 0);
  // The child listened until the device had taken kListenMs of frames after
  // the tone began, of which at most the frames queued before it were not
  // the tone's.
  EXPECT_GE(span.frames, static_cast<std::int64_t>(rate) * kListenMs / 1000 - bufferFrames);
}

}  // namespace
}  // namespace sound_test
