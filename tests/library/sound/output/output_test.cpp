// The WASAPI output on the test endpoint: its format, its retry with an
// aligned period, the playback thread, the device-change restart (none
// after the end); and the stream thread.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/sound/output/RzSoundWasapi.h"
#include "library/sound/output/RzSoundWin.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Matches a substring anywhere in the log text held in memory, so it shows that a line was written
// but not when or how often.
bool LogHas(const char16_t* text) { return Log_GetMemoryText().find(text) != std::u16string::npos; }

// Waits (with a deadline) until `done` holds.
template <typename Condition>
bool WaitFor(Condition done) {
  return test_support::PollUntil(done);
}

// Periods are in units of 100 ns. Half of 30,000 (3 ms) is 1.5 ms, cut to 1; half of 213,333 is
// about 10.67 ms, cut to 10; half of 5,000 is 0.25 ms, which would cut to 0 and is raised to 1.
TEST(WasapiSleepTest, TheThreadSleepsHalfAPeriodAndAtLeastOneMillisecond) {
  struct Case {
    std::int64_t period;
    std::uint32_t milliseconds;
  };
  for (const Case c : {Case{30'000, 1}, Case{100'000, 5}, Case{5'000, 1}, Case{213'333, 10}})
    EXPECT_EQ(Sound_Win_WasapiSleepMs(c.period), c.milliseconds) << c.period;
}

struct FormatCase {
  const char* name;
  mmdevice::WAVEFORMATEXTENSIBLE mix;
  std::int32_t isFloat;
  std::int32_t validBits;
};

// Named by its case, so that the test names carry no bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class OutputFormatTest : public SoundSystemTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  // The format goes to the base constructor so that the endpoint already offers it when Start
  // opens the output.
  OutputFormatTest() : SoundSystemTest(GetParam().mix) {}
};

// A plain WAVEFORMATEX is read at its own 18 bytes.
TEST_P(OutputFormatTest, TheMixFormatGivesTheFloatFlagAndValidBits) {
  Start();
  EXPECT_EQ(g_SoundOutputFormat.isFloat, GetParam().isFloat);
  EXPECT_EQ(g_SoundOutputFormat.validBits, GetParam().validBits);
  EXPECT_EQ(g_SoundMixer.floatMix, GetParam().isFloat);
  // Half a second of frames at the mix rate: 24,000 at 48,000 Hz, 11,025 at 22,050 Hz.
  EXPECT_EQ(g_SoundMixer.recoveryFrames, static_cast<std::int32_t>(GetParam().mix.Format.nSamplesPerSec / 2));
  EXPECT_TRUE(
      LogHas(GetParam().isFloat ? u"データ形式         : 浮動小数点型" : u"データ形式         : 整数型"));
  EXPECT_TRUE(LogHas(u"WASAPI の初期化は正常に終了しました"));
}

