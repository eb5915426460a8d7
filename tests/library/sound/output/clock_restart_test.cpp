// A device-change restart and a play-position read that meet: the read
// holds the mixer lock while it is inside the device clock, and the restart
// must not release that clock under it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "library/sound/output/RzSoundWasapi.h"
#include "tests/library/sound/sound_fixture.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Stands in for the device's clock: a position read answers from the real
// clock, then stays inside the call until the test lets it out, and a
// release that comes while a read is inside is noted.
class HeldClock final : public mmdevice::IAudioClock {
 public:
  explicit HeldClock(mmdevice::IAudioClock* real) : real_(real) {}

  win32::HRESULT QueryInterface(const win32::IID&, void** object) override {
    *object = nullptr;
    return win32::E_NOINTERFACE;
  }
  win32::ULONG AddRef() override { return ++references_; }
  win32::ULONG Release() override {
    if (inside_.load()) releasedDuringRead_ = true;
    const win32::ULONG left = --references_;
    if (left == 0) real_->Release();
    return left;
  }
  win32::HRESULT GetFrequency(mmdevice::UINT64* frequency) override { return real_->GetFrequency(frequency); }
  win32::HRESULT GetPosition(mmdevice::UINT64* position, mmdevice::UINT64* counter) override {
    const win32::HRESULT result = real_->GetPosition(position, counter);
    std::unique_lock lock(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return letOut_; });
    inside_ = false;
    return result;
  }

  void WaitUntilInside() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inside_.load(); });
  }
  void LetOut() {
    std::lock_guard lock(mutex_);
    letOut_ = true;
    changed_.notify_all();
  }
  bool ReleasedDuringRead() const { return releasedDuringRead_.load(); }

 private:
  mmdevice::IAudioClock* real_;
  std::atomic<win32::ULONG> references_{1};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> inside_{false};
  bool letOut_ = false;
  std::atomic<bool> releasedDuringRead_{false};
};

// While installed, the restarting thread's first try at the mixer lock lets
// the held read out, so that a restart that waits for the lock does not
// wait for ever, and one that does not take it has already gone past the
// release.
HeldClock* g_heldClock = nullptr;
thread_local bool t_restarting = false;
decltype(g_WinApi.EnterCriticalSection) g_realEnter = nullptr;

void EnterLettingTheReadOut(win32::CRITICAL_SECTION* section) {
  if (t_restarting && section == &g_Sound.mixerLock.section) g_heldClock->LetOut();
  g_realEnter(section);
}

class ClockRestartTest : public SoundSystemTest {};

TEST_F(ClockRestartTest, ARestartReleasesTheClockOnlyAfterAPositionReadInsideIt) {
  Start();
  auto* buffer = MakeBuffer(Pcm(44100, 1, 16), std::vector<std::int16_t>(1000, 0));
  ASSERT_EQ(SoundBuffer_Play(buffer, 1), 0);
  HeldClock clock(g_WasapiState.clock);
  g_WasapiState.clock = &clock;
  g_heldClock = &clock;

  std::thread reader([buffer] {
    std::uint32_t play = 0;
    SoundBuffer_GetPosition(buffer, &play, nullptr);
  });
  clock.WaitUntilInside();
  mmdevice::NotifyDeviceChange(mmdevice::eRender, false);
  g_realEnter = g_WinApi.EnterCriticalSection;
  g_WinApi.EnterCriticalSection = &EnterLettingTheReadOut;
  t_restarting = true;
  EXPECT_EQ(Sound_RestartOutputOnDeviceChange(), 0);
  t_restarting = false;
  g_WinApi.EnterCriticalSection = g_realEnter;
  clock.LetOut();  // when the restart never came to the lock
  reader.join();
  g_heldClock = nullptr;

  EXPECT_FALSE(clock.ReleasedDuringRead());
  EXPECT_NE(g_WasapiState.clock, &clock);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
}

}  // namespace
}  // namespace sound_test
