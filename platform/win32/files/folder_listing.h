#pragma once
// The names in a folder, as the case-insensitive path resolver looks them
// up: by their exact bytes, or by the smallest name that equals a given one
// with ASCII letters compared without case.
//
// A listing is often read whole for a single lookup (the first time a
// folder is met), so it is made cheaply: the names share one block of text,
// and the index without case is a table of name numbers hashed by the
// folded bytes, with nothing folded or allocated per name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class FolderListing {
 public:
  class Builder;

  std::size_t size() const { return ends_.size(); }
  std::string_view name(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(start, ends_[i] - start);
  }

  // Among the names equal to `name` with ASCII letters compared without
  // case, the smallest (by bytes); empty when there is none.
  std::optional<std::string_view> SameButCase(std::string_view name) const;
  // Whether the folder holds `name` spelt exactly so.
  bool Holds(std::string_view name) const;

 private:
  std::string text_;               // the names one after another
  std::vector<std::size_t> ends_;  // where each name ends in text_
  // Open addressing by the hash of the folded name: a name's number + 1,
  // 0 for an empty slot. One slot per distinct folded name, holding the
  // smallest name of its kind. The size is a power of two, at least twice
  // the names.
  std::vector<std::uint32_t> slots_;
};

// Collects the names of a folder, then indexes them.
class FolderListing::Builder {
 public:
  // Room for so many more names of so many bytes in all. Growth stays
  // geometric: a large folder is read in many batches, and growing to each
  // batch's exact need would copy everything read so far every time.
  void Reserve(std::size_t names, std::size_t bytes) {
    Grow(listing_.text_, bytes);
    Grow(listing_.ends_, names);
  }
  void Add(std::string_view name);
  // Empty when the folder holds more names than a listing can number.
  std::optional<FolderListing> Finish();

 private:
  template <class Vector>
  static void Grow(Vector& vector, std::size_t more) {
    const std::size_t needed = vector.size() + more;
    if (needed > vector.capacity()) vector.reserve(std::max(needed, 2 * vector.capacity()));
  }
  FolderListing listing_;
};

// Names are told apart without the case of their ASCII letters; other bytes
// (CP932 or UTF-8 characters) compare as they are.
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

// A name with its ASCII letters lower-cased.
std::string FoldAsciiCase(std::string_view name);

}  // namespace win32
