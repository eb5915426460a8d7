#pragma once
// The threads of this process as the system lists them, for tests that
// check that the threads something started have ended. A thread whose join
// has returned may stay on the list a moment longer, until the system has
// finished with it (longer on a busy machine), so a count is awaited rather
// than read once; and a thread that was still leaving when a test took its
// baseline may leave later, which must not count as one of the test's.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "tests/support/deadline.h"

namespace test_support {

// The ids of the process's threads now.
inline std::set<pid_t> ProcessThreadIds() {
  std::set<pid_t> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(static_cast<pid_t>(std::stol(task.path().filename().string())));
  return ids;
}

// The threads listed now that are not in `baseline`.
inline std::set<pid_t> ThreadsSince(const std::set<pid_t>& baseline) {
  std::set<pid_t> added;
  for (const pid_t id : ProcessThreadIds())
    if (baseline.count(id) == 0) added.insert(id);
  return added;
}

// The threads not in `baseline`, once there are `expected` of them, or as
// they are when that has not come about within the wait limit.
inline std::set<pid_t> ThreadsSinceSettledAt(const std::set<pid_t>& baseline, std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
  std::set<pid_t> added = ThreadsSince(baseline);
  while (added.size() != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    added = ThreadsSince(baseline);
  }
  return added;
}

// The threads' names, for a readable failure.
inline std::string ThreadNames(const std::set<pid_t>& ids) {
  std::string names;
  for (const pid_t id : ids) {
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    names += (names.empty() ? "" : ", ") + (name.empty() ? std::to_string(id) : name);
  }
  return names;
}

}  // namespace test_support
