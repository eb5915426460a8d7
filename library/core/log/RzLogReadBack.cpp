// Reading the log file back, for tests and tools.

#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/log/RzLog_Internal.h"

namespace RuZiv::log_detail {
namespace {

win32::HANDLE OpenForReading(const LogPath& path) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0 && g_WinApi.CreateFileW != nullptr) {
    // OPEN_EXISTING makes a missing log fail here instead of creating an empty file.
    return g_WinApi.CreateFileW(path.wide, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                                win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return g_WinApi.CreateFileA(path.narrow, win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                              win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "123:" at `at`: its length, else 0.
std::size_t StampLength(const std::string& bytes, std::size_t at) {
  std::size_t end = at;
  while (end < bytes.size() && IsDigit(bytes[end])) ++end;
  // At least one digit and the colon are both required: "123:abc" gives 4, while ":abc" and "123"
  // give 0.
  return end > at && end < bytes.size() && bytes[end] == ':' ? end + 1 - at : 0;
}

}  // namespace

void LogFile_Delete(const LogPath& path) {
  WinApi_EnsureBound();
  if (g_WinApi.wideApi != 0 && g_WinApi.DeleteFileW != nullptr) {
    g_WinApi.DeleteFileW(path.wide);
  } else {
    g_WinApi.DeleteFileA(path.narrow);
  }
}

std::string LogFile_ReadAll(const LogPath& path) {
  const win32::HANDLE file = OpenForReading(path);
  if (file == win32::INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  win32::DWORD read = 0;
  // A successful read of 0 bytes marks the end of the file.
  while (g_WinApi.ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  g_WinApi.CloseHandle(file);
  return bytes;
}

std::u16string LogFile_TextOf(const std::string& bytes) {
  std::string text;
  std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool lineStart = true;
  while (at < bytes.size()) {
    // Just one stamp is removed per line, so "15:20:30 ok" becomes "20:30 ok"; indentation tabs
    // stay in the text.
    if (lineStart) at += StampLength(bytes, at);
    lineStart = false;
    // A stamp can be the last thing in the file, leaving no byte to read below.
    if (at >= bytes.size()) break;
    // Drops a carriage return only directly before a line feed; a lone one is kept.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    text += bytes[at];
    if (bytes[at] == '\n') lineStart = true;
    ++at;
  }
  // UTF-8 never decodes to more UTF-16 units than it has bytes, so this size plus the terminator
  // is enough.
  std::u16string wide(text.size() + 1, u'\0');
  CharCode_ConvertString(text.c_str(), -1, kCodePageUtf8, wide.data(), static_cast<int>(wide.size() * 2),
                         kCodePageUtf16);
  // Cuts off the terminator and the unused room, which is left over whenever characters took
  // several bytes.
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  return wide;
}

}  // namespace RuZiv::log_detail
