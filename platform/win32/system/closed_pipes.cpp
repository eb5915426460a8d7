#include "platform/win32/system/closed_pipes.h"

#include <signal.h>

namespace win32 {
namespace {

void OnBrokenPipe(int) {}

}  // namespace

void FailWritesToClosedPipes() {
  // A handler that does nothing rather than SIG_IGN: the write fails with
  // EPIPE all the same, and a program started from here gets the default
  // back, as exec keeps an ignored signal ignored but resets a handled one.
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace win32
