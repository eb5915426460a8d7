#include "platform/win32/system/closed_pipes.h"

#include <signal.h>

namespace win32 {

void FailWritesToClosedPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace win32
