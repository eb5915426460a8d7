#include "library/file/files/RzFileWin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/core/text/RzChar.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

// The platform reads narrow Windows paths; the file layer takes UTF-16.
std::u16string Wide(const std::string& path) {
  CharCode_InitDefaults();
  std::u16string out(path.size() + 1, u'\0');
  CharCode_ConvertString(path.c_str(), -1, g_NarrowCodePage, out.data(), static_cast<int>(out.size() * 2),
                         g_WideCodePage);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(1234);
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Starts and ends one thread, so that threads a tool starts along with the
// process's first thread (a sanitizer's helper) are there before counting,
// and ends the shared read-ahead thread that an earlier test's cached files
// may have left running for a moment.
int ThreadCountAfterWarmUp() {
  FileWin_ReadAheadStop();
  std::thread([] {}).join();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ThreadCount();
}

// A thread that has ended may take a moment to leave the process's list.
int ThreadCountSettledAt(int expected) {
  for (int i = 0; i < 2000 && ThreadCount() != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ThreadCount();
}

struct StreamDeleter {
  void operator()(void* stream) const {
    if (stream != nullptr) FileAccess_PlainTable().close(stream);
  }
};
using Stream = std::unique_ptr<void, StreamDeleter>;

class RzFileWinTest : public test_support::TempDirTest {
 protected:
  Stream Open(int useCache, int asyncRead) {
    return Stream(FileAccess_PlainTable().open(Wide(path).c_str(), useCache, 1, asyncRead));
  }
  std::string ReadAt(void* stream, std::int64_t position, std::size_t count) {
    const FileAccessTable& plain = FileAccess_PlainTable();
    EXPECT_EQ(plain.seek(stream, position, 0), 0);
    std::string out(count, '\0');
    const std::size_t got = plain.read(out.data(), 1, count, stream);
    // An asynchronous read returns at once; the idle check tells when done.
    while (plain.idleCheck(stream) == 0) std::this_thread::yield();
    out.resize(got);
    return out;
  }

  std::string path;
};

// 300 KiB: more than two read-ahead caches.
constexpr std::size_t kFileSize = 300 * 1024;

TEST_F(RzFileWinTest, DirectCachedAndAsynchronousReadsGiveTheSameBytes) {
  const std::string bytes = Pattern(kFileSize);
  dir.WriteFile("data.bin", bytes);
  path = dir / "data.bin";
  struct Mode {
    int useCache;
    int asyncRead;
  };
  const Mode modes[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const Mode& mode : modes) {
    Stream stream = Open(mode.useCache, mode.asyncRead);
    ASSERT_NE(stream, nullptr);
    std::mt19937 random(99);
    for (int i = 0; i < 200; ++i) {
      const std::int64_t position = random() % (kFileSize + 100);
      const std::size_t count = random() % 70000;
      const std::size_t expected = position >= static_cast<std::int64_t>(kFileSize)
                                       ? 0
                                       : std::min<std::size_t>(count, kFileSize - position);
      const std::string got = ReadAt(stream.get(), position, count);
      ASSERT_EQ(got.size(), expected) << mode.useCache << mode.asyncRead << " at " << position;
      ASSERT_EQ(got, bytes.substr(std::min<std::size_t>(position, kFileSize), expected))
          << mode.useCache << mode.asyncRead << " at " << position;
    }
  }
}

TEST_F(RzFileWinTest, IdleReadingThreadServesFromItsCacheUntilASeek) {
  const std::string original = Pattern(kFileSize);
  dir.WriteFile("data.bin", original);
  path = dir / "data.bin";
  Stream stream = Open(1, 0);
  ASSERT_NE(stream, nullptr);
  // Idle well past the read-ahead delay, then change the file on disk
  // under the open stream: what the thread read ahead is the old bytes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const std::string changed(4096, 'z');
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write(changed.data(), static_cast<std::streamsize>(changed.size()));
  }
  std::string got(1000, '\0');
  ASSERT_EQ(FileAccess_PlainTable().read(got.data(), 1, got.size(), stream.get()), got.size());
  EXPECT_EQ(got, original.substr(0, 1000));
  // A seek empties the cache: the next read goes to the file.
  EXPECT_EQ(ReadAt(stream.get(), 0, 1000), changed.substr(0, 1000));
}

// The cache is made for the first top-up: a file read through without a
// pause, as a loader reads, never needs one.
TEST_F(RzFileWinTest, CachedStreamReadWithoutPauseMakesNoCache) {
  const std::string bytes = Pattern(kFileSize);
  dir.WriteFile("data.bin", bytes);
  path = dir / "data.bin";
  const std::uint32_t totalBefore = Memory_GetTotalSize();
  const auto opened = std::chrono::steady_clock::now();
  Stream stream = Open(1, 0);
  ASSERT_NE(stream, nullptr);
  std::string got(kFileSize, '\0');
  ASSERT_EQ(FileAccess_PlainTable().read(got.data(), 1, got.size(), stream.get()), got.size());
  EXPECT_EQ(got, bytes);
  // A machine that stalled this test for the idle time may rightly have
  // read ahead; only a read that came in time must find no cache.
  if (std::chrono::steady_clock::now() - opened >= std::chrono::milliseconds(kFileWinReadAheadIdleMs / 2))
    GTEST_SKIP() << "the read came too late to show that no cache was made";
  EXPECT_LT(Memory_GetTotalSize() - totalBefore, kFileWinCacheSize);
}

TEST_F(RzFileWinTest, MissingFileInThreadedModeFailsLogsAndLeavesNoThread) {
  path = dir / "missing.bin";
  Log_ClearMemoryText();
  const int threadsBefore = ThreadCountAfterWarmUp();
  for (int useCache : {0, 1}) {
    EXPECT_EQ(Open(useCache, 1 - useCache), nullptr);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
  }
  EXPECT_NE(Log_GetMemoryText().find(u"ファイルのオープンに失敗しました"), std::u16string::npos);
  // The direct open fails quietly.
  Log_ClearMemoryText();
  EXPECT_EQ(Open(0, 0), nullptr);
  EXPECT_EQ(Log_GetMemoryText().find(u"ファイルのオープンに失敗しました"), std::u16string::npos);
}

TEST_F(RzFileWinTest, ClosingThreadedStreamsEndsTheirThreads) {
  dir.WriteFile("data.bin", Pattern(1000));
  path = dir / "data.bin";
  const int threadsBefore = ThreadCountAfterWarmUp();
  {
    Stream cached = Open(1, 0);
    Stream async = Open(0, 1);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(async, nullptr);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore + 2), threadsBefore + 2);
  }
  EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
}

