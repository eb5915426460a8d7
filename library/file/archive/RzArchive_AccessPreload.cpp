/*
 * Turns a narrow path into the full path that the archive table is searched by, then opens, polls
 * or releases that table entry under the archive lock.
 */
#include "library/core/text/RzChar.h"
#include "library/file/archive/RzArchive_Access.h"

// Preloading whole archives into memory at the game's start and dropping
// them at its end.
namespace RuZiv {
namespace {

constexpr int kPreloadPathBytes = 3072;

std::u16string FullPathNarrow(const char* path) {
  CharCode_InitDefaults();
  char16_t wide[kPreloadPathBytes / 2] = {};
  if (path != nullptr) CharCode_ConvertString(path, -1, g_NarrowCodePage, wide, sizeof(wide), g_WideCodePage);
  return Archive_FullPath(wide);
}

}  // namespace

int Archive_LoadIntoMemory(const char* path, int background) {
  if (path == nullptr) return -1;
  ArchiveLock lock(__FILE__, __LINE__);
  // The reference taken here is kept on success, so the archive stays in the table until a drop
  // gives it back; one already there only gains a reference.
  return ArchiveTable_Open(-1, FullPathNarrow(path), nullptr, 0, 0, 0, 1, background) < 0 ? -1 : 0;
}

int Archive_IsMemoryLoadDone(const char* path) {
  if (path == nullptr) return 0;
  ArchiveLock lock(__FILE__, __LINE__);
  const int slot = ArchiveTable_Find(FullPathNarrow(path));
  if (slot < 0) return 0;
  return RzaReader_PollLoad(ArchiveTable_Reader(slot));
}

int Archive_DropFromMemory(const char* path) {
  if (path == nullptr) return 0;
  ArchiveLock lock(__FILE__, __LINE__);
  const int slot = ArchiveTable_Find(FullPathNarrow(path));
  if (slot < 0) return 0;
  ArchiveTable_Release(slot);
  // Closes the archive only once no references remain, so its open members still hold it.
  ArchiveTable_CloseUnused();
  return 0;
}

}  // namespace RuZiv
