#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "library/file/archive/RzArchive_Access.h"
#include "platform/win32/files/folder_cache.h"

// Remembered answers "no archive file here" for the levels that path
// resolution walks, so that opening a loose file does not probe the disk for
// an archive at every folder level each time. An answer is kept only while
// the folder that would hold the archive is provably unchanged (the
// platform's folder stamp: its times to the nanosecond, never a folder
// changed in the last moments, renewed by any file this layer creates,
// deletes or renames) and only for a name that was not there at all: a
// damaged archive file can be mended in place without its folder changing.
// The caller holds the archive lock.
namespace RuZiv {
namespace {

// Far more levels than a game's folders have; past it all start afresh.
constexpr std::size_t kMostAnswersKept = 4096;

std::unordered_map<std::u16string, win32::FolderStamp> g_Absent;

struct WalkAnswer {
  std::u16string extension;
  win32::WatchedFoldersStamp watched;
};
// Looked up by a part of the path at hand, without copying it.
struct FoldersHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view folders) const {
    return std::hash<std::u16string_view>{}(folders);
  }
};
// Compared as bytes: the unit-by-unit compare of 16-bit text cost more than
// the hash on every open.
struct FoldersEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
  }
};
std::unordered_map<std::u16string, WalkAnswer, FoldersHash, FoldersEqual> g_AbsentOnWalk;
// A copy of the entry last found there, compared before any hashing: a
// game opens file after file in the same folders. Forgotten whenever the
// map changes, so it always says what the map would.
struct LastWalkFound {
  bool valid = false;
  std::u16string folders;
  WalkAnswer answer;
};
LastWalkFound g_LastWalkFound;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The folder that holds the archive file: up to its last separator, kept
// (the root stays "\"), or the drive of a drive-relative name ("C:.RZA").
std::optional<std::u16string> HoldingFolder(const std::u16string& archivePath) {
  for (std::size_t i = archivePath.size(); i-- > 0;) {
    if (IsSeparator(archivePath[i])) return archivePath.substr(0, i + 1);
  }
  if (archivePath.size() >= 2 && archivePath[1] == u':') return archivePath.substr(0, 2);
  return std::nullopt;
}

}  // namespace

bool ArchiveAbsence_Known(const std::u16string& archivePath, std::optional<win32::FolderStamp>* stampOut) {
  stampOut->reset();
  std::optional<std::u16string> folder = HoldingFolder(archivePath);
  if (!folder) return false;
  *stampOut = win32::CacheableFolderStampOf(Archive_NarrowPath(*folder));
  if (!*stampOut) return false;
  auto known = g_Absent.find(archivePath);
  return known != g_Absent.end() && known->second == **stampOut;
}

void ArchiveAbsence_NoteMissing(const std::u16string& archivePath,
                                const std::optional<win32::FolderStamp>& stampBefore) {
  if (!stampBefore) return;
  if (g_Absent.size() >= kMostAnswersKept) g_Absent.clear();
  g_Absent[archivePath] = *stampBefore;
}

bool ArchiveAbsence_WalkKnown(std::u16string_view folders,
                              const std::optional<win32::WatchedFoldersStamp>& watchedNow) {
  if (!watchedNow) return false;
  if (!g_LastWalkFound.valid || !FoldersEqual{}(g_LastWalkFound.folders, folders)) {
    auto known = g_AbsentOnWalk.find(folders);
    if (known == g_AbsentOnWalk.end()) return false;
    g_LastWalkFound.valid = false;  // until both parts are copied
    g_LastWalkFound.folders = known->first;
    g_LastWalkFound.answer = known->second;
    g_LastWalkFound.valid = true;
  }
  const WalkAnswer& answer = g_LastWalkFound.answer;
  return answer.watched == *watchedNow && answer.extension == Archive_FileExtension();
}

void ArchiveAbsence_NoteWalk(std::u16string_view folders, const win32::WatchedFoldersStamp& watchedBefore) {
  g_LastWalkFound.valid = false;
  if (g_AbsentOnWalk.size() >= kMostAnswersKept) g_AbsentOnWalk.clear();
  g_AbsentOnWalk.insert_or_assign(std::u16string(folders),
                                  WalkAnswer{Archive_FileExtension(), watchedBefore});
}

void ArchiveAbsence_ForgetAll() {
  g_LastWalkFound.valid = false;
  g_Absent.clear();
  g_AbsentOnWalk.clear();
}

}  // namespace RuZiv