// Integer24In32 is the case that tells valid bits from container size: samples occupy 32 bits but
// 24 must be reported.
INSTANTIATE_TEST_SUITE_P(
    Formats, OutputFormatTest,
    ::testing::Values(FormatCase{"Float", TestEndpoint::FloatStereo(48000), 1, 32},
                      FormatCase{"Integer16", TestEndpoint::IntegerStereo(44100, 16, 16), 0, 16},
                      FormatCase{"Integer24In32", TestEndpoint::IntegerStereo(48000, 32, 24), 0, 24},
                      FormatCase{"PlainWaveFormat", TestEndpoint::PlainPcm16Stereo(22050), 0, 16}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class OutputTest : public SoundSystemTest {};

TEST_F(OutputTest, AnUnalignedBufferIsRetriedOnceWithTheAlignedPeriod) {
  // The usual buffer of 441 frames is no multiple of 128, so the first attempt is refused; the
  // next multiple up is 512.
  endpoint_.alignmentFrames = 128;
  Start();
  EXPECT_TRUE(LogHas(u"AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED"));
  EXPECT_EQ(g_WasapiState.bufferFrames, 512u);
  // 10,000,000 x 512 / 44,100, truncated.
  EXPECT_EQ(g_WasapiState.period, 116099);
  // The refused attempt and its retry each open the endpoint.
  EXPECT_EQ(endpoint_.OpenCount(), 2);
}

TEST_F(OutputTest, ThePlaybackThreadKeepsTheEndpointFullOfTheMix) {
  Start();
  std::vector<std::int16_t> samples(2 * 2000);
  // A ramp from -6000 to 5997 that never repeats a value, so a lost, doubled or shifted frame
  // shows up in the comparison.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 3 - 6000);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 0);
  // First the start's silence, then the sound as the thread mixes it.
  std::uint32_t played = 0;
  // At 441 frames a turn this takes six turns, 2,646 frames, enough to cover the silence and the
  // whole sound.
  while (played < 441 + 2000) {
    // Playing on only when the buffer is full again keeps it from running dry, which would put
    // gaps into the recorded output.
    ASSERT_TRUE(WaitFor([&] { return endpoint_.Padding() == 441; }));
    played += endpoint_.Play(441);
  }
  const std::vector<std::uint8_t> bytes = endpoint_.Played();
  const auto* out = reinterpret_cast<const std::int16_t*>(bytes.data());
  for (std::size_t i = 0; i < 2 * 441; ++i) ASSERT_EQ(out[i], 0) << i;
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(out[2 * 441 + i], samples[i]) << i;
}

TEST_F(OutputTest, ALostDeviceMakesTheThreadSkipItsPassesWithoutMixing) {
  Start();
  endpoint_.LoseDevice();
  // Read after the loss, because the playback thread runs alongside this test and its own passes
  // must leave the clock still too.
  const std::uint64_t clock = g_SoundMixer.sampleClock;
  Sound_Win_WasapiFeed();
  EXPECT_EQ(g_SoundMixer.sampleClock, clock);
}

TEST_F(OutputTest, ABurstOfDeviceChangesRestartsTheOutputOnce) {
  Start();
  ASSERT_EQ(endpoint_.OpenCount(), 1);
  // A change among capture devices does not concern the output, so the open count stays at 1.
  mmdevice::NotifyDeviceChange(mmdevice::eCapture, true);
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  EXPECT_EQ(endpoint_.OpenCount(), 1);
  mmdevice::NotifyDeviceChange(mmdevice::eRender, false);
  mmdevice::NotifyDeviceChange(mmdevice::eRender, true);
  // The first call takes up both render changes and the second finds none pending. Both return 0,
  // so only the open count shows that there was a single restart.
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  EXPECT_EQ(endpoint_.OpenCount(), 2);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
  EXPECT_EQ(g_Sound.mixerActive.load(), 1);
}

TEST_F(OutputTest, AFailedRestartLeavesTheOutputStoppedAndSaysSo) {
  Start();
  // Made while the output still works, so that the later refusal to play comes from the stopped
  // output and not from a failed creation.
  SoundBuffer* buffer = MakeBuffer(Pcm(44100, 1, 16), std::vector<std::int16_t>(100, 5));
  endpoint_.available = false;
  mmdevice::NotifyDeviceChange(mmdevice::eRender, false);
  // The result is 0 even though the restart fails; the failure shows in the output state and the
  // log.
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 0);
  EXPECT_EQ(g_Sound.mixerActive.load(), 0);
  EXPECT_TRUE(LogHas(u"出力デバイスの変更後に WASAPI を再開できませんでした"));
  EXPECT_EQ(Sound_SuspendSounds(1), -1);
  EXPECT_EQ(SoundBuffer_Play(buffer, 0), -1);
  EXPECT_EQ(Sound_TerminateSystem(), 0);
}

// The device goes away, the restart fails, a second change finds it still
// missing; when it comes back, the change that says so restores the output
// and the sound that was playing before is heard from the new device.
TEST_F(OutputTest, AfterAFailedRestartTheNextChangeThatFindsADeviceRestoresTheOutput) {
  Start();
  const std::vector<std::int16_t> samples(2 * 64, 1234);
  // Played looping, since 64 frames would otherwise be over long before the new device is heard.
  ASSERT_EQ(SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 1), 0);
  SoundBuffer* later = MakeBuffer(Pcm(44100, 2, 16), samples);
  endpoint_.available = false;
  for (const bool added : {false, true}) {
    mmdevice::NotifyDeviceChange(mmdevice::eRender, added);
    EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
    EXPECT_EQ(Sound_Win_IsOutputStarted(), 0);
  }
  endpoint_.available = true;
  mmdevice::NotifyDeviceChange(mmdevice::eRender, true);
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  // The start and the final restore; the two attempts without a device add nothing to the count.
  EXPECT_EQ(endpoint_.OpenCount(), 2);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
  EXPECT_EQ(g_Sound.mixerActive.load(), 1);
  EXPECT_EQ(SoundBuffer_Play(later, 0), 0);

  // The new device's pre-roll of silence, then the two sounds summed.
  const std::uint32_t slice = g_WasapiState.bufferFrames;
  endpoint_.Play(slice);
  ASSERT_TRUE(WaitFor([&] { return endpoint_.Padding() == slice; }));
  endpoint_.Play(slice);
  const std::vector<std::uint8_t> bytes = endpoint_.Played();
  // Played returns everything since the first start, so this steps back from the end by one slice
  // of stereo samples, 2 x 441 = 882 for a 441-frame buffer.
  const auto* heard = reinterpret_cast<const std::int16_t*>(bytes.data()) + bytes.size() / 2 - 2 * slice;
  // Both sounds hold 1234 in every sample, so the sum is 2468 wherever the loop happens to stand.
  EXPECT_EQ(heard[0], 2 * 1234);
  EXPECT_EQ(heard[1], 2 * 1234);
}

