#include "platform/win32/files/replacing_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/platform/win32/files/file_test_support.h"
#include "tests/support/file_size_limit.h"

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
