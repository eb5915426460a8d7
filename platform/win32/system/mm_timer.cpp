/*
 * Answers the timer resolution calls from fixed limits, both inclusive. No state is kept, so
 * timeEndPeriod checks only the range, not whether a matching timeBeginPeriod came before.
 */
#include "platform/win32/system/mm_timer.h"

namespace win32 {
namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

MMRESULT CheckPeriod(UINT period) {
  return (period >= kPeriodMin && period <= kPeriodMax) ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return CheckPeriod(period); }

MMRESULT timeEndPeriod(UINT period) { return CheckPeriod(period); }

}  // namespace win32
