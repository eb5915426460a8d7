#include "library/file/files/RzFileWin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/library/file/files/random_content.h"
#include "tests/library/file/narrow_path.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_clock.h"
#include "tests/support/process_threads.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

using file_test::WidePath;

using file_test::RandomContent;

// Starts and ends one thread, so that threads a tool starts along with the
// process's first thread (a sanitizer's helper) are there before the
// baseline, and ends the shared read-ahead thread that an earlier test's
// cached files may have left running for a moment. Both may still be on
// the list; ThreadsSinceSettledAt does not count them.
std::set<pid_t> ThreadsAfterWarmUp() {
  FileWin_ReadAheadStop();
  std::thread([] {}).join();
  return test_support::ProcessThreadIds();
}

struct StreamDeleter {
  void operator()(void* stream) const {
    if (stream != nullptr) FileAccess_PlainTable().close(stream);
  }
};
using Stream = std::unique_ptr<void, StreamDeleter>;

// Stands in for the platform's read while it lives. Reads of threads not
// marked as the test's own (the shared read-ahead thread's) are slowed a
// little, so that opens and closes meet top-ups in progress, or held at a
// gate while the test keeps it shut (at most for a deadline, so that a fault
// cannot hang the run). A gate made to hold only marked owners lets the
// read-ahead thread's reads through instead and holds those of threads
// marked as held owners.
class ReadGate {
 public:
  enum class Holds { kReadAheadThread, kMarkedOwners };
  // The shared read-ahead thread of an earlier test may still be reading:
  // it ends before the read is swapped, and again before it is put back.
  explicit ReadGate(Holds holds = Holds::kReadAheadThread) {
    WinApi_EnsureBound();
    FileWin_ReadAheadStop();
    real_ = g_WinApi.ReadFile;
    g_WinApi.ReadFile = &Read;
    std::lock_guard<std::mutex> lock(mutex_);
    holdsReadAhead_ = holds == Holds::kReadAheadThread;
    heldDone_ = 0;
    readAheadReads_ = 0;
    filesReadAhead_.clear();
  }
  ~ReadGate() {
    Open();
    FileWin_ReadAheadStop();
    g_WinApi.ReadFile = real_;
  }
  void Shut() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // True once a read waits at the shut gate.
  bool WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kDeadline, [] { return waiting_ > 0; });
  }
  // The held reads that have been done.
  static int HeldReadsDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldDone_;
  }
  // The reads of the read-ahead thread begun so far.
  static int ReadAheadReads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return readAheadReads_;
  }
  // The files the read-ahead thread has finished a read of: topped up, as
  // the thread holds the file's cache until the top-up is stored.
  static std::size_t FilesReadAhead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return filesReadAhead_.size();
  }
  // Marks the calling thread as the test's own: its reads are never held.
  static void MarkTestThread() { testThread_ = true; }
  // Marks the calling thread as an owner whose reads the shut gate holds.
  static void MarkHeldOwner() { heldOwner_ = true; }

 private:
  static constexpr auto kDeadline = std::chrono::seconds(60);

  static win32::BOOL Read(win32::HANDLE file, void* buffer, win32::DWORD bytes, win32::DWORD* got,
                          win32::OVERLAPPED* at) {
    if (testThread_) return real_(file, buffer, bytes, got, at);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!heldOwner_) {
      ++readAheadReads_;
      changed_.notify_all();
    }
    const bool held = !open_ && (heldOwner_ || holdsReadAhead_);
    if (held) {
      ++waiting_;
      changed_.notify_all();
      changed_.wait_for(lock, kDeadline, [] { return open_; });
      --waiting_;
    }
    lock.unlock();
    if (!held && !heldOwner_) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const win32::BOOL done = real_(file, buffer, bytes, got, at);
    lock.lock();
    if (held) ++heldDone_;
    if (!heldOwner_) filesReadAhead_.insert(file);
    return done;
  }

  static inline WinApiFn::ReadFile real_ = nullptr;
  static inline std::mutex mutex_;
  static inline std::condition_variable changed_;
  static inline bool open_ = true;
  static inline int waiting_ = 0;
  static inline int heldDone_ = 0;
  static inline bool holdsReadAhead_ = true;
  static inline int readAheadReads_ = 0;
  static inline std::set<win32::HANDLE> filesReadAhead_;
  static inline thread_local bool testThread_ = false;
  static inline thread_local bool heldOwner_ = false;
};

