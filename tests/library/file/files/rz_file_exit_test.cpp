// A game may quit by returning from main or calling exit with files still
// open, without ending the layer. A file with asynchronous reads has a
// reading thread of its own that is still running then, while the static
// objects are destroyed: the program must still end cleanly (exit code 0,
// nothing on its error output, no hang) and keep what it wrote.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

struct ChildEnd {
  bool ended = false;  // by itself, before the deadline
  int status = 0;
  std::string errors;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with `arguments` in `folder` (where the layer writes its
// log), its error output going to `errorsPath`; killed when it has not ended
// after ten seconds.
ChildEnd RunToEnd(const std::vector<std::string>& arguments, const std::string& folder,
                  const std::string& errorsPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildEnd end;
  if (spawned != 0) {
    end.errors = "not started";
    return end;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(child, &end.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &end.status, 0);
      end.errors = "hung; " + ReadAll(errorsPath);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.ended = true;
  end.errors = ReadAll(errorsPath);
  return end;
}

using RzFileExitTest = test_support::TempDirTest;

TEST_F(RzFileExitTest, AProgramEndingWithAnAsynchronousFileOpenEndsCleanly) {
  // Large enough that the read left running is still going as the program ends.
  dir.WriteFile("data.bin", std::string(3 << 20, 'd'));
  // Each way repeated: the thread's timing against the end varies.
  constexpr int kRuns = 8;
  for (const char* way : {"return", "exit"}) {
    for (const char* set : {"archive", "plain"}) {
      for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(std::string(way) + " " + set + " run " + std::to_string(run));
        const std::string written = dir / "written.txt";
        unlink(written.c_str());
        const ChildEnd end =
            RunToEnd({EXIT_WITH_OPEN_FILE, dir / "data.bin", written, way, set}, dir.path(), dir / "errors.txt");
        ASSERT_TRUE(end.ended) << end.errors;
        ASSERT_TRUE(WIFEXITED(end.status)) << end.errors;
        ASSERT_EQ(WEXITSTATUS(end.status), 0) << end.errors;
        ASSERT_EQ(end.errors, "");
        ASSERT_EQ(ReadAll(written), "written before the end\n");
      }
    }
  }
}

}  // namespace
