/*
 * Checks searches by wildcard: which names they report, in what order and spelling, and the
 * attributes, sizes and times that come with them. Most tests create files through `dir` with
 * names as the disk holds them, then search with Windows patterns and compare whole lists. Plain
 * literals are CP932, so on-disk Japanese names need Utf8. A search handle has its own life: it is
 * opened by the first find, advanced until no names remain, and closed with FindClose, not
 * CloseHandle.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"
#include "tests/platform/win32/files/file_test_support.h"

namespace {

using namespace win32;
using win32_test::Utf8;

class FindTest : public win32_test::InTempDirTest {
 protected:
  // Every name a search for `pattern` reports, in order; empty when it fails.
  std::vector<std::string> Find(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    // The loop also ends when a search breaks off; this error tells a list that is complete from
    // one that was cut short.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  // The first match alone, with the search closed again at once; when nothing matches the test
  // fails and the data comes back zeroed.
  WIN32_FIND_DATAA FindOne(const char* pattern) {
    WIN32_FIND_DATAA data{};
    HANDLE search = FindFirstFileA(pattern, &data);
    EXPECT_NE(search, INVALID_HANDLE_VALUE) << pattern;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    return data;
  }
};

using Names = std::vector<std::string>;

TEST_F(FindTest, ListsMatchingNamesSortedWithDotEntries) {
  dir.WriteFile("Data/b.txt", "bb");
  dir.WriteFile("Data/A.png", "a");
  dir.WriteFile("Data/c.PNG", "c");
  dir.WriteFile("Data/README", "r");
  std::filesystem::create_directory(dir / "Data/Sub");

  // The order is by character code, so capitals come before small letters: "README" and "Sub"
  // stand ahead of "b.txt".
  EXPECT_EQ(Find("data\\*"), (Names{".", "..", "A.png", "README", "Sub", "b.txt", "c.PNG"}));
  // As on Windows, "*.*" also matches names without a dot, such as "README".
  EXPECT_EQ(Find("DATA/*.*"), (Names{".", "..", "A.png", "README", "Sub", "b.txt", "c.PNG"}));
  EXPECT_EQ(Find("Data\\*.png"), (Names{"A.png", "c.PNG"}));
  EXPECT_EQ(Find("Data\\?.TXT"), (Names{"b.txt"}));
  // A name without wildcards finds the file as the disk spells it.
  EXPECT_EQ(Find("Data\\readme"), (Names{"README"}));
  // Relative to the current directory, and from the root of an absolute path.
  EXPECT_EQ(Find("da*"), (Names{"Data"}));
  EXPECT_EQ(Find(*ToWindowsPath(dir.path().string()) + "\\DATA\\*.txt"), (Names{"b.txt"}));
}

TEST_F(FindTest, FillsAttributesSizesAndTimes) {
  dir.WriteFile("Save/slot.sav", "12345");
  std::filesystem::create_directory(dir / "Save/Sub");
  // 2023-11-14 22:13:20 UTC and 0.5 s.
  const timespec times[2] = {{1700000000, 500000000}, {1700000000, 500000000}};
  // Sets the times of access and of last write directly on the disk, so the ticks expected below
  // are exact.
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "Save/slot.sav").c_str(), times, 0), 0);

  WIN32_FIND_DATAA file = FindOne("Save\\slot.sav");
  EXPECT_EQ(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(file.nFileSizeHigh, 0u);
  EXPECT_EQ(file.nFileSizeLow, 5u);
  // A FILETIME counts steps of 100 ns from 1601, which is 11644473600 seconds before 1970; half a
  // second adds 5000000, for 133444736005000000 in all.
  std::uint64_t expectedTicks = (1700000000ULL + 11644473600ULL) * 10000000ULL + 5000000ULL;
  std::uint64_t ticks =
      (std::uint64_t{file.ftLastWriteTime.dwHighDateTime} << 32) | file.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(ticks, expectedTicks);

  WIN32_FIND_DATAA folder = FindOne("Save\\sub");
  EXPECT_STREQ(folder.cFileName, "Sub");
  EXPECT_NE(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FindTest, SplitsSizesAbove4GiB) {
  dir.WriteFile("big.bin", "");
  // 0x140000000 bytes are 5 GiB: one whole 4 GiB in the high half and 0x40000000, the remaining 1
  // GiB, in the low half.
  std::filesystem::resize_file(dir / "big.bin", 0x140000000ULL);  // sparse
  WIN32_FIND_DATAA data = FindOne("BIG.BIN");
  EXPECT_EQ(data.nFileSizeHigh, 1u);
  EXPECT_EQ(data.nFileSizeLow, 0x40000000u);
}

TEST_F(FindTest, JapaneseNamesRoundTripThroughCreateAndFind) {
  // "表" ends in 0x5C, the byte of "\", in CP932.
  HANDLE file = CreateFileA("セーブ表.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(dir.Exists(Utf8(u8"セーブ表.dat")));
  // The folder's name ends in the byte of the separator, so the pattern for it below holds two
  // such bytes in a row, and only the second divides the path.
  dir.WriteFile(Utf8(u8"表/中.txt"), "x");

  EXPECT_EQ(Find("*.dat"), (Names{"セーブ表.dat"}));
  EXPECT_EQ(Find("セーブ表.dat"), (Names{"セーブ表.dat"}));
  EXPECT_EQ(Find("表\\*.txt"), (Names{"中.txt"}));
  // What the search reports opens the file again.
  file = CreateFileA(FindOne("*.dat").cFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

// All four names end in ".txt", so the pattern would take them all. A backslash in a name has to
// be passed over too, since it would read as a folder separator.
TEST_F(FindTest, PassesOverNamesWithoutACp932Spelling) {
  dir.WriteFile("ok.txt", "");
  dir.WriteFile(Utf8(u8"😀.txt"), "");
  dir.WriteFile("back\\slash.txt", "");
  dir.WriteFile("bad\x81.txt", "");  // neither UTF-8 nor CP932
  EXPECT_EQ(Find("*.txt"), (Names{"ok.txt"}));
}

// Names stored as raw CP932 bytes (as unpacking a Windows archive leaves
// them) are reported as those bytes, and what is reported opens again.
TEST_F(FindTest, ReportsNamesStoredInCp932AsTheyAre) {
  dir.WriteFile("\x83\x5A\x81\x5B\x83\x75\x95\x5C.dat", "raw");  // "セーブ表.dat" in CP932 bytes
  dir.WriteFile("ok.dat", "");
  // "ok.dat" comes first because its first byte is lower than the lead byte of the Japanese name.
  EXPECT_EQ(Find("*.dat"), (Names{"ok.dat", "セーブ表.dat"}));
  HANDLE file = CreateFileA(FindOne("セ*").cFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(win32_test::ReadRest(file), "raw");
  CloseHandle(file);
}

TEST_F(FindTest, ReportsNoMatchAndMissingFolders) {
  dir.WriteFile("a.txt", "");
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("*.png", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA("NoFolder\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A file stands where the pattern needs a folder, which counts as a missing path.
  EXPECT_EQ(FindFirstFileA("a.txt\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Each kind of handle must be refused by the other kind's calls, and the refusal must leave it
// usable: the file still answers its size after FindClose, and the search can still be closed.
TEST_F(FindTest, FindHandlesAndFileHandlesAreNotInterchangeable) {
  dir.WriteFile("a.txt", "abc");
  HANDLE file = CreateFileA("a.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileA(file, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetFileSize(file, nullptr), 3u);  // still open
  CloseHandle(file);

  HANDLE search = FindFirstFileA("*.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(search, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FindClose(search));
  // Once closed, the search handle is invalid both for going on and for a second close.
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(search));
}

}  // namespace
