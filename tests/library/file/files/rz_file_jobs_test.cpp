/*
 * Checks file opens and reads that run as loader jobs against the results of plain synchronous
 * calls. Library_SetAsyncLoading(1) makes the calls after it queue jobs, so an open gives a handle
 * at once and its outcome shows later through Handle_IsAsyncPending. The tests either wait for the
 * handle to settle or switch async loading off again and let a synchronous read wait for the
 * queued open. The loader and its threads are started before each test and must be idle before
 * they are stopped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/threads/RzThread.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/path.h"
#include "tests/library/core/threads/loader_fixture.h"
#include "tests/library/file/files/random_content.h"
#include "tests/support/current_folder.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

// Runs the loader with the test's thread as the main thread, and opens and
// reads as jobs.
class RzFileJobsTest : public test_support::TempDirTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(AsyncJob_Start(SysThread_GetCurrentId()), 0);
    ASSERT_EQ(AsyncJob_StartThreads(4), 0);
  }
  // The order matters: with async loading off nothing more is queued, the count can then fall to
  // zero, and only after that do the threads and the loader stop.
  void TearDown() override {
    Library_SetAsyncLoading(0);
    WaitUntil([] { return AsyncJob_GetCount() == 0; });
    AsyncJob_StopThreads();
    AsyncJob_Stop();
    win32::ForgetSubstituteDrives();
  }
  // A failed wait is recorded without ending the test, so callers still check the state they
  // waited for.
  static void WaitUntil(const std::function<bool()>& done) {
    EXPECT_TRUE(core_test::ServeLoaderUntil(done)) << "the loader did not get there";
  }
  // True at 0 (jobs done) and also below 0 (handle gone), so a wait on it ends even when the open
  // fails; success needs a separate check for 0.
  static bool Settled(ObjectHandle handle) { return Handle_IsAsyncPending(handle) <= 0; }
};

using file_test::RandomContent;

TEST_F(RzFileJobsTest, FileOpenedAndReadAsJobsEqualsTheSynchronousRead) {
  const std::string bytes = RandomContent(100000);
  dir.WriteFile("Map/Map001.mps", bytes);
  const std::string path = dir / "Map/Map001.mps";

  const ObjectHandle syncHandle = File_Open(path.c_str(), 0);
  ASSERT_GT(syncHandle, 0);
  // Ten bytes more than the file holds: the read must report 100000, not the 100010 asked for.
  std::string syncRead(bytes.size() + 10, '\0');
  ASSERT_EQ(File_Read(syncRead.data(), static_cast<std::int64_t>(syncRead.size()), syncHandle),
            static_cast<std::int64_t>(bytes.size()));
  syncRead.resize(bytes.size());
  EXPECT_EQ(File_Close(syncHandle), 0);

  Library_SetAsyncLoading(1);
  const ObjectHandle handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  std::string jobRead(bytes.size() + 10, '\0');
  // The read waits for the pending open, then is queued itself.
  ASSERT_EQ(File_Read(jobRead.data(), static_cast<std::int64_t>(jobRead.size()), handle), 0);
  WaitUntil([&] { return Settled(handle); });
  ASSERT_EQ(Handle_IsAsyncPending(handle), 0);
  // The queued read returned 0, so its byte count is found on the handle instead.
  EXPECT_EQ(Handle_Lookup(handle)->asyncResult, static_cast<std::int32_t>(bytes.size()));
  jobRead.resize(bytes.size());
  EXPECT_TRUE(jobRead == syncRead);
  EXPECT_EQ(File_Close(handle), 0);
}

TEST_F(RzFileJobsTest, MissingFileOpenedAsJobVanishesAndLaterReadsFail) {
  Library_SetAsyncLoading(1);
  const std::string path = dir / "none.dat";
  const ObjectHandle handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  // Waits for a negative value rather than Settled, which a successful open would satisfy too.
  WaitUntil([&] { return Handle_IsAsyncPending(handle) < 0; });
  char byte = 0;
  EXPECT_EQ(File_Read(&byte, 1, handle), -1);
  EXPECT_EQ(File_Close(handle), -1);
}

TEST_F(RzFileJobsTest, RelativeNameIsResolvedWhenTheOpenIsAsked) {
  dir.WriteFile("first/a.txt", "first");
  dir.WriteFile("second/a.txt", "second!");
  const test_support::CurrentFolderGuard home;
  std::filesystem::current_path(dir.path() / "first");
  Library_SetAsyncLoading(1);
  const ObjectHandle handle = File_Open("a.txt", 0);
  // Moves away with the open possibly still queued. Resolving the name too late would find the
  // other a.txt and read the 7 bytes of "second!" instead of 5.
  std::filesystem::current_path(dir.path() / "second");
  ASSERT_GT(handle, 0);
  Library_SetAsyncLoading(0);
  char text[16] = {};
  EXPECT_EQ(File_Read(text, sizeof(text), handle), 5);
  EXPECT_EQ(std::string(text), "first");
  File_Close(handle);
}

// A game folder whose path has characters CP932 lacks, or is 1,024 bytes or
// longer, still works as the current directory: relative names opened as
// jobs (made full paths from it) find their files.
TEST_F(RzFileJobsTest, RelativeNamesOpenFromAnyGameFolder) {
  const test_support::CurrentFolderGuard home;
  // Each step adds 101 bytes, split into folders because file systems limit the length of a single
  // name.
  std::string longFolder = dir.path().string();
  while (longFolder.size() < 1100) longFolder += "/" + std::string(100, 'x');
  const std::string folders[] = {dir / reinterpret_cast<const char*>(u8"café"), longFolder};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder.size());
    std::filesystem::create_directories(folder + "/Data");
    std::ofstream(folder + "/Data/Game.dat") << "game data";
    std::filesystem::current_path(folder);
    Library_SetAsyncLoading(1);
    const ObjectHandle handle = File_Open("Data\\Game.dat", 0);
    // Only the open is a job; the read below is synchronous and returns its count directly.
    Library_SetAsyncLoading(0);
    ASSERT_GT(handle, 0);
    char text[16] = {};
    EXPECT_EQ(File_Read(text, sizeof(text), handle), 9);
    EXPECT_EQ(std::string(text), "game data");
    File_Close(handle);
  }
}

using test_support::OpenDescriptorCount;

// A handle deleted while its open or read job is queued, running or done
// leaves no descriptor behind.
TEST_F(RzFileJobsTest, HandlesDeletedAroundTheirJobsGiveTheirDescriptorsBack) {
  dir.WriteFile("a.dat", RandomContent(300000));
  const std::string path = dir / "a.dat";
  std::string buffer(300000, '\0');
  // Whatever a first open leaves open for good is thereby already in the count taken next.
  const ObjectHandle warmUp = File_Open(path.c_str(), 0);
  File_Close(warmUp);
  const std::size_t before = OpenDescriptorCount();
  Library_SetAsyncLoading(1);
  // The remainders mix the cases: round 1 reads and closes without waiting, round 2 waits for the
  // open alone, round 10 waits for both open and read.
  for (int round = 0; round < 40; ++round) {
    const ObjectHandle handle = File_Open(path.c_str(), round % 2);
    ASSERT_GT(handle, 0);
    if (round % 3 == 1) File_Read(buffer.data(), static_cast<std::int64_t>(buffer.size()), handle);
    if (round % 4 == 2) WaitUntil([&] { return Settled(handle); });
    EXPECT_EQ(File_Close(handle), 0) << round;
  }
  Library_SetAsyncLoading(0);
  // Also keeps buffer alive until no queued read can still write to it.
  WaitUntil([] { return AsyncJob_GetCount() == 0; });
  EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
