#include "library/core/winapi/RzWinApiWrappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "platform/win32/files/files.h"
#include "tests/library/core/winapi/binding_fixture.h"
#include "tests/support/ascii_text.h"
#include "tests/support/current_folder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace RuZiv;

using test_support::Utf8;

// The temporary folder as a UTF-16 Windows path (it is ASCII).
std::u16string WindowsPath(const test_support::TempDir& dir) {
  std::string path = dir.path().string();
  return std::u16string(path.begin(), path.end());
}

class WrappersTest : public core_test::BindingTest {
 protected:
  test_support::TempDir dir;
};

// Without W functions every wrapper converts its strings through the
// narrow code page (932) and calls the A function.
TEST_F(WrappersTest, FileNamesPassThroughTheNarrowCodePage) {
  const std::u16string name = WindowsPath(dir) + u"\\セーブ.dat";
  win32::HANDLE file = WinApi_CreateFile(name.c_str(), win32::GENERIC_WRITE, 0, nullptr, win32::CREATE_NEW,
                                         win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, win32::INVALID_HANDLE_VALUE);
  win32::CloseHandle(file);
  EXPECT_TRUE(dir.Exists(Utf8(u8"セーブ.dat")));

  EXPECT_TRUE(WinApi_DeleteFile(name.c_str()));
  EXPECT_FALSE(dir.Exists(Utf8(u8"セーブ.dat")));
  EXPECT_FALSE(WinApi_DeleteFile(name.c_str()));
}

TEST_F(WrappersTest, FoundNamesComeBackInUtf16) {
  dir.WriteFile(Utf8(u8"地図001.txt"), "a");
  dir.WriteFile(Utf8(u8"地図002.txt"), "bb");
  const std::u16string pattern = WindowsPath(dir) + u"/*.txt";
  win32::WIN32_FIND_DATAW found{};
  win32::HANDLE find = WinApi_FindFirstFile(pattern.c_str(), &found);
  ASSERT_NE(find, win32::INVALID_HANDLE_VALUE);
  std::set<std::u16string> names{found.cFileName};
  while (WinApi_FindNextFile(find, &found)) names.insert(found.cFileName);
  win32::FindClose(find);
  EXPECT_EQ(names, (std::set<std::u16string>{u"地図001.txt", u"地図002.txt"}));
}

