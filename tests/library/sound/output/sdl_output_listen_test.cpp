// Listening to SDL's own output under a busy processor: the sound system
// plays a steady tone through the WASAPI output on SDL's audio device while
// other threads spin on every processor, and SDL's disk driver writes what
// the device took to a file. No stretch of silence inside the tone may be
// as long as a device period.
//
// The run is a child process of the test program started afresh, so that
// SDL's audio starts on the disk driver whatever this process has started
// already. Only the rendered output is judged; the disk driver takes its
// blocks somewhat faster than a real device would, which makes the test
// stricter, not looser.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/core/winapi/RzWinApi.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "library/sound/system/RzSound.h"
#include "tests/library/core/log/log_folder.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr char kChildFolder[] = "RZ_SDL_LISTEN_FOLDER";
constexpr std::int16_t kTone = 8000;
constexpr int kListenMs = 3000;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether this process may favour a thread (lower its nice value), as the
// output's playback thread asks to be; tried on a thread of its own.
bool MayFavourThreads() {
  bool may = false;
  std::thread probe([&may] {
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    may = errno == 0 && setpriority(PRIO_PROCESS, self, nice - 1) == 0;
  });
  probe.join();
  return may;
}

// The child: the tone through SDL's device while every processor is kept
// busy twice over; afterwards the output's format, period and buffer go to
// "format.txt". Exit code 0 when everything started.
int PlayUnderLoad(const std::string& folder) {
  test_support::TempDir logs;
  core_test::UseLogFolder(logs);
  WinApi_EnsureBound();
  g_WinApi.CoInitializeEx(nullptr, win32::COINIT_MULTITHREADED);
  if (Sound_InitializeSystem() != 0 || g_Sound.mixerActive.load() != 1) return 1;
  const SoundWaveFormat format = Pcm(g_SoundOutputFormat.format.nSamplesPerSec, 2, 16);
  const std::vector<std::int16_t> samples(2 * 4800, kTone);
  SoundBuffer tone{};
  const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
  if (SoundBuffer_Create(&tone, bytes, &format, nullptr, 1, 0, 0) != 0) return 2;
  std::memcpy(tone.waveBlock->data, samples.data(), static_cast<std::size_t>(bytes));
  if (SoundBuffer_Play(&tone, 1) != 0) return 3;

  // Other work on the machine besides this test's own load.
  double outsideLoad = 0.0;
  std::ifstream("/proc/loadavg") >> outsideLoad;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<bool> spin{true};
  std::vector<std::thread> spinners;
  const unsigned count = 2 * processors;
  for (unsigned i = 0; i < count; ++i)
    spinners.emplace_back([&spin] {
      volatile std::uint64_t turns = 0;
      while (spin.load(std::memory_order_relaxed)) turns = turns + 1;
    });
  // Until the device has taken kListenMs of frames: a starved device
  // thread takes them more slowly.
  const std::string heard = folder + "/heard.raw";
  const std::uintmax_t wanted =
      static_cast<std::uintmax_t>(g_SoundOutputFormat.format.nAvgBytesPerSec) * kListenMs / 1000;
  for (int waited = 0; waited < 30'000; waited += 50) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(heard, error);
    if (!error && size >= wanted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  spin.store(false);
  for (std::thread& spinner : spinners) spinner.join();

  const std::int64_t periodFrames =
      g_WasapiState.period * g_SoundOutputFormat.format.nSamplesPerSec / 10'000'000;
  std::ofstream info(folder + "/format.txt");
  info << g_SoundOutputFormat.format.nSamplesPerSec << ' ' << g_SoundOutputFormat.format.nBlockAlign << ' '
       << g_SoundOutputFormat.isFloat << ' ' << periodFrames << ' ' << g_WasapiState.bufferFrames << ' '
       << (MayFavourThreads() ? 1 : 0) << ' ' << (outsideLoad > 2.0 * processors ? 1 : 0) << '\n';
  info.close();
  SoundBuffer_Release(&tone);
  Sound_TerminateSystem();
  g_WinApi.CoUninitialize();
  core_test::UseProgramLogFolder();
  return 0;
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The frames of `raw` as silent (true) or not, checking that every sounding
// frame is the tone on both channels.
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

TEST(SdlOutputListenTest, UnderABusyProcessorTheToneHasNoGapAsLongAsAPeriod) {
  if (const char* folder = std::getenv(kChildFolder)) std::exit(PlayUnderLoad(folder));

  test_support::TempDir folder;
  ASSERT_EQ(RunChild(folder.path().string()), 0);
  std::istringstream info(ReadAll(folder / "format.txt"));
  int rate = 0, blockAlign = 0, isFloat = 0, favoured = 0, overloaded = 0;
  std::int64_t periodFrames = 0, bufferFrames = 0;
  info >> rate >> blockAlign >> isFloat >> periodFrames >> bufferFrames >> favoured >> overloaded;
  ASSERT_GT(rate, 0);
  ASSERT_GT(periodFrames, 0);
  std::int64_t others = 0;
  const std::vector<bool> silent =
      SilentFrames(ReadAll(folder / "heard.raw"), blockAlign, isFloat != 0, &others);
  EXPECT_EQ(others, 0);

  // From the first frame of the tone to its last: the longest silence and
  // the total.
  std::int64_t first = -1, last = -1;
  for (std::size_t i = 0; i < silent.size(); ++i) {
    if (silent[i]) continue;
    if (first < 0) first = static_cast<std::int64_t>(i);
    last = static_cast<std::int64_t>(i);
  }
  ASSERT_GE(first, 0);
  std::int64_t longest = 0, total = 0, run = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    if (silent[static_cast<std::size_t>(i)]) {
      ++run;
      ++total;
    } else {
      run = 0;
    }
    longest = std::max(longest, run);
  }
  const std::int64_t heard = last - first + 1;
  // The child listened until the device had taken kListenMs of frames.
  EXPECT_GE(heard, static_cast<std::int64_t>(rate) * kListenMs / 1000 - bufferFrames);
  RecordProperty("longest_gap_frames", static_cast<int>(longest));
  RecordProperty("silent_frames", static_cast<int>(total));
  RecordProperty("heard_frames", static_cast<int>(heard));
  const std::string measured = "longest silence " + std::to_string(longest) + " frames, " +
                               std::to_string(total) + " silent of " + std::to_string(heard) + ", buffer " +
                               std::to_string(bufferFrames) + " frames";
  // The claim is about this test's own load. A playback thread that the
  // system does not let be favoured is one thread among the spinning ones,
  // and a machine already overloaded by others (more than two runnable
  // threads a processor before the spinning starts) holds up even a
  // favoured one for longer than any buffer of a sensible depth: then the
  // figures are reported and not judged.
  if (favoured == 0) GTEST_SKIP() << "this process may not favour the playback thread; " << measured;
  if (overloaded != 0) GTEST_SKIP() << "the machine was overloaded before the test; " << measured;
  EXPECT_LT(longest, periodFrames) << measured;
}

}  // namespace
}  // namespace sound_test
