#pragma once
// The clock every graph runs on: the platform's performance counter, whose
// ticks are 100-ns units, so that a test's fake clock drives playback.

#include "platform/dshow/dshow.h"
#include "platform/win32/system/clock.h"

namespace dshow {

inline REFERENCE_TIME GraphClockNow() {
  win32::LARGE_INTEGER count{};
  win32::QueryPerformanceCounter(&count);
  return count.QuadPart;
}

}  // namespace dshow
