#pragma once
// The archive-aware set of the file-access table: a path under a folder
// that has an archive named after it (DATA\MAP\A.PNG and DATA.RZA) is
// served from that archive, and from the disk otherwise. Open archives are
// kept in a table with reference counts; the game may preload whole
// archives into memory and drop them again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/file/archive/RzArchive_Reader.h"
#include "platform/win32/files/folder_cache.h"

namespace RuZiv {

inline constexpr int kArchiveTableSlots = 4096;
inline constexpr int kArchiveFileSlots = 0x8000;
// Handles of this set carry this mark; the slot is in the low bits.
inline constexpr std::uintptr_t kArchiveFileHandleMark = 0xF0000000u;
inline constexpr std::uintptr_t kArchiveFileSlotMask = 0x0FFFFFFFu;
inline constexpr int kArchiveExtensionMax = 63;
inline constexpr int kArchiveInnerPathBytes = 1536;

// Settings (8-bit texts are in the narrow code page). Each takes effect for
// archives opened afterwards. 0.
int Archive_SetFileExtensionNarrow(const char* extension);
// An empty text or one of 64 or more characters restores the default "RZA".
int Archive_SetFileExtension(const char16_t* extension);
// Null: no key given (the default key text is used). Longer texts keep
// their first 63 bytes.
int Archive_SetKeyTextNarrow(const char* keyText);
int Archive_SetKeyText(const char* keyText);

// Preloading (8-bit paths of archive files). Opens the archive whole into
// memory and keeps one reference until it is dropped. 0; -1 when it cannot
// be opened.
int Archive_LoadIntoMemory(const char* path, int background);
// 1 when that archive is open and completely loaded; else 0.
int Archive_IsMemoryLoadDone(const char* path);
// Gives up the preload's reference and closes unused archives. 0 (also
// when it is not open).
int Archive_DropFromMemory(const char* path);

// The extension archives are looked for with (without the dot).
const std::u16string& Archive_FileExtension();

// 0; -1 when already started / not started.
int Archive_Start();
int Archive_End();

// Holds the archive lock for its scope. Every public operation above and
// every entry of the file-access table that touches the archive table, a
// reader's lookup state or the last archive found takes it; the inner
// operations below expect their caller to hold it. The holding thread may
// take it again.
class ArchiveLock {
 public:
  ArchiveLock(const char* file, int line);
  ~ArchiveLock();
  ArchiveLock(const ArchiveLock&) = delete;
  ArchiveLock& operator=(const ArchiveLock&) = delete;
};

// The full path of path against the current directory, its letter case
// kept: folders that differ only in case are different folders on disk.
std::u16string Archive_FullPath(const char16_t* path);

// The open archives, each known by the file that its path resolves to on
// disk (the folder exactly, the file name without regard to a-z case).
// hint: a slot to try first, taken when its path is path exactly, or -1.
// Returns the slot, with one more reference, or -1.
int ArchiveTable_Open(int hint, const std::u16string& path, void* image, std::uint64_t size, int copy,
                      int keepScrambled, int wholeFile, int background);
// ArchiveTable_Open for a streamed open of a path resolution walks to, with
// what the caller found on disk for it (win32::ResolveExistingPath): its
// disk path, or empty when nothing answers to it, and then no archive file
// is opened.
int ArchiveTable_OpenFound(const std::u16string& path, const std::optional<std::string>& diskPath);
// The slot of the archive that path resolves to, or -1.
int ArchiveTable_Find(const std::u16string& path);
void ArchiveTable_Release(int slot);
RzaReader* ArchiveTable_Reader(int slot);
// Closes every archive with no references.
void ArchiveTable_CloseUnused();
// Starts the layer unless it is started: for operations that hold the lock
// already, which need not take it once more only to read the flag.
void Archive_EnsureStarted();

// Finds the archive that holds path: 0 with the slot (one reference taken)
// and the member's path in the archive's code page; -1 when the path is not
// under an archived folder.
int Archive_ResolvePath(const char16_t* path, int* slotOut, char* innerOut, int innerSize);
// Forgets the last archive found (a setting changed or the layer ended).
void Archive_ForgetLastHit();

// A path in the narrow code page, as the platform's file functions take it.
std::string Archive_NarrowPath(const std::u16string& path);

// Remembered "no archive file here" answers of path resolution, each kept
// only while the folder that would hold the archive is unchanged. Known:
// true when archivePath was missing and its folder has not changed since;
// otherwise gives the folder's stamp as it is now (empty when the folder may
// not be cached), for the note after the archive was looked for.
bool ArchiveAbsence_Known(const std::u16string& archivePath, std::optional<win32::FolderStamp>* stampOut);
// Remembers archivePath as missing, found not on disk at all after
// stampBefore was taken (a file that is there but no archive is never
// remembered: it may be mended in place).
void ArchiveAbsence_NoteMissing(const std::u16string& archivePath,
                                const std::optional<win32::FolderStamp>& stampBefore);
// Remembered "no archive at any level" answers of whole walks, for the
// folder part of a path and the archive extension looked for. A walk is
// remembered only when every level was answered by a watched folder's
// stamp, and serves while the stamp of all watched folders is what it was
// before the walk: then each level's own answer would serve unchanged.
bool ArchiveAbsence_WalkKnown(std::u16string_view folders,
                              const std::optional<win32::WatchedFoldersStamp>& watchedNow);
void ArchiveAbsence_NoteWalk(std::u16string_view folders, const win32::WatchedFoldersStamp& watchedBefore);
// Drops every answer: an archive entered the table, or the layer ended.
void ArchiveAbsence_ForgetAll();

}  // namespace RuZiv
