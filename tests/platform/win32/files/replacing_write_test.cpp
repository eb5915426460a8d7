#include "platform/win32/files/replacing_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/win32/files/file_test_support.h"
#include "tests/support/file_size_limit.h"

namespace {

// What a test wants to see when a folder is flushed; empty when no test
// watches.
std::mutex g_folderFlushLock;
std::function<void(const struct stat&)> g_onFolderFlush;

// Calls `seen` with the folder's status whenever the program flushes a
// folder, for the watch's life.
class FolderFlushWatch {
 public:
  explicit FolderFlushWatch(std::function<void(const struct stat&)> seen) {
    const std::lock_guard<std::mutex> hold(g_folderFlushLock);
    g_onFolderFlush = std::move(seen);
  }
  ~FolderFlushWatch() {
    const std::lock_guard<std::mutex> hold(g_folderFlushLock);
    g_onFolderFlush = nullptr;
  }
  FolderFlushWatch(const FolderFlushWatch&) = delete;
  FolderFlushWatch& operator=(const FolderFlushWatch&) = delete;
};

}  // namespace

// The program's fsync: the kernel's, after a watching test has seen what
// is flushed.
extern "C" int fsync(int fd) {
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    const std::lock_guard<std::mutex> hold(g_folderFlushLock);
    if (g_onFolderFlush) g_onFolderFlush(status);
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

using namespace win32;

class ReplacingWriteTest : public win32_test::InTempDirTest {
 protected:
  int EntriesIn(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }
};

TEST_F(ReplacingWriteTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
  dir.WriteFile("Data/Export.csv", "an old and longer content");
  ASSERT_EQ(chmod((dir / "Data/Export.csv").c_str(), 0640), 0);
  ASSERT_TRUE(WriteWholeFileReplacing("DATA\\export.CSV", "new", 3));
  EXPECT_EQ(dir.ReadFile("Data/Export.csv"), "new");
  struct stat status;
  ASSERT_EQ(stat((dir / "Data/Export.csv").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);

  ASSERT_TRUE(WriteWholeFileReplacing("Data\\New.csv", "", 0));
  EXPECT_EQ(dir.ReadFile("Data/New.csv"), "");
  EXPECT_EQ(EntriesIn(dir / "Data"), 2);  // nothing else left behind
}

// A disk that fills up part-way: the old file stays whole and the new one
// is gone.
TEST_F(ReplacingWriteTest, AFailedWriteLeavesTheOldFileAsItWas) {
  dir.WriteFile("Save/Save01.sav", "the old save");
  const std::string bytes(5000, 'n');
  {
    test_support::FileSizeLimit diskFillsAt(1000);
    SetLastError(0);
    EXPECT_FALSE(WriteWholeFileReplacing("Save\\Save01.sav", bytes.data(), bytes.size()));
  }
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(dir.ReadFile("Save/Save01.sav"), "the old save");
  EXPECT_EQ(EntriesIn(dir / "Save"), 1);

  EXPECT_FALSE(WriteWholeFileReplacing("NoFolder\\x.sav", "x", 1));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  std::filesystem::create_directory(dir / "Folder");
  EXPECT_FALSE(WriteWholeFileReplacing("Folder", "x", 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Once the new file has the target's name, the folder is flushed, so that
// the name outlives a power cut.
TEST_F(ReplacingWriteTest, TheFolderIsFlushedOnceTheNewFileHasItsName) {
  dir.WriteFile("Save/Save01.sav", "the old save");
  struct stat folder;
  ASSERT_EQ(stat((dir / "Save").c_str(), &folder), 0);
  std::vector<std::string> contentsWhenFlushed;
  {
    FolderFlushWatch watch([&](const struct stat& flushed) {
      if (flushed.st_dev == folder.st_dev && flushed.st_ino == folder.st_ino)
        contentsWhenFlushed.push_back(dir.ReadFile("Save/Save01.sav"));
    });
    ASSERT_TRUE(WriteWholeFileReplacing("Save\\Save01.sav", "the new save", 12));
  }
  EXPECT_EQ(contentsWhenFlushed, std::vector<std::string>{"the new save"});
}

// A writer that was killed leaves its new file behind under a hidden name.
// The next write in the folder removes it, but not the new file of a writer
// still at work (which holds the file's lock), nor any other file.
TEST_F(ReplacingWriteTest, TheNextWriteRemovesNewFilesThatAKilledWriterLeft) {
  dir.WriteFile("Save/Save01.sav", "the old save");
  dir.WriteFile("Save/.new-00000000deadbeef.tmp", "half a save");
  dir.WriteFile("Save/.new-0123456789abcdef.tmp", "a save being written");
  dir.WriteFile("Save/.new-0123456789ABCDEF.tmp", "not of our naming");
  dir.WriteFile("Save/.new-save.tmp", "not of our naming");
  const int living = open((dir / "Save/.new-0123456789abcdef.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(living, 0);
  ASSERT_EQ(flock(living, LOCK_EX | LOCK_NB), 0);

  const bool written = WriteWholeFileReplacing("Save\\Save02.sav", "new", 3);
  close(living);
  ASSERT_TRUE(written);
  EXPECT_FALSE(dir.Exists("Save/.new-00000000deadbeef.tmp"));
  EXPECT_TRUE(dir.Exists("Save/.new-0123456789abcdef.tmp"));
  EXPECT_TRUE(dir.Exists("Save/.new-0123456789ABCDEF.tmp"));
  EXPECT_TRUE(dir.Exists("Save/.new-save.tmp"));
  EXPECT_EQ(dir.ReadFile("Save/Save01.sav"), "the old save");
  EXPECT_EQ(dir.ReadFile("Save/Save02.sav"), "new");
  EXPECT_EQ(EntriesIn(dir / "Save"), 5);
}

// A folder whose CP932 name ends in the byte 0x5C ("表" is 95 5C): that byte
// is the second half of a character, not a separator, so the new file is
// still made beside the target.
TEST_F(ReplacingWriteTest, NamesWhoseLastByteLooksLikeASeparator) {
  const std::string folder = reinterpret_cast<const char*>(u8"\u8868");
  dir.WriteFile(folder + "/old.csv", std::string(1000, 'o'));
  ASSERT_TRUE(WriteWholeFileReplacing("\x95\x5C\\OLD.csv", "new", 3));
  EXPECT_EQ(dir.ReadFile(folder + "/old.csv"), "new");
  EXPECT_EQ(EntriesIn(dir / folder), 1);

  const std::string list = reinterpret_cast<const char*>(u8"\u4e00\u89a7\u8868");  // 一覧表
  dir.WriteFile(list, "old");
  ASSERT_TRUE(WriteWholeFileReplacing("\x88\xEA\x97\x97\x95\x5C", "list", 4));
  EXPECT_EQ(dir.ReadFile(list), "list");

  ASSERT_TRUE(WriteWholeFileReplacing("fresh.bin", "\0\r\n", 3));
  EXPECT_EQ(dir.ReadFile("fresh.bin"), std::string("\0\r\n", 3));
}

}  // namespace
