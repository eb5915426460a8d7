// The first open of a fresh process, for the open benchmark, which starts
// this program anew for every measurement:
//
//   first_open layer|fopen FILE LOG_FOLDER
//
// "layer" does what the layer's start-up does before a game opens its first
// file (the log, written in LOG_FOLDER, the text tables, the file system and
// the archive layer started, the archive-aware table installed, a block of
// the layer's heap in use, so that its memory is there as in a running
// layer: the first use of a heap region faults in a huge page), then opens
// FILE through File_Open, reads 4 KiB and closes it; "fopen" does the same
// with fopen, fread and fclose and nothing before. Either writes the
// nanoseconds the open, read and close took to its output; exit code 0 when
// all 4 KiB were read.

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/files/RzFile.h"
#include "library/file/files/RzFileSystem.h"
#include "library/file/streams/RzFileAccess.h"

namespace {

constexpr std::size_t kSmallFile = 4096;

std::int64_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

char g_Buffer[kSmallFile];

bool ReadThroughTheLayer(const char* path) {
  const RuZiv::ObjectHandle handle = RuZiv::File_Open(path, 0);
  const bool whole = RuZiv::File_Read(g_Buffer, kSmallFile, handle) == static_cast<std::int64_t>(kSmallFile);
  RuZiv::File_Close(handle);
  return whole;
}

bool ReadThroughFopen(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  const bool whole = std::fread(g_Buffer, 1, kSmallFile, file) == kSmallFile;
  std::fclose(file);
  return whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const bool layer = std::strcmp(argv[1], "layer") == 0;
  if (layer) {
    if (chdir(argv[3]) != 0) return 3;
    RuZiv::CharCode_InitDefaults();
    RuZiv::FileSystem_Start();
    RuZiv::Archive_Start();
    RuZiv::FileAccess_SetTable(&RuZiv::FileAccess_ArchiveTable());
    // Held to the end, as the running layer always holds some.
    if (RuZiv::Memory_Alloc(64, __FILE__, __LINE__) == nullptr) return 3;
  }
  const std::int64_t start = Now();
  const bool whole = layer ? ReadThroughTheLayer(argv[2]) : ReadThroughFopen(argv[2]);
  const std::int64_t took = Now() - start;
  std::printf("%lld\n", static_cast<long long>(took));
  return whole ? 0 : 4;
}
