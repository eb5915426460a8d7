// Sequential reads of a 32 MiB file in 64 KiB pieces: through the layer's
// file API (File_Open / File_Read on a plain stream), through a stream of
// the file-access table with the reading thread and its read-ahead cache,
// and with the C library's read() as the floor; each opened and closed per
// pass, and read again from the start by a stream opened once (the reading
// thread's start and end are then out of the time).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/file/files/RzFile.h"
#include "library/file/files/RzFileWin.h"
#include "library/file/streams/RzFileAccess.h"

namespace {

using namespace RuZiv;

constexpr std::size_t kFileSize = 32 << 20;
constexpr std::size_t kPiece = 64 << 10;

// The 32 MiB file is written once, before main runs any benchmark, so no
// timed iteration pays for it, and removed when the program ends.
class TestFileOnDisk {
 public:
  TestFileOnDisk()
      : path_((std::filesystem::temp_directory_path() / ("rz_file_bench_" + std::to_string(::getpid()) + ".bin"))
                  .string()) {
    std::vector<char> bytes(kFileSize);
    std::mt19937 random(5);
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TestFileOnDisk() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const TestFileOnDisk g_TestFile;

const std::string& TestFile() { return g_TestFile.path(); }

// One page-aligned buffer for every way of reading: the kernel copies into
// a buffer off the cache-line boundary up to a fifth slower, so buffers of
// each benchmark's own, aligned as the heap happens to give them, would
// tell apart the heap rather than the readers.
char* PieceBuffer() {
  alignas(4096) static char buffer[kPiece];
  return buffer;
}

void FileApi(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  for (auto _ : state) {
    const ObjectHandle handle = File_Open(TestFile().c_str(), 0);
    std::size_t total = 0;
    while (const std::int64_t got = File_Read(buffer, kPiece, handle))
      total += static_cast<std::size_t>(got);
    File_Close(handle);
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void ReadAheadStream(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  CharCode_InitDefaults();
  char16_t path[1024] = {};
  CharCode_ConvertString(TestFile().c_str(), -1, g_NarrowCodePage, path, sizeof(path), g_WideCodePage);
  for (auto _ : state) {
    void* stream = FileAccess_Open(path, 1, 1, 0);
    std::size_t total = 0;
    while (const std::size_t got = FileAccess_Read(buffer, 1, kPiece, stream)) total += got;
    FileAccess_Close(stream);
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void ReadAheadStreamOpenedOnce(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  CharCode_InitDefaults();
  char16_t path[1024] = {};
  CharCode_ConvertString(TestFile().c_str(), -1, g_NarrowCodePage, path, sizeof(path), g_WideCodePage);
  void* stream = FileAccess_Open(path, 1, 1, 0);
  for (auto _ : state) {
    FileAccess_Seek(stream, 0, 0);
    std::size_t total = 0;
    while (const std::size_t got = FileAccess_Read(buffer, 1, kPiece, stream)) total += got;
    if (total != kFileSize) state.SkipWithError("short read");
  }
  FileAccess_Close(stream);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void PlainReadOpenedOnce(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  const int fd = ::open(TestFile().c_str(), O_RDONLY);
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    std::size_t total = 0;
    while (const ssize_t got = ::read(fd, buffer, kPiece)) {
      if (got < 0) break;
      total += static_cast<std::size_t>(got);
    }
    if (total != kFileSize) state.SkipWithError("short read");
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void PlainRead(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  for (auto _ : state) {
    const int fd = ::open(TestFile().c_str(), O_RDONLY);
    std::size_t total = 0;
    while (const ssize_t got = ::read(fd, buffer, kPiece)) {
      if (got < 0) break;
      total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// Reads of 4 KiB one after another, as a stream of sound or film data is
// read, from a read-ahead stream whose cache the idle-time top-up has just
// filled (done here as the read-ahead thread does it, outside the time),
// against plain reads of the same bytes.
constexpr std::size_t kSmallRead = 4 << 10;
constexpr std::size_t kSmallReads = kFileWinCacheSize / kSmallRead;

double SecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void CachedSmallReads(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  CharCode_InitDefaults();
  char16_t path[1024] = {};
  CharCode_ConvertString(TestFile().c_str(), -1, g_NarrowCodePage, path, sizeof(path), g_WideCodePage);
  const FileAccessTable& plain = FileAccess_PlainTable();
  void* stream = plain.open(path, 1, 1, 0);
  FileWinThread& reader = static_cast<PlainFileStream*>(stream)->win.reader;
  for (auto _ : state) {
    plain.seek(stream, 0, 0);
    g_WinApi.EnterCriticalSection(&reader.cacheLock);
    if (reader.cache == nullptr) FileWin_AllocateCache(reader);
    FileWin_ReadAhead(reader);
    g_WinApi.LeaveCriticalSection(&reader.cacheLock);
    const double start = SecondsNow();
    std::size_t total = 0;
    for (std::size_t i = 0; i < kSmallReads; ++i) total += plain.read(buffer, 1, kSmallRead, stream);
    state.SetIterationTime(SecondsNow() - start);
    if (total != kSmallReads * kSmallRead) state.SkipWithError("short read");
  }
  plain.close(stream);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSmallReads * kSmallRead));
}

void PlainSmallReads(benchmark::State& state) {
  char* const buffer = PieceBuffer();
  const int fd = ::open(TestFile().c_str(), O_RDONLY);
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    const double start = SecondsNow();
    std::size_t total = 0;
    for (std::size_t i = 0; i < kSmallReads; ++i) {
      const ssize_t got = ::read(fd, buffer, kSmallRead);
      if (got > 0) total += static_cast<std::size_t>(got);
    }
    state.SetIterationTime(SecondsNow() - start);
    if (total != kSmallReads * kSmallRead) state.SkipWithError("short read");
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSmallReads * kSmallRead));
}

BENCHMARK(FileApi)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAheadStream)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAheadStreamOpenedOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadOpenedOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedSmallReads)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSmallReads)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
