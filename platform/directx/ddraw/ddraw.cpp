#include "platform/directx/ddraw/ddraw.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/directx/availability.h"
#include "platform/win32/system/clock.h"
#include "platform/win32/windows/gdi.h"

namespace ddraw {
namespace {

constexpr int kDefaultRefreshRate = 60;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
// How much sooner than a whole period after the previous present a swap
// may come back and still go as it is: a real blank is not exactly where
// the clock's period puts it.
constexpr std::int64_t kDisplayBlankSlack = kNanosecondsPerMillisecond;

std::int64_t NowNanoseconds() {
  win32::LARGE_INTEGER ticks{};
  win32::LARGE_INTEGER frequency{};
  win32::QueryPerformanceCounter(&ticks);
  win32::QueryPerformanceFrequency(&frequency);
  return ticks.QuadPart * (kNanosecondsPerSecond / frequency.QuadPart);
}

std::atomic<int> g_blankRate{0};

std::int64_t RefreshPeriodNanoseconds() {
  int rate = g_blankRate;
  if (rate <= 0) {
    win32::HDC screen = win32::GetDC(nullptr);
    rate = win32::GetDeviceCaps(screen, win32::VREFRESH);
    win32::ReleaseDC(nullptr, screen);
  }
  if (rate <= 0) rate = kDefaultRefreshRate;
  return kNanosecondsPerSecond / rate;
}

// Sleeps until about a millisecond is left (a sleep may overrun), then
// yields up to `time` itself. A clock that a yield does not move (a test's
// fake clock) is slept on in whole milliseconds instead.
void WaitUntil(std::int64_t time) {
  for (std::int64_t now = NowNanoseconds(); now < time;) {
    const std::int64_t wholeMs = (time - now) / kNanosecondsPerMillisecond;
    win32::Sleep(static_cast<DWORD>(wholeMs > 1 ? wholeMs - 1 : 0));
    const std::int64_t after = NowNanoseconds();
    if (after == now) win32::Sleep(1);
    now = NowNanoseconds();
  }
}

class DirectDraw final : public win32::ComObject<IDirectDraw7, IID_IDirectDraw7> {
 public:
  HRESULT Initialize(win32::GUID* driver) override {
    if (driver != nullptr) return DDERR_INVALIDPARAMS;
    initialized_ = true;
    return win32::S_OK;
  }
  HRESULT SetCooperativeLevel(win32::HWND, DWORD) override {
    return initialized_ ? win32::S_OK : DDERR_NOTINITIALIZED;
  }
  HRESULT WaitForVerticalBlank(DWORD flags, void*) override {
    if (!initialized_) return DDERR_NOTINITIALIZED;
    if (flags != DDWAITVB_BLOCKBEGIN) return DDERR_INVALIDPARAMS;
    WaitForNextVerticalBlank();
    return win32::S_OK;
  }

 private:
  bool initialized_ = false;
};

}  // namespace

void WaitForNextVerticalBlank() {
  const std::int64_t period = RefreshPeriodNanoseconds();
  WaitUntil((NowNanoseconds() / period + 1) * period);
}

void PresentPacer::KeepPace(unsigned intervals) {
  const std::int64_t period = RefreshPeriodNanoseconds();
  const std::int64_t now = NowNanoseconds();
  const std::int64_t earliest = lastBlank_ + static_cast<std::int64_t>(intervals) * period - kDisplayBlankSlack;
  // Only an early present is held: one at or after the earliest time
  // waited for its blank or needs none (holding it would cost the next
  // frame a whole period where the blank came a little off the clock's).
  if (lastBlank_ >= 0 && now >= earliest) {
    // It belongs to the blank it came up to a millisecond before, or the
    // last one it came after. Counting the next period from that blank,
    // not from the present, keeps a stream of presents each a little less
    // than a period apart from going out faster than the display's rate.
    lastBlank_ = (now + kDisplayBlankSlack) / period * period;
    return;
  }
  const std::int64_t from = lastBlank_ >= 0 ? std::max(now, earliest) : now;
  // The blank itself, not the moment the wait ended, is the next one's
  // reference: a late wake-up does not push every later frame back.
  const std::int64_t blank = (from + period - 1) / period * period;
  WaitUntil(blank);
  lastBlank_ = blank;
}

void SetVerticalBlankRate(int hertz) { g_blankRate = hertz; }

HRESULT CreateDirectDraw(const win32::IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  *object = nullptr;
  if (!directx::IsAvailable(directx::Interface::DirectDraw)) return win32::E_FAIL;
  auto* directDraw = new DirectDraw;
  const HRESULT result = directDraw->QueryInterface(iid, object);
  directDraw->Release();
  return result;
}

}  // namespace ddraw
