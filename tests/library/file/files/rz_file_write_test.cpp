#include "library/file/files/RzFileWrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/text/RzChar.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/files/RzFile.h"
#include "platform/win32/files/path.h"
#include "tests/library/file/narrow_path.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

using file_test::WidePath;

std::string Ascii(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

class RzFileWriteTest : public test_support::TempDirTest {
 protected:
  static int EntriesIn(const std::filesystem::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }
};

TEST_F(RzFileWriteTest, CreateReplacesAnExistingFileAndSeeksOverwrite) {
  dir.WriteFile("shot.bmp", "old contents that are longer");
  const std::u16string path = WidePath(dir / "shot.bmp");
  win32::HANDLE file = File_CreateForWrite(path.c_str());
  ASSERT_NE(file, nullptr);
  std::uint32_t written = 0;
  EXPECT_EQ(File_Write(file, "abcdef", 6, &written), 0);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(File_SeekWritten(file, 1, 0, 0), 0);
  EXPECT_EQ(File_Write(file, "XY", 2, nullptr), 0);
  EXPECT_EQ(File_SeekWritten(file, 0, 0, 2), 0);
  EXPECT_EQ(File_Write(file, "!", 1, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  EXPECT_EQ(dir.ReadFile("shot.bmp"), "aXYdef!");
  EXPECT_EQ(File_DeleteForWrite(path.c_str()), 0);
  EXPECT_FALSE(dir.Exists("shot.bmp"));
  EXPECT_EQ(File_DeleteForWrite(path.c_str()), 0);
}

// A file written anew replaces the old one only when it is closed whole; a
// disk that fills up part-way is reported, and the old file kept.
TEST_F(RzFileWriteTest, AShortWriteFailsAndKeepsTheOldFile) {
  dir.WriteFile("Save/shot.bmp", "the old picture");
  const std::u16string path = WidePath(dir / "Save/shot.bmp");
  const std::string bytes(5000, 'n');
  Log_ClearMemoryText();
  win32::HANDLE file = File_CreateForWrite(path.c_str());
  ASSERT_NE(file, nullptr);
  std::uint32_t written = 0;
  {
    test_support::FileSizeLimit diskFillsAt(1000);
    EXPECT_EQ(File_Write(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written), -1);
  }
  EXPECT_EQ(written, 1000u);
  EXPECT_EQ(dir.ReadFile("Save/shot.bmp"), "the old picture");
  EXPECT_EQ(File_CloseWritten(file), -1);
  EXPECT_EQ(dir.ReadFile("Save/shot.bmp"), "the old picture");
  EXPECT_EQ(EntriesIn(dir / "Save"), 1);  // the incomplete file is gone
  const std::u16string log = Log_GetMemoryText();
  EXPECT_NE(log.find(u"ファイルへの書き込みに失敗しました( 1000 / 5000 バイト )"), std::u16string::npos);
  EXPECT_NE(log.find(u"元のファイルを残しました"), std::u16string::npos);
}

TEST_F(RzFileWriteTest, TheOldFileStaysUntilTheNewOneIsClosed) {
  const test_support::CurrentFolderGuard home;
  dir.WriteFile("Save/shot.bmp", "old");
  std::filesystem::current_path(dir / "Save");
  win32::HANDLE file = File_CreateForWrite(u"SHOT.BMP");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "new", 3, nullptr), 0);
  EXPECT_EQ(dir.ReadFile("Save/shot.bmp"), "old");
  // The file named when it was created is replaced, wherever the current
  // folder is by then.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(File_CloseWritten(file), 0);
  EXPECT_EQ(dir.ReadFile("Save/shot.bmp"), "new");
  EXPECT_EQ(EntriesIn(dir / "Save"), 1);
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

// Temporary files go to the user's own folder in the temporary folder.
TEST_F(RzFileWriteTest, TemporaryFileGetsTheExtensionInThePrivateTemporaryFolder) {
  const test_support::ScopedEnvironment tmpdir("TMPDIR", dir.path().c_str());
  const std::string own = "ruziv-" + std::to_string(geteuid());
  char16_t path[512] = {};
  win32::HANDLE file = FileWin_WriteTempFile(path, sizeof(path), u"mpg");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "movie", 5, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  const std::string name = Ascii(path);
  EXPECT_EQ(name.substr(name.size() - 4), ".mpg");
  const std::string leaf = name.substr(name.find_last_of('\\') + 1);
  EXPECT_EQ(leaf.substr(0, 3), "tmp");
  EXPECT_EQ(dir.ReadFile(own + "/" + leaf), "movie");
  // Only the user may read the copy, whatever the umask.
  struct stat status {};
  ASSERT_EQ(::stat((dir / (own + "/" + leaf)).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The placeholder that reserved the name is not left behind.
  EXPECT_EQ(EntriesIn(dir / own), 1);

  // Without an extension the placeholder itself is the file.
  file = FileWin_WriteTempFile(path, sizeof(path), nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "raw", 3, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  const std::string plain = Ascii(path);
  EXPECT_EQ(dir.ReadFile(own + "/" + plain.substr(plain.find_last_of('\\') + 1)), "raw");
  EXPECT_EQ(EntriesIn(dir / own), 2);
}

// A current folder whose name has characters the game's code page lacks is
// handed out as a drive of its own ("Z:\"). A rooted path without a drive,
// as the platform gives for the temporary folder or any plain folder, still
// names that folder from the root, not from the current folder's drive.
class RzFileWriteFromAFolderWithADriveTest : public RzFileWriteTest {
 protected:
  void SetUp() override {
    // "café": its "é" has no CP932 spelling.
    std::filesystem::create_directories(dir / "caf\xC3\xA9");
    std::filesystem::current_path(dir / "caf\xC3\xA9");
  }
  void TearDown() override {
    std::filesystem::current_path(home_.saved());
    win32::ForgetSubstituteDrives();
  }
  test_support::CurrentFolderGuard home_;
};

TEST_F(RzFileWriteFromAFolderWithADriveTest, RootedPathsAreWrittenWhereTheyPoint) {
  char16_t current[512] = {};
  ASSERT_GT(WinApi_GetCurrentDirectory(512, current), 0u);
  ASSERT_EQ(current[1], u':') << "the current folder is expected to get a drive of its own";

  dir.WriteFile("Save/shot.bmp", "old");
  const std::u16string path = WidePath(dir / "Save/shot.bmp");
  win32::HANDLE file = File_CreateForWrite(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "new", 3, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  EXPECT_EQ(dir.ReadFile("Save/shot.bmp"), "new");
  // And read from there.
  const std::string narrowPath = dir / "Save/shot.bmp";
  const ObjectHandle reader = File_Open(narrowPath.c_str(), 0);
  ASSERT_GT(reader, 0);
  char read[8] = {};
  EXPECT_EQ(File_Read(read, sizeof(read), reader), 3);
  EXPECT_EQ(std::string(read), "new");
  File_Close(reader);

  const test_support::ScopedEnvironment tmpdir("TMPDIR", dir.path().c_str());
  char16_t temporary[512] = {};
  file = FileWin_WriteTempFile(temporary, sizeof(temporary), u"mpg");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(File_Write(file, "movie", 5, nullptr), 0);
  EXPECT_EQ(File_CloseWritten(file), 0);
  const std::string name = Ascii(temporary);
  EXPECT_EQ(
      dir.ReadFile("ruziv-" + std::to_string(geteuid()) + "/" + name.substr(name.find_last_of('\\') + 1)),
      "movie");
}

}  // namespace
