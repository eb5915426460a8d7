#include "platform/win32/windows/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/win32/files/posix_file_support.h"
#include "platform/win32/system/closed_pipes.h"

namespace win32::sdl {
namespace {

// A stream that another thread holds stays as it is: waiting for it could
// wait for ever.
void FlushFreeStreams() {
  for (FILE* stream : {stdout, stderr}) {
    if (::ftrylockfile(stream) != 0) continue;
    std::fflush(stream);
    ::funlockfile(stream);
  }
}

[[noreturn]] void EndWithLostDisplay(Display* display) {
  const int cause = errno;
  FlushFreeStreams();
  // A connection the server closed reads as its end, with no error number.
  char why[96] = "";
  if (cause != 0) std::snprintf(why, sizeof why, " (%s)", std::strerror(cause));
  char line[256];
  std::snprintf(line, sizeof line, "The connection to the display %s was lost%s; the program ends.\n",
                display != nullptr ? DisplayString(display) : "", why);
  std::size_t written = 0;
  WriteFully(STDERR_FILENO, line, std::strlen(line), &written);
  ::_exit(kLostDisplayExitCode);
}

// Xlib calls this, for any of the process's display connections, when the
// connection fails; the default prints and calls exit().
int OnDisplayConnectionFailed(Display* display) { EndWithLostDisplay(display); }

}  // namespace

void EndProcessWhenDisplayIsLost() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    XSetIOErrorHandler(OnDisplayConnectionFailed);
    // The connection's socket may be closed by the server's end before a
    // write: the write must fail, so that Xlib calls the handler above.
    FailWritesToClosedPipes();
  });
}

}  // namespace win32::sdl
