#pragma once
// A forked helper process that cannot outlive its test. The child runs
// `body`, reports the byte it returns through a pipe, and then waits until
// the parent lets it go: by the parent closing its end (also when the
// parent dies or the test stops half-way) or at a deadline; then it ends
// without running anything else of the test program. The parent waits for
// the report with a deadline, and on destruction lets the child go and
// reaps it, killing it when it does not end in time.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/deadline.h"

namespace test_support {

class HelperProcess {
 public:
  static constexpr int kDeadlineMs = 10000;

  template <typename Body>
  explicit HelperProcess(Body body) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0) return;
    if (pipe(release) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      char report = 0;
      try {
        report = body();
      } catch (...) {
        report = 0;
      }
      (void)!write(ready[1], &report, 1);
      pollfd wait{release[0], POLLIN, 0};
      poll(&wait, 1, kDeadlineMs);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    ready_ = ready[0];
    release_ = release[1];
    if (child_ < 0) Release();
  }
  ~HelperProcess() {
    Release();
    if (ready_ >= 0) close(ready_);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool started() const { return child_ > 0; }

  // The child's report, or 0 when none came in time.
  char Report() {
    pollfd wait{ready_, POLLIN, 0};
    char report = 0;
    if (poll(&wait, 1, kDeadlineMs) != 1 || read(ready_, &report, 1) != 1) return 0;
    return report;
  }

  // Lets the child end and reaps it; true when it ended by itself in time.
  bool Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (child_ <= 0) return false;
    const pid_t child = child_;
    child_ = -1;
    if (test_support::PollUntil([child] { return waitpid(child, nullptr, WNOHANG) == child; }, kDeadlineMs))
      return true;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
  }

 private:
  pid_t child_ = -1;
  int ready_ = -1;
  int release_ = -1;
};

}  // namespace test_support