TEST_F(RzFileWinTest, CachedStreamsShareOneReadAheadThreadThatReadsAheadForEach) {
  constexpr int kStreams = 3;
  std::vector<std::string> originals;
  for (int i = 0; i < kStreams; ++i) {
    originals.push_back(Pattern(kFileSize).substr(static_cast<std::size_t>(i) * 7));
    dir.WriteFile("data" + std::to_string(i) + ".bin", originals.back());
  }
  const int threadsBefore = ThreadCountAfterWarmUp();
  {
    std::vector<Stream> streams;
    for (int i = 0; i < kStreams; ++i) {
      path = dir / ("data" + std::to_string(i) + ".bin");
      streams.push_back(Open(1, 0));
      ASSERT_NE(streams.back(), nullptr);
    }
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore + 1), threadsBefore + 1);
    // Idle past the read-ahead delay, then change every file under its
    // stream: each stream's cache holds the old bytes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    for (int i = 0; i < kStreams; ++i) {
      std::fstream file(dir / ("data" + std::to_string(i) + ".bin"), std::ios::in | std::ios::out | std::ios::binary);
      const std::string changed(4096, 'z');
      file.write(changed.data(), static_cast<std::streamsize>(changed.size()));
    }
    for (int i = 0; i < kStreams; ++i) {
      std::string got(1000, '\0');
      ASSERT_EQ(FileAccess_PlainTable().read(got.data(), 1, got.size(), streams[i].get()), got.size());
      EXPECT_EQ(got, originals[i].substr(0, 1000)) << "stream " << i;
    }
  }
  EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
}

}  // namespace
