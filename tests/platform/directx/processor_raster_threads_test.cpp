// A program that settles the OpenGL driver's threads at its start gets no
// rasteriser threads of Mesa's llvmpipe (whose threads can write into a
// fence it has already freed, see platform/opengl/context.h), and a count
// the user chose stays. Each case runs in a new start of the test program
// on llvmpipe (LIBGL_ALWAYS_SOFTWARE), since llvmpipe reads the count when
// a context is made, and the ctest environment chooses one already.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/opengl/context.h"
#include "tests/support/fresh_test_process.h"

namespace {

// The test's own say in the new start: the count to give, or "unset".
constexpr char kCountVariable[] = "RUZIV_TEST_LLVMPIPE_THREADS";

int LlvmpipeThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("llvmpipe", 0) == 0) ++count;
  }
  return count;
}

TEST(ProcessorRasterThreadsTest, NoneUnlessTheUserChoseACount) {
  if (test_support::InFreshTestProcess()) {
    const std::string count = std::getenv(kCountVariable);
    if (count == "unset") {
      unsetenv("LP_NUM_THREADS");
    } else {
      setenv("LP_NUM_THREADS", count.c_str(), 1);
    }
    opengl::DrawProcessorRasterOnCallingThread();
    std::string whyNot;
    const std::shared_ptr<opengl::Context> context = opengl::CreateDeviceContext(&whyNot);
    if (context == nullptr) GTEST_SKIP() << "no OpenGL context: " << whyNot;
    if (context->Renderer().find("llvmpipe") == std::string::npos) GTEST_SKIP() << context->Renderer();
    std::printf("llvmpipe threads: %d\n", LlvmpipeThreads());
    return;
  }
  struct Case {
    const char* count;
    int threads;
  };
  for (const Case& c : {Case{"unset", 0}, Case{"3", 3}}) {
    const test_support::FreshRun run = test_support::RunTestAfresh(
        {{kCountVariable, c.count}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(run.ended) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (run.output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << run.output;
    EXPECT_NE(run.output.find("llvmpipe threads: " + std::to_string(c.threads) + "\n"), std::string::npos)
        << "LP_NUM_THREADS " << c.count << ": " << run.output;
  }
}

}  // namespace
