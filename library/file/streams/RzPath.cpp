#include "library/file/streams/RzPath.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "library/core/text/RzChar.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzPathFull.h"

namespace RuZiv {
namespace {

constexpr int kCurrentDirectoryUnits = 1536;

template <typename Char>
void CopyOut(const std::basic_string<Char>& text, Char* out, int size) {
  if (out == nullptr) return;
  const int room = size / static_cast<int>(sizeof(Char));
  if (room <= 0) return;
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(room - 1));
  text.copy(out, count);
  out[count] = 0;
}

// A path from the root without a drive ("\x", "/x"; not "\\server").
// Against the process's current directory it takes no drive: the drive
// letter a current directory may be shown with stands for a folder (one
// whose name the game's code page cannot spell), not for a volume of its
// own, and the platform opens a rooted path from the root of its one file
// system whatever drive the current directory is shown on. The current
// directory is then not needed at all.
template <typename Char>
bool IsRootedWithoutDrive(const Char* path) {
  return path != nullptr && path_detail::IsSeparator(static_cast<unsigned>(path[0])) &&
         !path_detail::IsSeparator(static_cast<unsigned>(path[1]));
}

using CurrentDirectoryBuffer = char16_t[kCurrentDirectoryUnits];

// The current directory in the caller's buffer: a full path is made of it
// without keeping a copy.
std::u16string_view CurrentDirectoryIn(CurrentDirectoryBuffer& buffer) {
  // Every getter writes its text with the terminator; the last unit stays
  // one whatever it writes.
  buffer[0] = u'\0';
  FileAccess_GetCurrentDirectory(buffer, sizeof(buffer));
  buffer[kCurrentDirectoryUnits - 1] = u'\0';
  return buffer;
}

std::u16string CurrentDirectoryWide() {
  CurrentDirectoryBuffer buffer;
  return std::u16string(CurrentDirectoryIn(buffer));
}

}  // namespace

std::u16string Path_FullOf(const char16_t* path) {
  if (IsRootedWithoutDrive(path)) return path_detail::FullPath<std::u16string>(path, {});
  CurrentDirectoryBuffer buffer;
  const std::u16string_view base = CurrentDirectoryIn(buffer);
  return path == nullptr ? std::u16string(base) : path_detail::FullPath<std::u16string>(path, base);
}

int Path_MakeFull(const char16_t* path, char16_t* out, int size, const char16_t* current) {
  if (current == nullptr && IsRootedWithoutDrive(path)) {
    CopyOut(path_detail::FullPath<std::u16string>(path, {}), out, size);
    return 0;
  }
  const std::u16string base = current != nullptr ? std::u16string(current) : CurrentDirectoryWide();
  CopyOut(path == nullptr ? base : path_detail::FullPath<std::u16string>(path, base), out, size);
  return 0;
}

int Path_MakeFullNarrow(const char* path, char* out, int size, const char* current) {
  if (current == nullptr && IsRootedWithoutDrive(path)) {
    CopyOut(path_detail::FullPath<std::string>(path, {}), out, size);
    return 0;
  }
  std::string base;
  if (current != nullptr) {
    base = current;
  } else {
    CharCode_InitDefaults();
    const std::u16string wide = CurrentDirectoryWide();
    char narrow[kCurrentDirectoryUnits] = {};
    CharCode_ConvertString(wide.c_str(), -1, g_WideCodePage, narrow, sizeof(narrow), g_NarrowCodePage);
    base = narrow;
  }
  CopyOut(path == nullptr ? base : path_detail::FullPath<std::string>(path, base), out, size);
  return 0;
}

int Path_GetFileName(const char16_t* path, char16_t* name, int nameSize, char16_t* dir, int dirSize) {
  const std::u16string text = path != nullptr ? path : u"";
  const std::size_t cut = text.find_last_of(u"\\/:");
  if (cut == std::u16string::npos) {
    CopyOut(text, name, nameSize);
    CopyOut(std::u16string(), dir, dirSize);
  } else {
    CopyOut(text.substr(cut + 1), name, nameSize);
    CopyOut(text.substr(0, cut), dir, dirSize);
  }
  return 0;
}

int Path_SplitExtension(const char16_t* path, char16_t* base, int baseSize, char16_t* ext, int extSize) {
  constexpr int kNameUnits = 256;
  char16_t name[kNameUnits] = {};
  Path_GetFileName(path, name, sizeof(name), nullptr, 0);
  const std::u16string text = name;
  const std::size_t dot = text.rfind(u'.');
  const std::u16string basePart = dot == std::u16string::npos ? text : text.substr(0, dot);
  const std::u16string extPart = dot == std::u16string::npos ? std::u16string() : text.substr(dot + 1);
  const int limit = (kNameUnits - 1) * 2;
  CopyOut(basePart, base, std::min(baseSize, limit + 2));
  CopyOut(extPart, ext, std::min(extSize, limit + 2));
  return 0;
}

}  // namespace RuZiv
