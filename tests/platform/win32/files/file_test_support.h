#pragma once
// Helpers for the tests of the file functions: a fixture that works inside
// its own temporary folder, and UTF-8 text for on-disk names (narrow
// literals in these sources are CP932, the Windows spelling).

#include <unistd.h>

#include <string>

#include "platform/win32/files/files.h"
#include "platform/win32/types.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace win32_test {

// An on-disk (UTF-8) name from a u8 literal.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Runs each test with the temporary folder as the current directory, so that
// relative Windows paths land in it; the folder that was current before is
// current again afterwards (the guard goes before `dir` removes the folder).
class InTempDirTest : public test_support::TempDirTest {
 protected:
  void SetUp() override { ASSERT_EQ(chdir(dir.path().c_str()), 0); }

 private:
  test_support::CurrentFolderGuard folderGuard_;
};

// Opens a file the way most callers do; fails the test when it cannot.
inline win32::HANDLE OpenOrFail(const char* windowsPath, win32::DWORD access, win32::DWORD disposition) {
  win32::HANDLE file =
      win32::CreateFileA(windowsPath, access, 0, nullptr, disposition, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, win32::INVALID_HANDLE_VALUE) << windowsPath << " error " << win32::GetLastError();
  return file;
}

// Reads from the current position to the end.
inline std::string ReadRest(win32::HANDLE file) {
  std::string content;
  char buffer[4096];
  win32::DWORD got = 0;
  while (win32::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
  return content;
}

}  // namespace win32_test
