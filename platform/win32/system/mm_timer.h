#pragma once
// The multimedia timer's resolution functions. The timer of this layer
// (clock.h) always has 1 ms resolution, so setting the period has no effect;
// the calls are checked and answered as Windows does.

#include "platform/win32/types.h"

namespace win32 {

using MMRESULT = UINT;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// TIMERR_NOCANDO for a period outside wPeriodMin..wPeriodMax.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

}  // namespace win32
