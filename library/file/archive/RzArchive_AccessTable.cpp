#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/text/RzFileNameAscii.h"
#include "library/file/archive/RzArchive_Access.h"
#include "platform/win32/files/path.h"

// The table of open archives and the archive settings.
namespace RuZiv {
namespace {

struct ArchiveEntry {
  int references = 0;
  RzaReader reader;
  std::u16string path;   // as opened
  std::string diskPath;  // the file it resolved to; empty when it resolved to none
};

std::unique_ptr<ArchiveEntry> g_ArchiveTable[kArchiveTableSlots];
int g_ArchiveCount = 0;

std::u16string g_ArchiveExtension;
char g_ArchiveKeyString[kArchiveKeyStringMax + 1] = {};
int g_ArchiveKeyGiven = 0;
int g_ArchiveStarted = 0;

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The disk path that path resolves to, as the plain file open resolves it;
// empty when it cannot name a file.
std::string DiskPathOf(const std::u16string& path) {
  return win32::ResolvePath(Archive_NarrowPath(path)).value_or(std::string());
}

// Whether two disk paths name one archive: the same folder, and file names
// that differ at most in the case of a-z (an archive found again after its
// file was removed keeps the spelling it was asked for).
bool SameArchiveFile(const std::string& a, const std::string& b) {
  if (a.empty() || a.size() != b.size()) return false;
  const std::size_t name = a.rfind('/') + 1;  // 0 when there is no folder
  if (a.compare(0, name, b, 0, name) != 0) return false;
  for (std::size_t i = name; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

int OpenReader(RzaReader* reader, const std::u16string& path, void* image, std::uint64_t size, int copy,
               int keepScrambled, int wholeFile, int background) {
  const char* key = g_ArchiveKeyGiven != 0 ? g_ArchiveKeyString : nullptr;
  if (image != nullptr)
    return RzaReader_OpenMemory(reader, image, size, copy, keepScrambled, key, path.c_str());
  if (wholeFile != 0) return RzaReader_OpenFileWhole(reader, path.c_str(), key, background);
  return RzaReader_OpenFileStreamed(reader, path.c_str(), key);
}

}  // namespace

std::string Archive_NarrowPath(const std::u16string& path) {
  CharCode_InitDefaults();
  // Most paths are plain ASCII, which the usual code pages keep as it is.
  const std::size_t end = std::min(path.size(), path.find(u'\0'));
  const bool ascii = std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(end),
                                 [](char16_t unit) { return unit < 0x80; });
  if (ascii && FileName_AsciiConvertsUnchanged(g_WideCodePage, g_NarrowCodePage))
    return std::string(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(end));
  std::string narrow(path.size() * 6 + 16, '\0');
  CharCode_ConvertString(path.c_str(), -1, g_WideCodePage, narrow.data(), static_cast<int>(narrow.size()),
                         g_NarrowCodePage);
  narrow.resize(std::strlen(narrow.c_str()));
  return narrow;
}

int Archive_SetFileExtension(const char16_t* extension) {
  ArchiveLock lock(__FILE__, __LINE__);
  std::u16string text = extension != nullptr ? std::u16string(extension) : std::u16string();
  if (text.size() > static_cast<std::size_t>(kArchiveExtensionMax)) text.clear();
  g_ArchiveExtension = text;
  Archive_ForgetLastHit();
  return 0;
}

int Archive_SetFileExtensionNarrow(const char* extension) {
  if (extension == nullptr) return Archive_SetFileExtension(nullptr);
  CharCode_InitDefaults();
  char16_t wide[kArchiveExtensionMax + 2] = {};
  // A text that does not fit is cut to one character too many, which the
  // wide setter then refuses like the whole text.
  CharCode_ConvertString(extension, -1, g_NarrowCodePage, wide, sizeof(wide), g_WideCodePage);
  return Archive_SetFileExtension(wide);
}

const std::u16string& Archive_FileExtension() {
  static const std::u16string kDefault = u"RZA";
  return g_ArchiveExtension.empty() ? kDefault : g_ArchiveExtension;
}

int Archive_SetKeyText(const char* keyText) {
  ArchiveLock lock(__FILE__, __LINE__);
  if (keyText == nullptr) {
    g_ArchiveKeyGiven = 0;
    return 0;
  }
  std::size_t length = 0;
  while (length < kArchiveKeyStringMax && keyText[length] != '\0') ++length;
  std::fill(std::begin(g_ArchiveKeyString), std::end(g_ArchiveKeyString), '\0');
  std::copy(keyText, keyText + length, g_ArchiveKeyString);
  g_ArchiveKeyGiven = 1;
  return 0;
}

int Archive_SetKeyTextNarrow(const char* keyText) { return Archive_SetKeyText(keyText); }

namespace {

// ArchiveTable_Open with the disk path that path resolves to; a file that
// is not there (mayOpen false) can only be an archive already in the table.
int OpenResolved(const std::u16string& path, std::string diskPath, bool mayOpen, void* image,
                 std::uint64_t size, int copy, int keepScrambled, int wholeFile, int background) {
  int lastEmpty = -1;
  for (int slot = 0; slot < kArchiveTableSlots; ++slot) {
    ArchiveEntry* entry = g_ArchiveTable[slot].get();
    if (entry == nullptr) {
      lastEmpty = slot;
    } else if (SameArchiveFile(entry->diskPath, diskPath)) {
      ++entry->references;
      return slot;
    }
  }
  if (!mayOpen) return -1;
  if (g_ArchiveCount >= kArchiveTableSlots) {
    ArchiveTable_CloseUnused();
    if (g_ArchiveCount >= kArchiveTableSlots) return -1;
    lastEmpty = -1;
  }
  auto entry = std::make_unique<ArchiveEntry>();
  if (OpenReader(&entry->reader, path, image, size, copy, keepScrambled, wholeFile, background) != 0)
    return -1;
  if (lastEmpty < 0) {
    for (lastEmpty = 0; g_ArchiveTable[lastEmpty] != nullptr; ++lastEmpty) {
    }
  }
  // From now on resolution finds this archive, whatever it remembered
  // about the folder that holds it.
  ArchiveAbsence_ForgetAll();
  entry->references = 1;
  entry->path = path;
  entry->diskPath = std::move(diskPath);
  g_ArchiveTable[lastEmpty] = std::move(entry);
  ++g_ArchiveCount;
  return lastEmpty;
}

}  // namespace

int ArchiveTable_Open(int hint, const std::u16string& path, void* image, std::uint64_t size, int copy,
                      int keepScrambled, int wholeFile, int background) {
  if (hint >= 0 && hint < kArchiveTableSlots && g_ArchiveTable[hint] != nullptr &&
      g_ArchiveTable[hint]->path == path) {
    ++g_ArchiveTable[hint]->references;
    return hint;
  }
  return OpenResolved(path, DiskPathOf(path), true, image, size, copy, keepScrambled, wholeFile, background);
}

int ArchiveTable_OpenFound(const std::u16string& path, const std::optional<std::string>& diskPath) {
  if (diskPath) return OpenResolved(path, *diskPath, true, nullptr, 0, 0, 0, 0, 0);
  // Nothing on disk answers to path: only an archive in the table whose
  // file has gone since can.
  if (g_ArchiveCount == 0) return -1;
  return OpenResolved(path, DiskPathOf(path), false, nullptr, 0, 0, 0, 0, 0);
}

int ArchiveTable_Find(const std::u16string& path) {
  const std::string diskPath = DiskPathOf(path);
  for (int slot = 0; slot < kArchiveTableSlots; ++slot) {
    if (g_ArchiveTable[slot] != nullptr && SameArchiveFile(g_ArchiveTable[slot]->diskPath, diskPath))
      return slot;
  }
  return -1;
}

void ArchiveTable_Release(int slot) {
  if (slot < 0 || slot >= kArchiveTableSlots || g_ArchiveTable[slot] == nullptr) return;
  if (g_ArchiveTable[slot]->references > 0) --g_ArchiveTable[slot]->references;
}

RzaReader* ArchiveTable_Reader(int slot) {
  if (slot < 0 || slot >= kArchiveTableSlots || g_ArchiveTable[slot] == nullptr) return nullptr;
  return &g_ArchiveTable[slot]->reader;
}

void ArchiveTable_CloseUnused() {
  // Starting and ending the layer with no archive open need not look at
  // every slot.
  if (g_ArchiveCount == 0) return;
  for (auto& entry : g_ArchiveTable) {
    if (entry == nullptr || entry->references > 0) continue;
    RzaReader_Close(&entry->reader);
    entry.reset();
    --g_ArchiveCount;
  }
}

int Archive_Start() {
  ArchiveLock lock(__FILE__, __LINE__);
  if (g_ArchiveStarted != 0) return -1;
  ArchiveTable_CloseUnused();
  g_ArchiveStarted = 1;
  return 0;
}

int Archive_End() {
  ArchiveLock lock(__FILE__, __LINE__);
  if (g_ArchiveStarted == 0) return -1;
  ArchiveTable_CloseUnused();
  Archive_ForgetLastHit();
  ArchiveAbsence_ForgetAll();
  g_ArchiveStarted = 0;
  return 0;
}

void Archive_EnsureStarted() {
  if (g_ArchiveStarted == 0) Archive_Start();
}

}  // namespace RuZiv
