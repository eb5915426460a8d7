#include "platform/win32/files/folder_listing.h"

#include <limits>

namespace win32 {
namespace {

// FNV-1a over the folded bytes.
std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(ToLowerAscii(c));
    hash *= 0x100000001b3u;
  }
  return hash;
}

}  // namespace

std::optional<std::string_view> FolderListing::SameButCase(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = FoldedHash(name) & mask;; at = (at + 1) & mask) {
    const std::uint32_t held = slots_[at];
    if (held == 0) return std::nullopt;
    const std::string_view candidate = this->name(held - 1);
    if (EqualsIgnoringAsciiCase(candidate, name)) return candidate;
  }
}

bool FolderListing::Holds(std::string_view name) const {
  const std::optional<std::string_view> same = SameButCase(name);
  if (!same) return false;
  if (*same == name) return true;
  // Another name of the same kind is indexed; this one may be there too.
  for (std::size_t i = 0; i < size(); ++i) {
    if (this->name(i) == name) return true;
  }
  return false;
}

void FolderListing::Builder::Add(std::string_view name) {
  listing_.text_.append(name);
  listing_.ends_.push_back(listing_.text_.size());
}

std::optional<FolderListing> FolderListing::Builder::Finish() {
  FolderListing& listing = listing_;
  const std::size_t count = listing.size();
  // Name numbers + 1 must fit a slot, and the table twice their count.
  if (count >= std::numeric_limits<std::uint32_t>::max() / 4) return std::nullopt;
  std::size_t slots = 8;
  while (slots < 2 * count) slots *= 2;
  listing.slots_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = listing.name(i);
    for (std::size_t at = FoldedHash(name) & mask;; at = (at + 1) & mask) {
      std::uint32_t& held = listing.slots_[at];
      if (held == 0) {
        held = static_cast<std::uint32_t>(i + 1);
        break;
      }
      const std::string_view other = listing.name(held - 1);
      if (EqualsIgnoringAsciiCase(other, name)) {
        // The smallest name of a kind answers, whatever order the file
        // system lists them in.
        if (name < other) held = static_cast<std::uint32_t>(i + 1);
        break;
      }
    }
  }
  return std::move(listing_);
}

std::string FoldAsciiCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = ToLowerAscii(c);
  return folded;
}

}  // namespace win32