// Both a folder name that converts and a plain ASCII one, which is copied.
TEST_F(WrappersTest, CurrentDirectoryRoundTrips) {
  const test_support::CurrentFolderGuard home;
  struct Case {
    const char8_t* onDisk;
    std::u16string windowsName;
  };
  const Case cases[] = {{u8"フォルダ", u"\\フォルダ"}, {u8"Folder", u"\\Folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.onDisk));
    std::filesystem::create_directory(dir.path() / Utf8(c.onDisk));
    std::u16string folder = WindowsPath(dir) + c.windowsName;
    ASSERT_TRUE(WinApi_SetCurrentDirectory(folder.c_str()));
    std::replace(folder.begin(), folder.end(), u'/', u'\\');  // as folders are handed back

    char16_t buffer[1024];
    const win32::DWORD length = WinApi_GetCurrentDirectory(1024, buffer);
    const std::u16string current(buffer, length);
    EXPECT_EQ(current, folder);
    EXPECT_EQ(buffer[length], u'\0');
    // Too small: the units needed, terminator included; just big enough:
    // the text.
    char16_t small[4];
    EXPECT_EQ(WinApi_GetCurrentDirectory(4, small), length + 1);
    std::u16string exact(length + 1, u'?');
    EXPECT_EQ(WinApi_GetCurrentDirectory(length, exact.data()), length + 1);
    EXPECT_EQ(exact, std::u16string(length + 1, u'?'));  // left alone
    EXPECT_EQ(WinApi_GetCurrentDirectory(length + 1, exact.data()), length);
    EXPECT_EQ(exact, folder + u'\0');
  }
}

TEST_F(WrappersTest, TempFileNamesComeBackInUtf16) {
  const std::u16string path = WindowsPath(dir);
  char16_t name[win32::MAX_PATH];
  ASSERT_NE(WinApi_GetTempFileName(path.c_str(), u"Log", 0, name), 0u);
  const std::u16string made(name);
  EXPECT_NE(made.find(u"\\Log"), std::u16string::npos);
  EXPECT_EQ(made.substr(made.size() - 4), u".TMP");

  // The temporary folder is made on the first ask: this one goes with the test's.
  const test_support::ScopedEnvironment temporary("TMPDIR", dir.path().c_str());
  char16_t temp[win32::MAX_PATH];
  const win32::DWORD length = WinApi_GetTempPath(win32::MAX_PATH, temp);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(temp[length - 1], u'\\');
}

// With working W functions the wrappers call them as they are.
const win32::WCHAR* g_wideName = nullptr;

win32::HANDLE RecordingCreateFileW(const win32::WCHAR* name, win32::DWORD, win32::DWORD,
                                   win32::SECURITY_ATTRIBUTES*, win32::DWORD, win32::DWORD, win32::HANDLE) {
  g_wideName = name;
  return nullptr;
}

TEST_F(WrappersTest, WorkingWideFunctionsAreCalledDirectly) {
  win32::SetModuleExport("kernel32.dll", "GetCurrentDirectoryW",
                         win32::ToFarProc(&core_test::FillingGetCurrentDirectoryW));
  win32::SetModuleExport("kernel32.dll", "CreateFileW", win32::ToFarProc(&RecordingCreateFileW));
  Rebind();
  const char16_t* name = u"データ.bin";
  EXPECT_EQ(WinApi_CreateFile(name, win32::GENERIC_READ, 0, nullptr, win32::OPEN_EXISTING, 0, nullptr),
            nullptr);
  EXPECT_EQ(g_wideName, name);
  char16_t buffer[8];
  EXPECT_EQ(WinApi_GetCurrentDirectory(8, buffer), 1u);
  EXPECT_EQ(std::u16string(buffer), u"\\");
}

std::string g_narrowName;

win32::BOOL RecordingDeleteFileA(const char* name) {
  g_narrowName = name;
  return win32::TRUE;
}

// Names of every length about the stack buffer's limit and past it, plain
// ASCII or with characters to convert, reach the A function whole.
TEST_F(WrappersTest, NarrowArgumentsOfAnyLengthReachTheAFunctionWhole) {
  win32::SetModuleExport("kernel32.dll", "DeleteFileA", win32::ToFarProc(&RecordingDeleteFileA));
  Rebind();
  for (const std::size_t length : {0, 1, 81, 82, 83, 84, 511, 512, 513, 700}) {
    for (const bool ascii : {true, false}) {
      std::u16string name(length, u'a');
      std::string expected(length, 'a');
      if (!ascii) {
        name += u"\u30c7\u30fc\u30bf";
        expected += "\x83\x66\x81\x5B\x83\x5E";
      }
      g_narrowName = "not called";
      EXPECT_TRUE(WinApi_DeleteFile(name.c_str()));
      EXPECT_EQ(g_narrowName, expected) << length << " units, " << (ascii ? "ASCII" : "converted");
    }
  }
}

// A narrow current folder that grows between the call that measures it and
// the call that fills it: `g_growths` more times, then it fits.
int g_growths = 0;

win32::DWORD GrowingGetCurrentDirectoryA(win32::DWORD size, char* buffer) {
  const std::string folder(size + 5, 'a');  // always longer than asked for
  if (g_growths > 0) {
    --g_growths;
    return static_cast<win32::DWORD>(folder.size() + 1);
  }
  const std::string fits = "\\fits";
  if (size <= fits.size()) return static_cast<win32::DWORD>(fits.size() + 1);
  std::copy(fits.begin(), fits.end() + 1, buffer);
  return static_cast<win32::DWORD>(fits.size());
}

// An A function's text with a zero byte inside the length it gave: the
// text ends at the zero byte.
win32::DWORD CutShortGetCurrentDirectoryA(win32::DWORD size, char* buffer) {
  const char text[] = "\\ab\0cd";
  if (size < sizeof(text)) return sizeof(text);
  std::copy(text, text + sizeof(text), buffer);
  return sizeof(text) - 1;
}

TEST_F(WrappersTest, ATextWithAZeroByteEndsThere) {
  win32::SetModuleExport("kernel32.dll", "GetCurrentDirectoryA",
                         win32::ToFarProc(&CutShortGetCurrentDirectoryA));
  Rebind();
  char16_t buffer[64];
  EXPECT_EQ(WinApi_GetCurrentDirectory(64, buffer), 3u);
  EXPECT_EQ(std::u16string(buffer), u"\\ab");
}

// The answer is the text of the last call, or 0 when the text never fits;
// never a buffer that was not filled.
TEST_F(WrappersTest, ATextThatKeepsGrowingIsAskedForAgainOrRefused) {
  win32::SetModuleExport("kernel32.dll", "GetCurrentDirectoryA",
                         win32::ToFarProc(&GrowingGetCurrentDirectoryA));
  Rebind();
  char16_t buffer[64];
  g_growths = 2;
  EXPECT_EQ(WinApi_GetCurrentDirectory(64, buffer), 5u);
  EXPECT_EQ(std::u16string(buffer), u"\\fits");
  g_growths = 100;
  EXPECT_EQ(WinApi_GetCurrentDirectory(64, buffer), 0u);
  g_growths = 0;
}

TEST_F(WrappersTest, VersionRecordsAreCopiedFromTheNarrowForm) {
  win32::OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(WinApi_GetVersionEx(reinterpret_cast<win32::OSVERSIONINFOW*>(&info)));
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 2u);
  EXPECT_EQ(info.dwPlatformId, win32::VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.wProductType, 1);

  win32::OSVERSIONINFOW wrong{};
  wrong.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(WinApi_GetVersionEx(&wrong));
}

}  // namespace
