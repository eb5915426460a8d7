#pragma once
// Writing to a pipe whose reader has gone (a launcher that exited, the
// output led into `| head`): on Windows the write fails and the program goes
// on; on Linux the process is ended by SIGPIPE at its next write. The player
// and the settings tool take the Windows way from their start, so that a
// message nobody can read any more (on the standard error stream, say) is
// dropped and the program goes on.

namespace win32 {

// From now on a write to a pipe or socket without a reader fails with EPIPE
// instead of ending the process. Called first thing in main() and again when
// the window system starts (its connection is such a socket); programs
// started from then on get the usual default back.
void FailWritesToClosedPipes();

}  // namespace win32
