/*
 * Creates a DirectDraw object and uses it to time and wait for vertical blanks. Creation stores
 * the object in g_GraphicsHardware, measuring then sets the refresh period and the time of the
 * last blank, and each wait reads both and renews the time. Waiting works without a measurement
 * too, using a fixed threshold instead. The shared times are plain variables with no lock around
 * them.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"

#include "library/core/system/RzClock.h"
#include "library/core/log/RzLog.h"
#include "library/core/threads/RzThread.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "platform/directx/ddraw/ddraw.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kMicrosecondsPerMs = 1000;
constexpr int kMaxMeasuredBlanks = 60;
constexpr int kAgreeingPeriods = 10;
constexpr int kMeasurePauseMs = 5;
// How long before the expected blank the wait stops sleeping.
constexpr std::int64_t kBlockMarginUs = 3 * kMicrosecondsPerMs;
// Stands in for the period-based threshold while no period is known.
constexpr std::int64_t kUnknownPeriodThresholdUs = 4 * kMicrosecondsPerMs;

std::int64_t g_RefreshPeriodUs = -1;
std::uint64_t g_LastBlankUs = 0;

ddraw::IDirectDraw7* DirectDraw() {
  return static_cast<ddraw::IDirectDraw7*>(g_GraphicsHardware.directDrawObject);
}

std::int64_t Now() { return static_cast<std::int64_t>(Clock_GetMicroseconds()); }

void BlockOnBlank() { DirectDraw()->WaitForVerticalBlank(ddraw::DDWAITVB_BLOCKBEGIN, nullptr); }

}  // namespace

int GraphicsApi_DirectDraw_Create() {
  WinApi_EnsureBound();
  // Drops any earlier object first, so repeated creation does not leak one and a failure below
  // leaves the shared pointer null.
  GraphicsApi_DirectDraw_Release();
  Log_Add(u"DirectDraw オブジェクトの取得を行います....  ");
  void* object = nullptr;
  if (g_WinApi.CoCreateInstance == nullptr ||
      win32::FAILED(g_WinApi.CoCreateInstance(ddraw::CLSID_DirectDraw7, nullptr, win32::CLSCTX_ALL,
                                              ddraw::IID_IDirectDraw7, &object))) {
    Log_AddErrorRecord(kErrorDirectDrawObject, u"オブジェクトの取得に失敗しました\n");
    return -1;
  }
  auto* directDraw = static_cast<ddraw::IDirectDraw7*>(object);
  Log_Add(u"成功\n");
  Log_Add(u"引き続き初期化処理... ");
  // An object made through CoCreateInstance has to be initialised before its other methods work;
  // null selects the active display driver.
  if (win32::FAILED(directDraw->Initialize(nullptr))) {
    Log_AddErrorRecord(kErrorDirectDrawInit, u"DirectDrawオブジェクトの初期化に失敗しました\n");
    directDraw->Release();
    return -1;
  }
  Log_Add(u"初期化に成功しました\n");
  directDraw->SetCooperativeLevel(Window_GetHwnd(), ddraw::DDSCL_NORMAL);
  g_GraphicsHardware.directDrawObject = directDraw;
  return 0;
}

int GraphicsApi_DirectDraw_Release() {
  if (DirectDraw() != nullptr) DirectDraw()->Release();
  g_GraphicsHardware.directDrawObject = nullptr;
  return 0;
}

void GraphicsApi_DirectDraw_MeasureRefreshPeriod() {
  g_RefreshPeriodUs = -1;
  if (DirectDraw() == nullptr) return;
  // Lines the first timestamp up with a blank, so that the first period is a whole one.
  BlockOnBlank();
  std::int64_t previousTime = Now();
  std::int64_t previousPeriod = 0;
  std::int64_t sum = 0;
  int agreeing = 0;
  for (int i = 0; i < kMaxMeasuredBlanks && agreeing < kAgreeingPeriods; ++i) {
    BlockOnBlank();
    const std::int64_t time = Now();
    const std::int64_t period = time - previousTime;
    // The first period is compared with 0, so at 16667 us it differs by more than 1 ms and does
    // not count. Ten agreeing periods therefore take at least eleven timed ones at such a rate.
    const std::int64_t difference = period > previousPeriod ? period - previousPeriod : previousPeriod - period;
    if (difference < kMicrosecondsPerMs) {
      sum += period;
      ++agreeing;
    } else {
      // One outlier discards the whole run, so the average covers consecutive periods only.
      sum = 0;
      agreeing = 0;
    }
    previousTime = time;
    previousPeriod = period;
    if (agreeing == kAgreeingPeriods) g_RefreshPeriodUs = sum / kAgreeingPeriods;
    // The pause falls inside the next timed period without distorting it, because timestamps are
    // taken right after a blank.
    SysThread_Sleep(kMeasurePauseMs);
  }
  g_LastBlankUs = static_cast<std::uint64_t>(previousTime);
}

void GraphicsApi_DirectDraw_WaitVSync() {
  if (DirectDraw() == nullptr) return;
  // A period of 16667 us gives a threshold of 13667 us. A period under 3 ms gives a negative one,
  // so the wait blocks straight away.
  const std::int64_t threshold = g_RefreshPeriodUs >= 0 ? g_RefreshPeriodUs - kBlockMarginUs : kUnknownPeriodThresholdUs;
  auto sinceLastBlank = [] { return Now() - static_cast<std::int64_t>(g_LastBlankUs); };
  // Already close to the next blank or past it, so sleeping first could miss one.
  if (sinceLastBlank() >= threshold) {
    BlockOnBlank();
    g_LastBlankUs = static_cast<std::uint64_t>(Now());
    SysThread_Sleep(0);
    return;
  }
  // Called 5000 us after a blank with a threshold of 13667, this sleeps in 1 ms steps until the
  // threshold is reached, then blocks for the rest.
  SysThread_Sleep(0);
  while (sinceLastBlank() < threshold) SysThread_Sleep(1);
  BlockOnBlank();
  g_LastBlankUs = static_cast<std::uint64_t>(Now());
}

std::int64_t GraphicsApi_DirectDraw_RefreshPeriod() { return g_RefreshPeriodUs; }

}  // namespace RuZiv
