// The debug log's stopwatch.

#include <gtest/gtest.h>

#include <string>

#include "game/shell/errors/debug_log.h"
#include "game/shell/errors/debug_timing.h"
#include "tests/support/fake_clock.h"

namespace {

TEST(DebugLogElapsedTest, SumsTheLastTenIntervals) {
  const std::string savedLog = g_DebugLogText;
  test_support::FakeClock clock(5000);
  DebugLogElapsed("start ");
  // Twelve more marks, 10 ms apart but the first 100 ms: past ten polls only
  // the last ten intervals are summed.
  clock.AdvanceMilliseconds(100);
  DebugLogElapsed("a ");
  for (int i = 0; i < 11; ++i) {
    clock.AdvanceMilliseconds(10);
    g_DebugLogText.clear();
    DebugLogElapsed("b ");
  }
  EXPECT_EQ(g_DebugLogText, "b 10\r\n[100]\r\n");
  EXPECT_EQ(g_DebugLogChanged, 1);
  g_DebugLogText = savedLog;
}

}  // namespace
