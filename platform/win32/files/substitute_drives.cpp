/*
 * Keeps one table, shared by the whole process, of drive letters and the on-disk folders bound to
 * them. SubstituteDriveForm spells a folder through an existing binding and adds a new one when
 * none serves; SubstituteDriveFolder turns a letter back into its folder. A binding stays until
 * ForgetAllSubstituteDrives clears the table, so forms handed out earlier keep their meaning. The
 * table is read and changed only under its lock.
 */
#include "platform/win32/files/substitute_drives.h"

#include <array>
#include <mutex>

#include "platform/win32/files/path.h"

namespace win32 {
namespace {

// Letters are handed out from Z: down to D:, away from the C: that game data
// may name (which, like any unbound drive, means the root).
constexpr char kFirstLetter = 'Z';
constexpr char kLastLetter = 'D';
constexpr std::size_t kLetterCount = kFirstLetter - kLastLetter + 1;

struct Bindings {
  std::mutex lock;
  std::array<std::string, kLetterCount> folders;  // empty: the letter is free
};

Bindings& TheBindings() {
  static Bindings bindings;
  return bindings;
}

// Slot 0 is Z: and slot 22 is D:, so 'y' gives 1. kLetterCount, one past the last slot, means the
// letter can have no binding.
std::size_t SlotOf(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < kLastLetter || letter > kFirstLetter) return kLetterCount;
  return static_cast<std::size_t>(kFirstLetter - letter);
}

char LetterOf(std::size_t slot) { return static_cast<char>(kFirstLetter - static_cast<int>(slot)); }

// The part of `folder` below `base`, or empty when base is not above it
// (or is it: then `same` is set).
std::optional<std::string_view> RestBelow(std::string_view folder, std::string_view base, bool& same) {
  same = folder == base;
  if (same) return std::string_view();
  if (base == "/") return folder.substr(1);
  // The slash must follow the base directly, or "/data/ab" would count as below "/data/a".
  if (folder.size() <= base.size() || folder.substr(0, base.size()) != base || folder[base.size()] != '/')
    return std::nullopt;
  return folder.substr(base.size() + 1);
}

}  // namespace

std::optional<std::string> SubstituteDriveFolder(char letter) {
  std::size_t slot = SlotOf(letter);
  if (slot == kLetterCount) return std::nullopt;
  Bindings& bindings = TheBindings();
  std::lock_guard<std::mutex> guard(bindings.lock);
  if (bindings.folders[slot].empty()) return std::nullopt;
  return bindings.folders[slot];
}

std::optional<std::string> SubstituteDriveForm(const std::string& diskFolder, std::size_t longest) {
  Bindings& bindings = TheBindings();
  std::lock_guard<std::mutex> guard(bindings.lock);
  std::optional<std::string> best;
  std::size_t bestBaseLength = 0;
  std::size_t freeSlot = kLetterCount;
  for (std::size_t slot = 0; slot < kLetterCount; ++slot) {
    const std::string& base = bindings.folders[slot];
    if (base.empty()) {
      if (freeSlot == kLetterCount) freeSlot = slot;
      continue;
    }
    bool same = false;
    std::optional<std::string_view> rest = RestBelow(diskFolder, base, same);
    // With "/a" on Z: and "/a/b" on Y:, "/a/b/c" becomes "Y:\c".
    if (!rest || (best && base.size() <= bestBaseLength)) continue;
    std::string form = std::string(1, LetterOf(slot)) + ":\\";
    if (!same) {
      std::optional<std::string> restForm = ToWindowsPath(*rest);
      // This rules out one base only: a deeper one may already cover the part CP932 cannot spell.
      if (!restForm) continue;
      form += *restForm;
    }
    if (form.size() > longest) continue;
    best = std::move(form);
    bestBaseLength = base.size();
  }
  if (best) return best;
  if (freeSlot == kLetterCount) return std::nullopt;
  // No bound folder gave a form, so this one becomes a drive root, on the free letter nearest Z:.
  bindings.folders[freeSlot] = diskFolder;
  return std::string(1, LetterOf(freeSlot)) + ":\\";
}

void ForgetAllSubstituteDrives() {
  Bindings& bindings = TheBindings();
  std::lock_guard<std::mutex> guard(bindings.lock);
  for (std::string& folder : bindings.folders) folder.clear();
}

}  // namespace win32
