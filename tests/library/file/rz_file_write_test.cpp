/*
 * Checks writing files through the create, write, seek and close calls, deleting them, and making
 * temporary files. Results are read back from disk only after File_CloseWritten.
 */
#include "library/file/RzFileWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/core/RzChar.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

// Converts a narrow path to UTF-16. The defaults are set up before the code page globals are read.
// The output size is passed in bytes, hence the doubling, and the final resize cuts the string at
// its terminator.
std::u16string Wide(const std::string& path) {
  CharCode_InitDefaults();
  std::u16string out(path.size() + 1, u'\0');
  CharCode_ConvertString(path.c_str(), -1, g_NarrowCodePage, out.data(), static_cast<int>(out.size() * 2),
                         g_WideCodePage);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

// Keeps the low byte of each unit, so it suits ASCII text only.
std::string Ascii(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

using RzFileWriteTest = test_support::TempDirTest;

TEST_F(RzFileWriteTest, CreateReplacesAnExistingFileAndSeeksOverwrite) {
  dir.WriteFile("shot.bmp", "old contents that are longer");
  const std::u16string path = Wide(dir / "shot.bmp");
  win32::HANDLE file = File_CreateForWrite(path.c_str());
  ASSERT_NE(file, nullptr);
  std::uint32_t written = 0;
  EXPECT_EQ(File_Write(file, "abcdef", 6, &written), 0);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(File_SeekWritten(file, 1, 0, 0), 0);
  // Overwrites "bc" at offset 1, turning "abcdef" into "aXYdef". The next seek, with 2 as its last
  // argument, counts from the end, so "!" is appended. Had the longer old contents not been
  // dropped, their tail would show up in the final comparison.
  EXPECT_EQ(File_Write(file, "XY", 2, nullptr), 0);
  EXPECT_EQ(File_SeekWritten(file, 0, 0, 2), 0);
  EXPECT_EQ(File_Write(file, "!", 1, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  EXPECT_EQ(dir.ReadFile("shot.bmp"), "aXYdef!");
  EXPECT_EQ(File_DeleteForWrite(path.c_str()), 0);
  EXPECT_FALSE(dir.Exists("shot.bmp"));
  // Deleting a file that is already gone counts as success.
  EXPECT_EQ(File_DeleteForWrite(path.c_str()), 0);
}

TEST_F(RzFileWriteTest, TemporaryFileGetsTheExtensionInTheTemporaryFolder) {
  const char* oldTemp = std::getenv("TMPDIR");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string saved = oldTemp != nullptr ? oldTemp : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  char16_t path[512] = {};
  win32::HANDLE file = FileWin_WriteTempFile(path, sizeof(path), u"mpg");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "movie", 5, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  const std::string name = Ascii(path);
  EXPECT_EQ(name.substr(name.size() - 4), ".mpg");
  // The path comes back with backslashes, so the leaf starts after the last one.
  const std::string leaf = name.substr(name.find_last_of('\\') + 1);
  EXPECT_EQ(leaf.substr(0, 3), "tmp");
  EXPECT_EQ(dir.ReadFile(leaf), "movie");
  // The placeholder that reserved the name is not left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
  // A variable that was not set before is removed again rather than left set to an empty string.
  if (oldTemp != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
