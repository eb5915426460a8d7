// The per-case time limit checks itself: run with a limit of one second,
// the case below hangs and must end its process with a line naming it.
// Run any other way it skips.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

TEST(TimeLimitSelfTest, HangsUntilItsLimitEndsTheProcess) {
  if (std::getenv("TEST_TIME_LIMIT_SECONDS") == nullptr) GTEST_SKIP() << "run by the harness check only";
  for (;;) pause();
}

}  // namespace
