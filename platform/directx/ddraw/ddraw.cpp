#include "platform/directx/ddraw/ddraw.h"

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
  const std::int64_t blank = (NowNanoseconds() / period + 1) * period;
  // Sleep until about a millisecond is left (a sleep may overrun), then
  // yield up to the blank itself. A clock that a yield does not move (a
  // test's fake clock) is slept on in whole milliseconds instead.
  for (std::int64_t now = NowNanoseconds(); now < blank;) {
    const std::int64_t wholeMs = (blank - now) / kNanosecondsPerMillisecond;
    win32::Sleep(static_cast<DWORD>(wholeMs > 1 ? wholeMs - 1 : 0));
    const std::int64_t after = NowNanoseconds();
    if (after == now) win32::Sleep(1);
    now = NowNanoseconds();
  }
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
