#pragma once
// Making a full path of a path against a base folder, for either width of
// text: the root the path starts from, then its components folded one by
// one ("." dropped, ".." taking the last one back). Most paths name no "."
// or ".." and no empty component; those are joined to their root in one
// copy, which gives what folding would. Internal to RzPath.cpp and its tests.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace RuZiv::path_detail {

inline bool IsSeparator(unsigned c) { return c == '\\' || c == '/'; }
inline bool IsAsciiAlnum(unsigned c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Units of the character starting at text[i]: a surrogate pair in UTF-16,
// a lead byte and its trail byte in the narrow code page.
inline int CharUnits(std::u16string_view text, std::size_t i) {
  const unsigned c = text[i];
  return (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
}
inline int CharUnits(std::string_view text, std::size_t i) {
  const unsigned c = static_cast<unsigned char>(text[i]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return (lead && i + 1 < text.size()) ? 2 : 1;
}

// Whether the character may be part of a drive name before ":".
template <typename Char>
bool IsDriveChar(std::basic_string_view<Char> text, std::size_t i) {
  return CharUnits(text, i) == 2 || IsAsciiAlnum(static_cast<std::make_unsigned_t<Char>>(text[i]));
}

// Units of a leading drive ("C:", letters and digits ended by ":"),
// 0 when the text does not start with one.
template <typename Char>
std::size_t DriveLength(std::basic_string_view<Char> text) {
  std::size_t end = 0;
  while (end < text.size() && IsDriveChar(text, end)) end += CharUnits(text, end);
  return (end > 0 && end < text.size() && text[end] == ':') ? end + 1 : 0;
}

// Where the last separator of `text` is, npos when it has none. In the
// narrow code page the second byte of a character may be 0x5C ("\") and is
// no separator, so a narrow text is walked from its start; no second unit of
// a UTF-16 character is one.
template <typename Char>
std::size_t LastSeparator(std::basic_string_view<Char> text) {
  std::size_t last = std::basic_string_view<Char>::npos;
  if constexpr (sizeof(Char) == 1) {
    for (std::size_t i = 0; i < text.size(); i += CharUnits(text, i)) {
      if (IsSeparator(static_cast<unsigned char>(text[i]))) last = i;
    }
  } else {
    for (std::size_t i = text.size(); i > 0 && last == std::basic_string_view<Char>::npos; --i) {
      if (IsSeparator(text[i - 1])) last = i - 1;
    }
  }
  return last;
}

// Drops the last component of `result` with its separator; the root (drive,
// network start or leading separator) stays.
template <typename String>
void DropLastComponent(String& result, std::size_t rootLength) {
  using Char = typename String::value_type;
  const std::size_t separator = LastSeparator(std::basic_string_view<Char>(result));
  const bool inside = separator != String::npos && separator >= rootLength;
  result.resize(inside ? separator : rootLength);
}

// A full path being made: the root written so far and where the path's
// components start.
template <typename String>
struct FullPathStart {
  String result;
  std::size_t pos = 0;
  bool network = false;
  // The path is a drive alone ("C:").
  bool bareDrive = false;
};

template <typename String>
FullPathStart<String> StartFullPath(std::basic_string_view<typename String::value_type> path,
                                    std::basic_string_view<typename String::value_type> current) {
  using Char = typename String::value_type;
  if (!current.empty() && LastSeparator(current) == current.size() - 1) current.remove_suffix(1);
  FullPathStart<String> start;
  String& result = start.result;
  // Room for the base and the path joined, so appending rarely grows it.
  result.reserve(current.size() + path.size() + 1);
  const std::size_t drive = DriveLength(path);
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    result.assign(2, Char('\\'));
    start.pos = 2;
    start.network = true;
  } else if (drive > 0) {
    result.assign(path, 0, drive);
    start.pos = drive;
    start.bareDrive = drive == path.size();
    if (start.pos < path.size() && IsSeparator(path[start.pos])) ++start.pos;
  } else if (!path.empty() && IsSeparator(path[0])) {
    // The current directory's drive; a current directory without one (as
    // the platform's drive-less paths) gives a path from the root.
    result.assign(current.substr(0, DriveLength(current)));
    start.pos = 1;
  } else {
    result.assign(current);
  }
  return start;
}

// Appends the components from start.pos one by one.
template <typename String>
String FoldComponents(FullPathStart<String> start, std::basic_string_view<typename String::value_type> path) {
  using Char = typename String::value_type;
  String& result = start.result;
  std::size_t pos = start.pos;
  // npos + 1 wraps to 0: a base without a drive has no protected root.
  const std::size_t rootLength = start.network ? 2 : std::min(result.size(), result.find(Char(':')) + 1);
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
    if (!(start.network && result.size() == 2)) result += Char('\\');
    result += component;
  }
  // A root with nothing after it keeps its separator: "C:" alone would name
  // the current folder of that drive, and an empty path names nothing. (A
  // bare "C:" asked for is left as it was given.)
  if (!start.network && !start.bareDrive && result.size() == rootLength) result += Char('\\');
  return std::move(result);
}

template <typename Char>
bool IsDotName(std::basic_string_view<Char> name) {
  return (name.size() == 1 && name[0] == Char('.')) ||
         (name.size() == 2 && name[0] == Char('.') && name[1] == Char('.'));
}

// Units of Char side by side in 64 bits: a text is looked at 8 bytes at a
// time, as most of its units are neither a separator nor outside ASCII.
template <typename Char>
struct UnitLanes {
  static constexpr unsigned kBits = sizeof(Char) * 8;
  static constexpr std::uint64_t kOnes = ~std::uint64_t{0} / ((std::uint64_t{1} << kBits) - 1);
  static constexpr std::uint64_t kHigh = kOnes << (kBits - 1);
  static constexpr std::uint64_t kNotAscii = kOnes * (((std::uint64_t{1} << kBits) - 1) & ~std::uint64_t{0x7F});
  static constexpr std::size_t kUnits = sizeof(std::uint64_t) / sizeof(Char);

  // The high bit of each lane that is zero, and of no other.
  static std::uint64_t ZeroLanes(std::uint64_t units) {
    return ~(((units & ~kHigh) + ~kHigh) | units) & kHigh;
  }
  static std::uint64_t SeparatorLanes(std::uint64_t units) {
    return ZeroLanes(units ^ (kOnes * '/')) | ZeroLanes(units ^ (kOnes * '\\'));
  }
};

// Joins `tail` to the root in `result` when folding would keep every
// component as it is: single separators between non-empty names, none "."
// or "..", no separator at the end, and no character of two units (whose
// second unit may look like a separator). False, with `result` as it was,
// otherwise.
template <typename String>
bool JoinPlainTail(String& result, std::basic_string_view<typename String::value_type> tail) {
  using Char = typename String::value_type;
  using Unit = std::make_unsigned_t<Char>;
  using Lanes = UnitLanes<Char>;
  if (tail.empty()) return true;
  const std::size_t joined = result.size();
  result += Char('\\');
  result += tail;
  Char* out = result.data() + joined + 1;
  std::size_t nameStart = 0;
  const auto separatorAt = [&](std::size_t i) {
    if (i == nameStart || IsDotName(tail.substr(nameStart, i - nameStart))) return false;
    out[i] = Char('\\');
    nameStart = i + 1;
    return true;
  };
  const auto unitAt = [&](std::size_t i) {
    const auto unit = static_cast<Unit>(tail[i]);
    if (IsSeparator(unit)) return separatorAt(i);
    return unit < 0x80 || CharUnits(tail, i) == 1;
  };
  bool plain = true;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; plain && i + Lanes::kUnits <= tail.size(); i += Lanes::kUnits) {
      std::uint64_t units;
      std::memcpy(&units, tail.data() + i, sizeof(units));
      if ((units & Lanes::kNotAscii) != 0) {
        for (std::size_t k = 0; plain && k < Lanes::kUnits; ++k) plain = unitAt(i + k);
        continue;
      }
      for (std::uint64_t lanes = Lanes::SeparatorLanes(units); plain && lanes != 0; lanes &= lanes - 1)
        plain = separatorAt(i + static_cast<std::size_t>(std::countr_zero(lanes)) / Lanes::kBits);
    }
  }
  for (; plain && i < tail.size(); ++i) plain = unitAt(i);
  if (plain && nameStart < tail.size() && !IsDotName(tail.substr(nameStart))) return true;
  result.resize(joined);
  return false;
}

// The full path of `path` against `current`, folded component by component.
template <typename String>
String FoldedFullPath(std::basic_string_view<typename String::value_type> path,
                      std::basic_string_view<typename String::value_type> current) {
  return FoldComponents(StartFullPath<String>(path, current), path);
}

// The same, with a plain tail joined in one copy.
template <typename String>
String FullPath(std::basic_string_view<typename String::value_type> path,
                std::basic_string_view<typename String::value_type> current) {
  FullPathStart<String> start = StartFullPath<String>(path, current);
  // An empty tail may leave a root alone, which folding finishes.
  if (!start.network && start.pos < path.size() && JoinPlainTail(start.result, path.substr(start.pos)))
    return std::move(start.result);
  return FoldComponents(std::move(start), path);
}

}  // namespace RuZiv::path_detail
