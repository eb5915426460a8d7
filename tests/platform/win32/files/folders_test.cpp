#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"
#include "tests/platform/win32/files/file_test_support.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace win32;

// Whether the on-disk path names the file of the running program.
bool IsRunningProgram(const std::string& diskPath) {
  struct stat path {};
  struct stat program {};
  return stat(diskPath.c_str(), &path) == 0 && stat("/proc/self/exe", &program) == 0 &&
         path.st_dev == program.st_dev && path.st_ino == program.st_ino;
}

class FoldersTest : public win32_test::InTempDirTest {
 protected:
  void TearDown() override { ForgetSubstituteDrives(); }
  std::string WindowsFormOf(const std::string& diskPath) { return *ToWindowsPath(diskPath); }
  // Creates `name` in the folder of the given Windows form.
  HANDLE OpenOrFailIn(const std::string& windowsFolder, const char* name) {
    std::string path = windowsFolder;
    if (!EndsWithSeparator(path)) path += '\\';
    return win32_test::OpenOrFail((path + name).c_str(), GENERIC_WRITE, CREATE_NEW);
  }
};

TEST_F(FoldersTest, CurrentDirectoryFollowsTheWindowsBufferRules) {
  std::string expected = WindowsFormOf(dir.path().string());
  auto length = static_cast<DWORD>(expected.size());
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);

  char buffer[MAX_PATH * 4];
  std::memset(buffer, 'x', sizeof buffer);
  // One byte short of the terminator: the size needed, and nothing written.
  EXPECT_EQ(GetCurrentDirectoryA(length, buffer), length + 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetCurrentDirectoryA(length + 1, buffer), length);
  EXPECT_EQ(std::string(buffer), expected);
}

TEST_F(FoldersTest, SetCurrentDirectoryResolvesLikeAnyPath) {
  std::filesystem::create_directories(dir / "sub/deep");
  ASSERT_TRUE(SetCurrentDirectoryA("Sub\\DEEP"));
  char buffer[MAX_PATH * 4];
  ASSERT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(std::string(buffer), WindowsFormOf(dir / "sub/deep"));
  ASSERT_TRUE(SetCurrentDirectoryA("..\\.."));
  EXPECT_EQ(std::filesystem::current_path(), dir.path());

  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA("missing\\deeper"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A game may run from any folder: one whose path has characters CP932
// lacks, or is longer than Windows hands out, comes back as a substitute
// drive, which every path function maps back to the folder.
TEST_F(FoldersTest, CurrentDirectoryWithoutAUsableWindowsFormComesBackAsADrive) {
  std::string longFolder = dir.path().string();
  while (longFolder.size() < 1100) longFolder += "/" + std::string(100, 'x');
  const std::string folders[] = {dir / win32_test::Utf8(u8"café/sub"), longFolder};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder.size());
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    char buffer[MAX_PATH * 4] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    const std::string form = buffer;
    ASSERT_LE(form.size(), kLongestFolderForm);
    EXPECT_EQ(form.substr(1, 2), ":\\");
    HANDLE file = OpenOrFailIn(form, "made.txt");
    CloseHandle(file);
    EXPECT_TRUE(std::filesystem::exists(folder + "/made.txt"));

    ASSERT_TRUE(SetCurrentDirectoryA("\\"));
    ASSERT_TRUE(SetCurrentDirectoryA(form.c_str()));
    EXPECT_EQ(std::filesystem::current_path(), folder);
  }
}

// Around the longest form handed out as it is, and with a "\" or a byte
// outside ASCII in a name: what the folder's form is, whichever way it is
// read.
TEST_F(FoldersTest, CurrentDirectoryIsTheFolderFormAroundTheLongestPlainForm) {
  const std::string base = dir.path().string();
  ASSERT_LT(base.size() + 2, kLongestFolderForm);
  std::vector<std::string> folders;
  for (const std::size_t length : {kLongestFolderForm - 1, kLongestFolderForm, kLongestFolderForm + 1})
    folders.push_back(base + "/" + std::string(length - base.size() - 1, 'y'));
  // A "\" or a byte outside ASCII early in a name and at its end.
  for (const std::string& odd : {std::string("\\"), win32_test::Utf8(u8"\u00e9")}) {
    folders.push_back(base + "/" + odd + std::string(16, 'y'));
    folders.push_back(base + "/" + std::string(16, 'y') + odd);
  }
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder.size());
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const std::optional<std::string> expected = WindowsFolderForm(folder);
    ASSERT_TRUE(expected.has_value());
    char buffer[MAX_PATH * 4];
    std::memset(buffer, 'x', sizeof buffer);
    const auto length = static_cast<DWORD>(expected->size());
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
    EXPECT_EQ(GetCurrentDirectoryA(length, buffer), length + 1);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetCurrentDirectoryA(length + 1, buffer), length);
    EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), *expected);
  }
}

