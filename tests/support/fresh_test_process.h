#pragma once
// The running test once more, alone, in a new start of its test program:
// for a test whose subject ends the process and that must begin from a
// process nothing ran in before. A forked copy of a test program that has
// already run other tests inherits what they left (the layer's threads and
// locks, SDL's state) with only the forking thread alive; a new start does
// not.
//
// The test asks InFreshTestProcess() on which side it is: in the new start
// it does what ends the process, in the first it calls RunTestAfresh and
// checks how the new start ended. The new start gets no GoogleTest settings
// from the environment (no shard, no report file of the first start's),
// makes its temporary folders inside one that is removed afterwards, and
// is killed when it does not end in time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace test_support {

inline constexpr char kFreshTestProcessVariable[] = "RUZIV_TEST_FRESH_PROCESS";

inline bool InFreshTestProcess() { return std::getenv(kFreshTestProcessVariable) != nullptr; }

struct FreshRun {
  // False when the new start did not begin or was killed at the deadline.
  bool ended = false;
  // The exit code when it exited, -1 when a signal ended it.
  int exitCode = -1;
  // Its standard output and error, together.
  std::string output;
};

// Runs the current test in a new start of the test program with `variables`
// added to the environment (replacing inherited ones of the same names),
// and waits at most `deadlineMs` for it to end. The program is started by
// the path `program` (a link to the test program, say; a relative one
// counts from the current folder, which the new start begins in).
inline FreshRun RunTestAfresh(const std::vector<std::pair<std::string, std::string>>& variables,
                              int deadlineMs = 60000, const std::string& program = "/proc/self/exe") {
  FreshRun run;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return run;
  const TempDir scratch;

  std::vector<std::string> environment;
  // A variable given replaces the inherited one of that name: with both,
  // the first (the inherited) would be the one read.
  const auto given = [&variables](const char* entry) {
    const std::size_t nameLength = std::strcspn(entry, "=");
    return std::any_of(variables.begin(), variables.end(), [&](const auto& variable) {
      return variable.first.size() == nameLength &&
             std::strncmp(entry, variable.first.c_str(), nameLength) == 0;
    });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "GTEST_", 6) != 0 && std::strncmp(*entry, "TMPDIR=", 7) != 0 && !given(*entry))
      environment.emplace_back(*entry);
  }
  environment.push_back(std::string(kFreshTestProcessVariable) + "=1");
  environment.push_back("TMPDIR=" + scratch.path().string());
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  std::vector<std::string> arguments = {
      program, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};

  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    return run;
  }

  // Its output until it closes it, then its end, both before the deadline.
  // (<chrono> cannot be included where narrow literals are CP932.)
  const auto now = [] {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
  };
  const long long deadline = now() + deadlineMs;
  const auto left = [&] { return static_cast<int>(std::max(0LL, deadline - now())); };
  char buffer[4096];
  for (pollfd wait{output[0], POLLIN, 0}; poll(&wait, 1, left()) == 1;) {
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (left() == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return run;
    }
    usleep(10000);
  }
  run.ended = true;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// A link at `link` to the test program, for starting it by another path.
inline void LinkTestProgram(const std::filesystem::path& link) {
  std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), link);
}

// RunTestAfresh started by `program` from the current folder `folder`;
// the current folder is put back afterwards.
inline FreshRun RunTestAfreshFrom(const std::filesystem::path& folder, const std::string& program) {
  const CurrentFolderGuard keep;
  std::filesystem::current_path(folder);
  return RunTestAfresh({}, 60000, program);
}

}  // namespace test_support
