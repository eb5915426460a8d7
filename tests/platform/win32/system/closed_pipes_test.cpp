// A write to a pipe whose reader has gone fails and the program goes on,
// as on Windows, instead of being ended by SIGPIPE.

#include "platform/win32/system/closed_pipes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tests/support/fresh_test_process.h"

namespace {

// In a new start of the program, which nothing has ignored SIGPIPE in yet:
// the write to the closed pipe fails with EPIPE, and the standard error
// stream on such a pipe drops the line, and the program goes on to its end.
TEST(ClosedPipesTest, AWriteWithoutAReaderFailsAndTheProgramGoesOn) {
  if (!test_support::InFreshTestProcess()) {
    const test_support::FreshRun run = test_support::RunTestAfresh({});
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return;
  }
  win32::FailWritesToClosedPipes();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(close(ends[0]), 0);
  errno = 0;
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);

  const int keptErrors = dup(STDERR_FILENO);
  ASSERT_GE(keptErrors, 0);
  ASSERT_EQ(dup2(ends[1], STDERR_FILENO), STDERR_FILENO);
  std::fputs("a message nobody reads\n", stderr);
  std::fflush(stderr);
  dup2(keptErrors, STDERR_FILENO);
  close(keptErrors);
  close(ends[1]);
}

}  // namespace
