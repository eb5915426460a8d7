#pragma once
// Runs the current test once more in a new start of the test program, on
// what the program takes for a machine without a GPU: Mesa draws on the
// processor (LIBGL_ALWAYS_SOFTWARE, even where a GPU is), RUZIV_DRAWING is
// empty and SDL's video is the dummy driver. A new start, since EGL picks
// its driver once per process. Checks how the new start ended and skips
// when it skipped (no OpenGL at all); the caller returns after it:
//
//   if (!test_support::InFreshTestProcess()) {
//     test_support::RunTestAfreshWithoutGpu();
//     return;
//   }

#include <gtest/gtest.h>

#include <string>

#include "platform/directx/availability.h"
#include "tests/support/fresh_test_process.h"

namespace test_support {

inline void RunTestAfreshWithoutGpu() {
  const FreshRun run = RunTestAfresh(
      {{"SDL_VIDEODRIVER", "dummy"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {directx::kDrawingPathVariable, ""}});
  ASSERT_TRUE(run.ended) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (run.output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << run.output;
}

}  // namespace test_support
