#include "library/core/text/RzChar.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzPath.h"
#include "platform/win32/files/folder_watch.h"
#include "platform/win32/files/path.h"

// Finding the archive that holds a path: the topmost folder level with an
// archive named after it wins, and the last one found is remembered so
// files of the same folder do not walk the levels again. Paths keep their
// letter case throughout: an archive is looked for beside the folder the
// path resolves to on disk, and the remembered folder serves only paths
// spelt the same way. Levels found without an archive file are remembered
// while their folder is unchanged (RzArchive_AccessAbsent.cpp). The caller
// holds the archive lock.
namespace RuZiv {
namespace {

constexpr int kFullPathBytes = 3072;

struct LastHit {
  std::u16string archivePath;
  std::u16string folder;  // full path as given; empty: nothing remembered
  int slot = -1;
};
LastHit g_LastHit;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The part of path that the walk looks at: up to its last separator.
std::u16string_view FoldersOf(const std::u16string& path) {
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) return std::u16string_view(path).substr(0, i);
  }
  return std::u16string_view();
}

// Walks the folder levels of path; the slot of the first archive found and
// the length of its folder part, or -1.
int FindArchiveByWalking(const std::u16string& path, std::size_t* folderLength, std::u16string* archivePath) {
  // The folders' change notices are looked at once for the whole walk.
  const win32::FolderCheckScope oneLookAtChanges;
  // Taken before any level is answered: a change seen after it leaves the
  // walk's answer with an old stamp.
  const std::optional<win32::WatchedFoldersStamp> watched = win32::CurrentWatchedFoldersStamp();
  const std::u16string_view folders = FoldersOf(path);
  if (ArchiveAbsence_WalkKnown(folders, watched)) return -1;
  // Whether every level so far was answered "no archive" by a watched
  // folder's stamp.
  bool everyLevelWatched = watched.has_value();
  // Both grow level by level in place: no string is made per level.
  std::u16string folder;
  std::u16string candidate;
  folder.reserve(path.size());
  candidate.reserve(path.size() + 1 + Archive_FileExtension().size());
  std::size_t pos = 0;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    folder.assign(path, 0, 2);
    pos = 2;
  }
  for (;;) {
    const std::size_t levelStart = pos;
    if (pos == 0 && pos < path.size()) folder += path[pos++];
    while (pos < path.size() && !IsSeparator(path[pos])) folder += path[pos++];
    if (pos >= path.size()) {  // the file itself is reached
      if (everyLevelWatched) ArchiveAbsence_NoteWalk(folders, *watched);
      return -1;
    }
    if (pos == levelStart) return -1;
    candidate.assign(folder).append(u".").append(Archive_FileExtension());
    std::optional<win32::FolderStamp> stamp;
    if (!ArchiveAbsence_Known(candidate, &stamp)) {
      // Looked for once: a candidate that is not there opens no reader.
      const std::optional<std::string> onDisk = win32::ResolveExistingPath(Archive_NarrowPath(candidate));
      const int slot = ArchiveTable_OpenFound(candidate, onDisk);
      if (slot >= 0) {
        *folderLength = folder.size();
        *archivePath = std::move(candidate);
        return slot;
      }
      if (!onDisk) ArchiveAbsence_NoteMissing(candidate, stamp);
      // A file there that is no archive may be mended in place.
      if (onDisk) everyLevelWatched = false;
    }
    if (!stamp || stamp->watch.epoch == 0) everyLevelWatched = false;
    folder += u'\\';
    ++pos;
  }
}

}  // namespace

std::u16string Archive_FullPath(const char16_t* path) {
  std::u16string full = Path_FullOf(path);
  // Cut as a full path of the layer's buffers is.
  if (full.size() > kFullPathBytes / 2 - 1) full.resize(kFullPathBytes / 2 - 1);
  return full;
}

void Archive_ForgetLastHit() { g_LastHit = LastHit{}; }

int Archive_ResolvePath(const char16_t* path, int* slotOut, char* innerOut, int innerSize) {
  if (path == nullptr) return -1;
  const std::u16string full = Archive_FullPath(path);
  int slot = -1;
  std::size_t folderLength = 0;
  const std::u16string& cached = g_LastHit.folder;
  if (!cached.empty() && full.size() > cached.size() && full.compare(0, cached.size(), cached) == 0 &&
      IsSeparator(full[cached.size()])) {
    slot = ArchiveTable_Open(g_LastHit.slot, g_LastHit.archivePath, nullptr, 0, 0, 0, 0, 0);
    if (slot < 0) return -1;
    folderLength = cached.size();
    g_LastHit.slot = slot;
  } else {
    std::u16string archivePath;
    slot = FindArchiveByWalking(full, &folderLength, &archivePath);
    if (slot < 0) return -1;
    g_LastHit.archivePath = std::move(archivePath);
    g_LastHit.folder = full.substr(0, folderLength);
    g_LastHit.slot = slot;
  }
  *slotOut = slot;
  const std::u16string inner = full.substr(folderLength + 1);
  CharCode_InitDefaults();
  if (innerOut != nullptr && innerSize > 0) {
    innerOut[0] = '\0';
    CharCode_ConvertString(inner.c_str(), -1, g_WideCodePage, innerOut, innerSize,
                           static_cast<int>(ArchiveTable_Reader(slot)->codePage));
  }
  return 0;
}

}  // namespace RuZiv
