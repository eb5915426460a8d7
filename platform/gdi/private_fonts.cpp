// Font files a program registers for itself (AddFontResourceExW with
// FR_PRIVATE): they join the faces the enumeration and CreateFont see.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/gdi/face_registry.h"
#include "platform/gdi/fonts.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/files/path.h"

namespace gdi {
namespace {

// The disk path of a Windows path given in UTF-16.
std::optional<std::string> DiskPath(const WCHAR* fileName) {
  if (fileName == nullptr || fileName[0] == 0) return std::nullopt;
  const int bytes = win32::WideCharToMultiByte(932, 0, fileName, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  win32::WideCharToMultiByte(932, 0, fileName, -1, narrow.data(), bytes, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);  // the terminator
  const std::optional<std::string> resolved = win32::ResolvePath(narrow);
  if (!resolved) return std::nullopt;
  // fontconfig keeps the path; the current folder may change later.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*resolved, error);
  if (error) return std::nullopt;
  return absolute.string();
}

}  // namespace

int AddFontResourceExW(const WCHAR* fileName, DWORD flags, void* reserved) {
  if ((flags & FR_PRIVATE) == 0 || reserved != nullptr) return 0;
  const std::optional<std::string> path = DiskPath(fileName);
  return path ? AddPrivateFont(*path) : 0;
}

BOOL RemoveFontResourceExW(const WCHAR* fileName, DWORD flags, void* reserved) {
  if ((flags & FR_PRIVATE) == 0 || reserved != nullptr) return 0;
  const std::optional<std::string> path = DiskPath(fileName);
  return path && RemovePrivateFont(*path) ? 1 : 0;
}

}  // namespace gdi
