// A game that quits with a file still open, for the file tests: opens the
// file given with asynchronous reads, starts a read that it does not wait
// for, writes a line to the second file given, and ends without ending the
// layer.
//
//   exit_with_open_file FILE WRITTEN return|exit archive|plain
//
// "return" returns from main, "exit" calls exit; "plain" opens the file with
// archive lookup off (through the plain file set).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/file/files/RzFile.h"
#include "library/file/streams/RzFileAccess.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  if (std::strcmp(argv[4], "plain") == 0) RuZiv::Archive_EnableLookup(0);
  const RuZiv::ObjectHandle file = File_Open(argv[1], 1);
  if (file <= 0) return 3;
  // Never destroyed: the last read may still be filling it when the program
  // ends.
  static char buffer[1 << 20];
  if (File_Read(buffer, 16, file) != 16) return 4;
  File_Read(buffer, sizeof(buffer), file);
  std::FILE* written = std::fopen(argv[2], "w");
  if (written == nullptr) return 5;
  // Left to the program's end to flush.
  std::fputs("written before the end\n", written);
  if (std::strcmp(argv[3], "exit") == 0) std::exit(0);
  return 0;
}
