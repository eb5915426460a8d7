#include "library/file/streams/RzPath.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "library/core/text/RzChar.h"
#include "library/file/streams/RzFileAccess.h"

namespace RuZiv {
namespace {

constexpr int kCurrentDirectoryUnits = 1536;

bool IsSeparator(unsigned c) { return c == '\\' || c == '/'; }
bool IsAsciiAlnum(unsigned c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Units of the character starting at text[i]: a surrogate pair in UTF-16,
// a lead byte and its trail byte in the narrow code page.
int CharUnits(std::u16string_view text, std::size_t i) {
  const unsigned c = text[i];
  return (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
}
int CharUnits(std::string_view text, std::size_t i) {
  const unsigned c = static_cast<unsigned char>(text[i]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return (lead && i + 1 < text.size()) ? 2 : 1;
}
// Whether the character may be part of a drive name before ":".
bool IsDriveChar(std::u16string_view text, std::size_t i) {
  return CharUnits(text, i) == 2 || IsAsciiAlnum(text[i]);
}
bool IsDriveChar(std::string_view text, std::size_t i) {
  return CharUnits(text, i) == 2 || IsAsciiAlnum(static_cast<unsigned char>(text[i]));
}

template <typename Char>
void StripTrailingSeparator(std::basic_string_view<Char>& text) {
  if (!text.empty() && IsSeparator(static_cast<unsigned>(text.back()))) text.remove_suffix(1);
}

// Drops the last component of `result` with its separator; the root (drive,
// network start or leading separator) stays.
template <typename String>
void DropLastComponent(String& result, std::size_t rootLength) {
  std::size_t cut = result.size();
  while (cut > rootLength && !IsSeparator(static_cast<unsigned>(result[cut - 1]))) --cut;
  if (cut > rootLength) --cut;  // the separator before the component
  result.resize(std::max(cut, rootLength));
}

// Units of a leading drive ("C:", letters and digits ended by ":"),
// 0 when the text does not start with one.
template <typename String>
std::size_t DriveLength(const String& text) {
  std::size_t end = 0;
  while (end < text.size() && IsDriveChar(text, end)) end += CharUnits(text, end);
  return (end > 0 && end < text.size() && text[end] == ':') ? end + 1 : 0;
}

template <typename String>
String MakeFull(std::basic_string_view<typename String::value_type> path,
                std::basic_string_view<typename String::value_type> current) {
  using Char = typename String::value_type;
  StripTrailingSeparator(current);
  String result;
  // Room for the base and the path joined, so appending rarely grows it.
  result.reserve(current.size() + path.size() + 1);
  std::size_t pos = 0;
  bool network = false;
  const std::size_t drive = DriveLength(path);
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    result.assign(2, Char('\\'));
    pos = 2;
    network = true;
  } else if (drive > 0) {
    result.assign(path, 0, drive);
    pos = drive;
    if (pos < path.size() && IsSeparator(path[pos])) ++pos;
  } else if (!path.empty() && IsSeparator(path[0])) {
    // The current directory's drive; a current directory without one (as
    // the platform's drive-less paths) gives a path from the root.
    result.assign(current.substr(0, DriveLength(current)));
    pos = 1;
  } else {
    result.assign(current);
  }
  // npos + 1 wraps to 0: a base without a drive has no protected root.
  const std::size_t rootLength = network ? 2 : std::min(result.size(), result.find(Char(':')) + 1);
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) end += CharUnits(path, end);
    end = std::min(end, path.size());
    const std::basic_string_view<Char> component(path.data() + pos, end - pos);
    const bool followed = end < path.size();
    pos = followed ? end + 1 : end;
    if (component.empty()) continue;
    if (followed && component.size() == 1 && component[0] == Char('.')) continue;
    if (followed && component.size() == 2 && component[0] == Char('.') && component[1] == Char('.')) {
      DropLastComponent(result, rootLength);
      continue;
    }
    if (!(network && result.size() == 2)) result += Char('\\');
    result += component;
  }
  // A root with nothing after it keeps its separator: "C:" alone would name
  // the current folder of that drive, and an empty path names nothing. (A
  // bare "C:" asked for is left as it was given.)
  const bool bareDrive = drive > 0 && drive == path.size();
  if (!network && !bareDrive && result.size() == rootLength) result += Char('\\');
  return result;
}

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
  return path != nullptr && IsSeparator(static_cast<unsigned>(path[0])) &&
         !IsSeparator(static_cast<unsigned>(path[1]));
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
  if (IsRootedWithoutDrive(path)) return MakeFull<std::u16string>(path, {});
  CurrentDirectoryBuffer buffer;
  const std::u16string_view base = CurrentDirectoryIn(buffer);
  return path == nullptr ? std::u16string(base) : MakeFull<std::u16string>(path, base);
}

int Path_MakeFull(const char16_t* path, char16_t* out, int size, const char16_t* current) {
  if (current == nullptr && IsRootedWithoutDrive(path)) {
    CopyOut(MakeFull<std::u16string>(path, {}), out, size);
    return 0;
  }
  const std::u16string base = current != nullptr ? std::u16string(current) : CurrentDirectoryWide();
  CopyOut(path == nullptr ? base : MakeFull<std::u16string>(path, base), out, size);
  return 0;
}

int Path_MakeFullNarrow(const char* path, char* out, int size, const char* current) {
  if (current == nullptr && IsRootedWithoutDrive(path)) {
    CopyOut(MakeFull<std::string>(path, {}), out, size);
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
  CopyOut(path == nullptr ? base : MakeFull<std::string>(path, base), out, size);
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
