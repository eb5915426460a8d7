#include "game/data/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/data/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::FileSizeLimit;
using test_support::TempDir;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFileTest, NewBytesReplaceTheFileAndNothingElseIsLeft) {
  TempDir dir;
  dir.WriteFile(Utf8(u8"表/old.csv"), std::string(1000, 'o'));
  // The folder's CP932 name ends in the byte 0x5C, which is no separator.
  const std::string path = dir / "表\\OLD.csv";
  ASSERT_TRUE(ReplaceFileWithBytes(path, "new"));
  EXPECT_EQ(dir.ReadFile(Utf8(u8"表/old.csv")), "new");
  EXPECT_EQ(NamesIn(dir.path() / Utf8(u8"表")), std::vector<std::string>{"old.csv"});

  // The CP932 name ends in 0x5C: the folder is still the one above it.
  dir.WriteFile(Utf8(u8"一覧表"), "old");
  ASSERT_TRUE(ReplaceFileWithBytes(dir / "一覧表", "list"));
  EXPECT_EQ(dir.ReadFile(Utf8(u8"一覧表")), "list");

  ASSERT_TRUE(ReplaceFileWithBytes(dir / "fresh.bin", std::string("\0\r\n", 3)));
  EXPECT_EQ(dir.ReadFile("fresh.bin"), std::string("\0\r\n", 3));
  EXPECT_TRUE(ReplaceFileWithBytes(dir / "empty.bin", ""));
  EXPECT_EQ(dir.ReadFile("empty.bin"), "");
}

TEST(ReplaceFileTest, AWriteThatFailsLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  dir.WriteFile("Save/slot.dat", "old contents");
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(ReplaceFileWithBytes(dir / "Save/slot.dat", std::string(4096, 'n')));
  }
  EXPECT_EQ(dir.ReadFile("Save/slot.dat"), "old contents");
  EXPECT_EQ(NamesIn(dir.path() / "Save"), std::vector<std::string>{"slot.dat"});

  // Nowhere to write: a missing folder, or a folder where the file should be.
  EXPECT_FALSE(ReplaceFileWithBytes(dir / "Missing/slot.dat", "x"));
  EXPECT_FALSE(ReplaceFileWithBytes(dir / "Save", "x"));
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Save"});
}

}  // namespace