// A change of device noticed just before the sound system ends (the
// message pump after the end sees it) starts no output, and no playback
// thread, on the ended system.
TEST_F(OutputTest, ADeviceChangeSeenAfterTheEndRestartsNothing) {
  Start();
  mmdevice::NotifyDeviceChange(mmdevice::eRender, false);
  ASSERT_EQ(Sound_TerminateSystem(), 0);
  // Counted after the end, so that only an open made by the late restart call could change it.
  const int opens = endpoint_.OpenCount();
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  EXPECT_EQ(endpoint_.OpenCount(), opens);
  EXPECT_EQ(g_WasapiState.thread, nullptr);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 0);
}

// A clock whose sleeps of one length wait until the test lets one through.
class GateClock : public test_support::FakeClock {
 public:
  explicit GateClock(win32::DWORD gated) : gated_(gated) {}
  void Sleep(win32::DWORD milliseconds) override {
    if (milliseconds != gated_) return FakeClock::Sleep(milliseconds);
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    // Counters rather than a flag: with one opening and none passed, 1 > 0 lets a sleeper go, then
    // 1 > 1 holds the next one. An opening made before anyone sleeps is kept for the next sleeper.
    changed_.wait(lock, [&] { return opened_ > passed_; });
    ++passed_;
    --waiting_;
  }
  void WaitUntilSleeping() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0; });
  }
  void LetOneThrough() {
    std::lock_guard lock(mutex_);
    ++opened_;
    changed_.notify_all();
  }
  int Passed() {
    std::lock_guard lock(mutex_);
    return passed_;
  }

 private:
  win32::DWORD gated_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  int opened_ = 0;
  int passed_ = 0;
};

TEST_F(OutputTest, ThePlaybackThreadStopsAfterTheSleepItIsIn) {
  // 5 ms is half the 10 ms period, the playback thread's sleep. The clock exists before Start so
  // that the thread's first sleep is already caught.
  GateClock clock(5);
  Start();
  clock.WaitUntilSleeping();
  // Stopping waits for the playback thread to end, which the gate still holds, so it needs a
  // thread of its own.
  std::thread stopper([] { Sound_Win_StopWasapiThread(); });
  // The stop request must be visible before the sleep ends. Otherwise the playback thread could
  // make another pass and sleep at the closed gate, and the join would never return.
  ASSERT_TRUE(WaitFor([] { return g_WasapiState.running.load() == 0; }));
  clock.LetOneThrough();
  stopper.join();
  EXPECT_EQ(clock.Passed(), 1);
  EXPECT_EQ(g_WasapiState.thread, nullptr);
}

TEST_F(OutputTest, TheStreamThreadRunsWithASecondProcessorAndStops) {
  const int savedCount = g_WindowState.logicalProcessorCount;
  // Set before Start, which decides by this count whether to create the stream thread; with one
  // processor, as below, it creates none.
  g_WindowState.logicalProcessorCount = 2;
  Start();
  EXPECT_NE(g_SoundOutput.streamThread, nullptr);
  EXPECT_EQ(Sound_Win_StopStreamThread(), 0);
  EXPECT_EQ(g_SoundOutput.streamThreadControl.load(), kStreamThreadStopped);
  EXPECT_EQ(g_SoundOutput.streamThread, nullptr);
  g_WindowState.logicalProcessorCount = 1;
  Sound_TerminateSystem();
  ASSERT_EQ(Sound_InitializeSystem(), 0);
  EXPECT_EQ(g_SoundOutput.streamThread, nullptr);
  g_WindowState.logicalProcessorCount = savedCount;
}

}  // namespace
}  // namespace sound_test