// The module file name keeps the path the program was started by while
// that leads to the running program: the folder as the user named it, a
// linked one too. However this program was started, the name leads to the
// running program; started anew by its own path it is that path, and
// through a linked folder the path through the link.
TEST_F(FoldersTest, ModuleFileNameIsThePathTheProgramWasStartedBy) {
  constexpr char kNamed[] = "module file name: ";
  char buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  const std::string name(buffer, length);
  if (test_support::InFreshTestProcess()) {
    std::cout << kNamed << name << std::endl;
    return;
  }
  EXPECT_EQ(name.size(), std::strlen(buffer));
  EXPECT_EQ(buffer[0], '\\');
  const std::optional<std::string> disk = ResolvePath(name);
  ASSERT_TRUE(disk.has_value()) << name;
  EXPECT_TRUE(IsRunningProgram(*disk)) << name;

  // Too small: cut, terminated, and the size given back with an error.
  std::memset(buffer, 'x', sizeof buffer);
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(buffer), name.substr(0, 4));

  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), buffer, sizeof buffer), 0u);

  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  std::filesystem::create_directory_symlink(program.parent_path(), dir.path() / "linked");
  const std::filesystem::path throughLink = dir.path() / "linked" / program.filename();
  for (const std::filesystem::path& startedAs : {program, throughLink}) {
    SCOPED_TRACE(startedAs.string());
    const test_support::FreshRun run = test_support::RunTestAfresh({}, 60000, startedAs.string());
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(kNamed + WindowsFormOf(startedAs.string()) + "\n"), std::string::npos)
        << run.output;
  }
}

// Temporary files go to a folder of the user's own in $TMPDIR (else /tmp),
// made with mode 0700 on first use, named in Windows form with a trailing "\".
TEST_F(FoldersTest, TempPathIsAPrivateFolderInTmpdir) {
  const std::string own = "ruziv-" + std::to_string(geteuid());
  test_support::ScopedEnvironment tmpdir("TMPDIR", dir.path().c_str());
  char buffer[MAX_PATH * 4];
  std::string expected = WindowsFormOf(dir / own) + "\\";
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  struct stat status;
  ASSERT_EQ(lstat((dir / own).c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  tmpdir.Set((dir.path().string() + "/").c_str());
  GetTempPathA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(GetTempPathA(3, buffer), expected.size() + 1);

  // Without $TMPDIR the folder is made in /tmp: the test removes it again
  // when it made it, as the folder is empty then.
  const std::filesystem::path inTmp = std::filesystem::path("/tmp") / own;
  const bool wasInTmp = std::filesystem::exists(inTmp);
  tmpdir.Set(nullptr);
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 6 + own.size());
  EXPECT_EQ(std::string(buffer), "\\tmp\\" + own + "\\");
  if (!wasInTmp) rmdir(inTmp.c_str());
}

TEST_F(FoldersTest, TempPathTightensItsFolderAndRefusesOneThatIsNotTheUsers) {
  const std::string own = "ruziv-" + std::to_string(geteuid());
  test_support::ScopedEnvironment tmpdir("TMPDIR", dir.path().c_str());
  char buffer[MAX_PATH * 4];
  ASSERT_EQ(mkdir((dir / own).c_str(), 0755), 0);
  ASSERT_GT(GetTempPathA(sizeof buffer, buffer), 0u);
  struct stat status;
  ASSERT_EQ(lstat((dir / own).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // A link planted under the name (to a folder anyone may write to) is refused.
  ASSERT_EQ(rmdir((dir / own).c_str()), 0);
  std::filesystem::create_directory(dir / "open");
  std::filesystem::create_directory_symlink(dir / "open", dir / own);
  SetLastError(0);
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FoldersTest, TempFileNameWithAGivenNumberOnlyMakesTheName) {
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA("Work", "abcdef", 0x1A2B, name), 0x1A2Bu);
  EXPECT_STREQ(name, "Work\\abc1A2B.TMP");
  EXPECT_EQ(GetTempFileNameA("Work\\", "x", 0x12345, name), 0x2345u);  // low 16 bits
  EXPECT_STREQ(name, "Work\\x2345.TMP");
  // "表" ends in 0x5C, which must not count as a separator.
  EXPECT_EQ(GetTempFileNameA("表", "", 1, name), 1u);
  EXPECT_STREQ(name, "表\\1.TMP");
  EXPECT_FALSE(dir.Exists("Work"));
}

TEST_F(FoldersTest, TempFileNameWithoutANumberCreatesANewFile) {
  std::filesystem::create_directory(dir / "work");
  char first[MAX_PATH];
  char second[MAX_PATH];
  UINT number = GetTempFileNameA("WORK", "sav", 0, first);
  ASSERT_NE(number, 0u);
  ASSERT_NE(GetTempFileNameA("WORK", "sav", 0, second), 0u);
  EXPECT_STRNE(first, second);
  char expected[MAX_PATH];
  std::snprintf(expected, sizeof expected, "WORK\\sav%X.TMP", number);
  EXPECT_STREQ(first, expected);
  EXPECT_EQ(GetFileAttributesA(first) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA(second) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // Readable by its user only.
  struct stat status;
  ASSERT_EQ(stat(ResolvePath(first)->c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  EXPECT_EQ(GetTempFileNameA("missing", "sav", 0, first), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