class RzFileWinTest : public test_support::TempDirTest {
 protected:
  Stream Open(int useCache, int asyncRead) { return OpenAt(path, useCache, asyncRead); }
  static Stream OpenAt(const std::string& at, int useCache, int asyncRead) {
    return Stream(FileAccess_PlainTable().open(WidePath(at).c_str(), useCache, 1, asyncRead));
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

constexpr int kIdleMs = static_cast<int>(kFileWinReadAheadIdleMs);

// 300 KiB: more than two read-ahead caches.
constexpr std::size_t kFileSize = 300 * 1024;

TEST_F(RzFileWinTest, DirectCachedAndAsynchronousReadsGiveTheSameBytes) {
  const std::string bytes = RandomContent(kFileSize);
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

// The cache's bookkeeping, driven directly in a random order: top-ups,
// reads of any size (from the cache, the file or both), restarts, and reads
// at a position the cache is not at all give the file's bytes.
TEST_F(RzFileWinTest, CacheTopUpsReadsAndRestartsInAnyOrderGiveTheFileBytes) {
  const std::string bytes = RandomContent(kFileSize);
  dir.WriteFile("data.bin", bytes);
  FileWinThread reader{};
  reader.file =
      WinApi_CreateFile(WidePath(dir / "data.bin").c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ,
                        nullptr, win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader.file, win32::INVALID_HANDLE_VALUE);
  ASSERT_TRUE(FileWin_AllocateCache(reader));
  std::mt19937 random(21);
  std::uint64_t position = 0;
  int readsFromCache = 0;
  for (int step = 0; step < 4000; ++step) {
    switch (random() % 5) {
      case 0:
        FileWin_ReadAhead(reader);
        break;
      case 1:
        position = random() % (kFileSize + 10);
        FileWin_RestartCache(reader, position);
        break;
      case 2:
        // Elsewhere without a restart: the cache does not serve there.
        position = random() % (kFileSize + 10);
        break;
      default: {
        const std::size_t count = random() % 4 == 0 ? random() % 200000 : random() % 9000;
        if (reader.cacheValid > 0 && reader.cacheStart == position) ++readsFromCache;
        std::string got(count, '\0');
        const std::uint64_t delivered =
            FileWin_ServeRead(reader, reinterpret_cast<unsigned char*>(got.data()), position, count);
        const std::size_t from = std::min<std::size_t>(position, kFileSize);
        const std::size_t expected = std::min(count, kFileSize - from);
        ASSERT_EQ(delivered, expected) << "step " << step;
        got.resize(expected);
        ASSERT_EQ(got, bytes.substr(from, expected)) << "step " << step;
        position += delivered;
      }
    }
  }
  EXPECT_GT(readsFromCache, 100);
  g_WinApi.CloseHandle(reader.file);
  Memory_Free(reader.cache);
}

TEST_F(RzFileWinTest, IdleReadingThreadServesFromItsCacheUntilASeek) {
  const std::string original = RandomContent(kFileSize);
  dir.WriteFile("data.bin", original);
  path = dir / "data.bin";
  ReadGate gate;
  ReadGate::MarkTestThread();
  Stream stream = Open(1, 0);
  ASSERT_NE(stream, nullptr);
  // Idle past the read-ahead delay until the thread has read ahead, then
  // change the file on disk under the open stream: what the thread read
  // ahead is the old bytes.
  ASSERT_TRUE(test_support::SpinUntil([] { return ReadGate::FilesReadAhead() == 1; }));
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
  const std::string bytes = RandomContent(kFileSize);
  dir.WriteFile("data.bin", bytes);
  path = dir / "data.bin";
  // On a clock that stands still the read comes before the idle time
  // however late this thread runs.
  test_support::FakeClock clock;
  const std::uint32_t totalBefore = Memory_GetTotalSize();
  Stream stream = Open(1, 0);
  ASSERT_NE(stream, nullptr);
  std::string got(kFileSize, '\0');
  ASSERT_EQ(FileAccess_PlainTable().read(got.data(), 1, got.size(), stream.get()), got.size());
  EXPECT_EQ(got, bytes);
  EXPECT_LT(Memory_GetTotalSize() - totalBefore, kFileWinCacheSize);
}

TEST_F(RzFileWinTest, MissingFileInThreadedModeFailsLogsAndLeavesNoThread) {
  path = dir / "missing.bin";
  Log_ClearMemoryText();
  const std::set<pid_t> threadsBefore = ThreadsAfterWarmUp();
  for (int useCache : {0, 1}) {
    EXPECT_EQ(Open(useCache, 1 - useCache), nullptr);
    EXPECT_EQ(test_support::ThreadsSinceSettledAt(threadsBefore, 0).size(), 0u);
  }
  EXPECT_NE(Log_GetMemoryText().find(u"ファイルのオープンに失敗しました"), std::u16string::npos);
  // The direct open fails quietly.
  Log_ClearMemoryText();
  EXPECT_EQ(Open(0, 0), nullptr);
  EXPECT_EQ(Log_GetMemoryText().find(u"ファイルのオープンに失敗しました"), std::u16string::npos);
}

TEST_F(RzFileWinTest, ClosingThreadedStreamsEndsTheirThreads) {
  dir.WriteFile("data.bin", RandomContent(1000));
  path = dir / "data.bin";
  const std::set<pid_t> threadsBefore = ThreadsAfterWarmUp();
  {
    Stream cached = Open(1, 0);
    Stream async = Open(0, 1);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(async, nullptr);
    EXPECT_EQ(test_support::ThreadsSinceSettledAt(threadsBefore, 2).size(), 2u);
  }
  EXPECT_EQ(test_support::ThreadsSinceSettledAt(threadsBefore, 0).size(), 0u);
}

TEST_F(RzFileWinTest, CachedStreamsShareOneReadAheadThreadThatReadsAheadForEach) {
  constexpr int kStreams = 3;
  std::vector<std::string> originals;
  for (int i = 0; i < kStreams; ++i) {
    originals.push_back(RandomContent(kFileSize).substr(static_cast<std::size_t>(i) * 7));
    dir.WriteFile("data" + std::to_string(i) + ".bin", originals.back());
  }
  const std::set<pid_t> threadsBefore = ThreadsAfterWarmUp();
  ReadGate gate;
  ReadGate::MarkTestThread();
  {
    std::vector<Stream> streams;
    for (int i = 0; i < kStreams; ++i) {
      path = dir / ("data" + std::to_string(i) + ".bin");
      streams.push_back(Open(1, 0));
      ASSERT_NE(streams.back(), nullptr);
    }
    EXPECT_EQ(test_support::ThreadsSinceSettledAt(threadsBefore, 1).size(), 1u);
    // Idle past the read-ahead delay until the thread has read ahead for
    // each, then change every file under its stream: each stream's cache
    // holds the old bytes.
    ASSERT_TRUE(test_support::SpinUntil([] { return ReadGate::FilesReadAhead() == kStreams; }));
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
  EXPECT_EQ(test_support::ThreadsSinceSettledAt(threadsBefore, 0).size(), 0u);
}

// The shared thread reads outside its list lock: while it tops up one file,
// another file opens, reads and closes at once, and a close of the file
// being topped up waits for that top-up, after which the thread leaves it
// alone.
TEST_F(RzFileWinTest, OpenOrCloseWaitsOnlyForATopUpOfItsOwnFile) {
  const std::string bytes = RandomContent(kFileSize);
  dir.WriteFile("held.bin", bytes);
  dir.WriteFile("other.bin", bytes.substr(5));
  ReadGate gate;
  ReadGate::MarkTestThread();
  gate.Shut();
  path = dir / "held.bin";
  Stream held = Open(1, 0);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(gate.WaitUntilHolding()) << "the read-ahead thread never topped the idle file up";

  std::atomic<bool> otherDone{false};
  std::string otherGot;
  std::thread other([&] {
    ReadGate::MarkTestThread();
    Stream stream = OpenAt(dir / "other.bin", 1, 0);
    if (stream != nullptr) {
      otherGot.assign(1000, '\0');
      otherGot.resize(FileAccess_PlainTable().read(otherGot.data(), 1, otherGot.size(), stream.get()));
    }
    stream.reset();
    otherDone = true;
  });
  // Bounded: before the thread let go of its list lock for reads, this open
  // waited for the held top-up and never finished while the gate was shut.
  const bool otherFinishedDuringTopUp = test_support::PollUntil([&] { return otherDone.load(); });

  std::atomic<bool> closed{false};
  int heldReadsDoneAtClose = -1;
  std::thread closer([&] {
    held.reset();
    heldReadsDoneAtClose = ReadGate::HeldReadsDone();
    closed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool closedDuringTopUp = closed;
  gate.Open();
  closer.join();
  other.join();

  EXPECT_TRUE(otherFinishedDuringTopUp);
  EXPECT_EQ(otherGot, bytes.substr(5, 1000));
  EXPECT_FALSE(closedDuringTopUp);
  EXPECT_GE(heldReadsDoneAtClose, 1);
}

// Follows the threads the file layer starts (the shared read-ahead thread
// here): how many started and returned, and where each is in its timed
// waits on the platform clock.
class ThreadWatch {
 public:
  ThreadWatch() {
    FileWin_ReadAheadStop();
    WinApi_EnsureBound();  // binding later would put the real functions back
    realCreate_ = g_WinApi.CreateThread;
    realWait_ = g_WinApi.WaitForSingleObject;
    starts_ = 0;
    ends_ = 0;
    waiting_ = 0;
    g_WinApi.CreateThread = &Create;
    g_WinApi.WaitForSingleObject = &Wait;
  }
  ~ThreadWatch() {
    FileWin_ReadAheadStop();
    g_WinApi.CreateThread = realCreate_;
    g_WinApi.WaitForSingleObject = realWait_;
  }
  ThreadWatch(const ThreadWatch&) = delete;
  ThreadWatch& operator=(const ThreadWatch&) = delete;
  int starts() const { return starts_.load(); }
  int ends() const { return ends_.load(); }
  // Moves the fake clock on by `milliseconds`, `stepMs` at a time, each
  // step only once every watched thread has caught up with the time that is
  // now, and waits for them to catch up with the last step too. A thread
  // that has looked at the clock but not yet begun its wait would otherwise
  // fix the wait's end on the moved clock, later than it chose, and wait
  // for a time the test never reaches. False when a thread does not catch
  // up.
  static bool Pass(test_support::FakeClock& clock, int milliseconds, int stepMs) {
    for (int passed = 0; passed < milliseconds; passed += stepMs) {
      if (!CatchUp()) return false;
      clock.AdvanceMilliseconds(std::min(stepMs, milliseconds - passed));
    }
    return CatchUp();
  }

 private:
  struct Start {
    win32::LPTHREAD_START_ROUTINE routine;
    void* parameter;
  };
  // Whether every thread started has either returned or waits for a time
  // still to come: it has looked at the time that is now (on a fake clock
  // that only the test moves, that stays so).
  static bool CaughtUp() {
    return ends_ == starts_ || (waiting_ > 0 && static_cast<std::int32_t>(until_ - win32::GetTickCount()) > 0);
  }
  // Within a minute: the read-ahead thread runs at the lowest priority, and
  // on a machine whose processors are all busy it may wait seconds for each
  // turn. Sleeps between looks, leaving the processor to that thread.
  static bool CatchUp() { return test_support::PollUntil(&CaughtUp, 60'000); }

  static win32::DWORD Run(void* start) {
    const Start call = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    watched_ = true;
    const win32::DWORD result = call.routine(call.parameter);
    ++ends_;
    return result;
  }
  static win32::HANDLE Create(win32::SECURITY_ATTRIBUTES* security, std::size_t stack,
                              win32::LPTHREAD_START_ROUTINE routine, void* parameter, win32::DWORD flags,
                              win32::DWORD* id) {
    ++starts_;
    auto* start = new Start{routine, parameter};
    const win32::HANDLE thread = realCreate_(security, stack, &Run, start, flags, id);
    if (thread == nullptr) delete start;
    return thread;
  }
  // The platform's timed wait, its end fixed on the platform clock when it
  // is called (the platform's own wait fixes it a moment later, by when
  // the test may have moved the clock on).
  static win32::DWORD Wait(win32::HANDLE object, win32::DWORD milliseconds) {
    if (!watched_ || milliseconds == win32::INFINITE) return realWait_(object, milliseconds);
    const win32::DWORD until = win32::GetTickCount() + milliseconds;
    until_ = until;
    ++waiting_;
    win32::DWORD result = realWait_(object, 0);
    while (result == win32::WAIT_TIMEOUT && static_cast<std::int32_t>(until - win32::GetTickCount()) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      result = realWait_(object, 0);
    }
    --waiting_;
    return result;
  }
  static inline decltype(g_WinApi.CreateThread) realCreate_ = nullptr;
  static inline decltype(g_WinApi.WaitForSingleObject) realWait_ = nullptr;
  static inline std::atomic<int> starts_{0};
  static inline std::atomic<int> ends_{0};
  static inline std::atomic<int> waiting_{0};
  static inline std::atomic<win32::DWORD> until_{0};
  static inline thread_local bool watched_ = false;
};

// The read-ahead thread passes over a file whose owner is reading: a read
// held up inside one file's cache lock neither stops the thread nor delays
// the top-up of another idle file. The idle time passes on a fake clock,
// only when the test moves it: the busy file cannot be topped up (and its
// owner's read then served from its cache) before that read is held,
// however slowly the test runs; it moves only while the thread waits, so
// the thread sees the time it waits for.
TEST_F(RzFileWinTest, AReadHeldUpInOneFileDelaysNoTopUpOfAnother) {
  const std::string bytes = RandomContent(kFileSize);
  dir.WriteFile("busy.bin", bytes);
  dir.WriteFile("idle.bin", bytes.substr(3));
  test_support::FakeClock clock;
  const ThreadWatch watch;
  ReadGate gate(ReadGate::Holds::kMarkedOwners);
  ReadGate::MarkTestThread();
  Stream busy = OpenAt(dir / "busy.bin", 1, 0);
  ASSERT_NE(busy, nullptr);
  gate.Shut();
  std::string busyGot(1000, '\0');
  std::thread owner([&] {
    ReadGate::MarkHeldOwner();
    busyGot.resize(FileAccess_PlainTable().read(busyGot.data(), 1, busyGot.size(), busy.get()));
  });
  const bool ownerHeld = gate.WaitUntilHolding();
  // Joins after the busy file, so every round of the thread meets the busy
  // file first.
  Stream idle = OpenAt(dir / "idle.bin", 1, 0);
  // Only the idle file: the busy one is passed over while its read is held.
  const bool toppedUpWhileHeld = ownerHeld && idle != nullptr &&
                                 ThreadWatch::Pass(clock, kIdleMs, kIdleMs) && ReadGate::FilesReadAhead() == 1;
  gate.Open();
  owner.join();

  ASSERT_TRUE(ownerHeld) << "the owner's read never reached the file";
  EXPECT_TRUE(toppedUpWhileHeld);
  EXPECT_EQ(busyGot, bytes.substr(0, 1000));
  ASSERT_NE(idle, nullptr);
  std::string idleGot(1000, '\0');
  ASSERT_EQ(FileAccess_PlainTable().read(idleGot.data(), 1, idleGot.size(), idle.get()), idleGot.size());
  EXPECT_EQ(idleGot, bytes.substr(3, 1000));
}

// A program that opens, reads and closes cached files one after another,
// each for a moment and with short gaps, keeps the one shared thread: it
// outlives the last file that left by the linger time (250 ms), however
// briefly the files came and went between two of its looks. Only a gap
// longer than that ends it. The time is a fake clock's, which only the
// test moves: after each move the test lets the thread look at the new
// time, so that it decides on exactly these gaps however late it runs.
TEST_F(RzFileWinTest, FilesOpenedOneAfterAnotherKeepTheSharedThread) {
  dir.WriteFile("data.bin", RandomContent(kFileSize));
  test_support::FakeClock clock;
  const ThreadWatch watch;
  const auto pass = [&clock](int milliseconds) { return ThreadWatch::Pass(clock, milliseconds, milliseconds); };
  for (int i = 0; i < 12; ++i) {
    Stream stream = OpenAt(dir / "data.bin", 1, 0);
    ASSERT_NE(stream, nullptr);
    char bytes[10];
    ASSERT_EQ(FileAccess_PlainTable().read(bytes, 1, sizeof(bytes), stream.get()), sizeof(bytes));
    ASSERT_TRUE(pass(5));
    stream.reset();
    ASSERT_TRUE(pass(i % 2 == 0 ? 30 : 120));
  }
  EXPECT_EQ(watch.starts(), 1);
  // The linger time after the last file left, to the millisecond.
  OpenAt(dir / "data.bin", 1, 0).reset();
  ASSERT_TRUE(pass(249));
  EXPECT_EQ(watch.ends(), 0);
  ASSERT_TRUE(pass(1));
  EXPECT_EQ(watch.ends(), 1);
  OpenAt(dir / "data.bin", 1, 0).reset();
  EXPECT_EQ(watch.starts(), 2);
}

// A file that joins while the thread lingers after its last file left, at
// any point of the lingering, is topped up once idle: the join wakes nothing,
// so the thread must look again within the idle time. The time is a fake
// clock's, moved a millisecond at a time, each step waiting for the thread
// to look at it where it decided to: the thread sees the times it chose,
// however late it runs.
TEST_F(RzFileWinTest, FilesJoiningWhileTheThreadLingersAreToppedUp) {
  dir.WriteFile("data.bin", RandomContent(kFileSize));
  test_support::FakeClock clock;
  const ThreadWatch watch;
  ReadGate gate(ReadGate::Holds::kMarkedOwners);
  ReadGate::MarkTestThread();
  const auto pass = [&clock](int milliseconds) { return ThreadWatch::Pass(clock, milliseconds, 1); };
  for (const int lingeredMs : {0, 60, 120, 150, 230, 249}) {
    OpenAt(dir / "data.bin", 1, 0).reset();
    ASSERT_TRUE(pass(lingeredMs));
    const int readsBefore = ReadGate::ReadAheadReads();
    Stream idle = OpenAt(dir / "data.bin", 1, 0);
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(pass(kIdleMs));
    EXPECT_GT(ReadGate::ReadAheadReads(), readsBefore) << "after lingering " << lingeredMs << " ms";
  }
  // The one thread lingered through every join.
  EXPECT_EQ(watch.starts(), 1);
}

// Several threads open, read and close cached files while the shared thread,
// slowed, tops up the others: every read gives the file's bytes, and (under
// the address sanitizer) the thread never touches a file after its close.
TEST_F(RzFileWinTest, CachedStreamsOpenedAndClosedDuringTopUpsReadTheirOwnBytes) {
  constexpr int kFiles = 4;
  constexpr int kWorkers = 4;
  constexpr int kRounds = 12;
  std::vector<std::string> contents;
  for (int i = 0; i < kFiles; ++i) {
    contents.push_back(RandomContent(kFileSize).substr(static_cast<std::size_t>(i) * 11));
    dir.WriteFile("data" + std::to_string(i) + ".bin", contents.back());
  }
  ReadGate slowReadAhead;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      ReadGate::MarkTestThread();
      std::mt19937 random(static_cast<unsigned>(w) + 7);
      for (int round = 0; round < kRounds; ++round) {
        const int file = static_cast<int>(random() % kFiles);
        Stream stream = OpenAt(dir / ("data" + std::to_string(file) + ".bin"), 1, 0);
        if (stream == nullptr) {
          ++mismatches;
          continue;
        }
        // Around the idle time, so that closes fall before, during and
        // after top-ups.
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + random() % 100));
        const std::size_t position = random() % (contents[file].size() - 2000);
        std::string got(2000, '\0');
        const FileAccessTable& plain = FileAccess_PlainTable();
        if (plain.seek(stream.get(), static_cast<std::int64_t>(position), 0) != 0 ||
            plain.read(got.data(), 1, got.size(), stream.get()) != got.size() ||
            got != contents[file].substr(position, got.size()))
          ++mismatches;
        if (random() % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 30));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
