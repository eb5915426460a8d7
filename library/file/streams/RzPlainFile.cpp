/*
 * Implements the file-access table's entries on top of the platform file layer, with a heap record
 * per open file. The record's position and size decide how far a seek or read may go, so both are
 * settled here before the platform is called. Opening and closing are split in two: the inner pair
 * works on a record the caller holds, and the table's pair adds allocating and freeing it.
 */
#include <algorithm>

#include "library/core/system/RzCurrentDirectory.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzPlainFile.h"
#include "library/file/files/RzFileWin.h"
#include "library/file/files/RzFileWinFind.h"

// The plain-file set of the file-access table: files on disk only.
namespace RuZiv {
namespace {

PlainFileStream* AsPlain(void* stream) { return static_cast<PlainFileStream*>(stream); }

void* PlainFile_Open(const char16_t* path, int useCache, int /*blockRead*/, int asyncRead) {
  if (path == nullptr) return nullptr;
  auto* stream =
      static_cast<PlainFileStream*>(Memory_AllocZeroed(sizeof(PlainFileStream), __FILE__, __LINE__));
  if (stream == nullptr) return nullptr;
  if (PlainFile_OpenIn(stream, path, useCache, asyncRead) != 0) {
    Memory_Free(stream);
    return nullptr;
  }
  return stream;
}

// The record is freed only once the platform close has succeeded; after -1 it is still allocated.
int PlainFile_Close(void* stream) {
  if (PlainFile_CloseIn(AsPlain(stream)) != 0) return -1;
  Memory_Free(stream);
  return 0;
}

std::int64_t PlainFile_Tell(void* stream) { return static_cast<std::int64_t>(AsPlain(stream)->position); }

int PlainFile_Seek(void* stream, std::int64_t offset, int origin) {
  PlainFileStream* plain = AsPlain(stream);
  const auto size = static_cast<std::int64_t>(plain->size);
  std::int64_t target = 0;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      target = static_cast<std::int64_t>(plain->position) + offset;
      break;
    case 2:
      target = size + offset;
      break;
    default:
      return -1;
  }
  // Out-of-range targets are clamped, not refused: in a file of 100 bytes, offset 20 from position
  // 90 lands on 100.
  target = std::clamp<std::int64_t>(target, 0, size);
  // Position and end flag change only after the platform seek succeeds, so a failed seek leaves
  // the record as it was.
  if (FileWin_Seek(plain, static_cast<std::uint64_t>(target)) != 0) return -1;
  plain->position = static_cast<std::uint64_t>(target);
  plain->endFlag = 0;
  return 0;
}

std::size_t PlainFile_Read(void* buffer, std::size_t elementSize, std::size_t count, void* stream) {
  PlainFileStream* plain = AsPlain(stream);
  if (elementSize == 0) return 0;
  if (plain->position < plain->size) {
    const std::uint64_t left = plain->size - plain->position;
    // Cuts the request to whole elements. With 10 bytes left, 5 elements of 4 become 2, and the
    // last 2 bytes stay unread.
    if (count > left / elementSize) count = static_cast<std::size_t>(left / elementSize);
    if (count != 0) {
      const std::size_t bytes = FileWin_Read(buffer, elementSize, count, plain);
      // Advances by the bytes really read, which may be fewer than asked for; the result counts
      // only the complete elements among them.
      plain->position += bytes;
      return bytes / elementSize;
    }
  }
  // Reached at the end, but also when less than one element is left or count is 0. Unlike the
  // memory stream, no partial element is handed over.
  plain->endFlag = 1;
  return 0;
}

int PlainFile_Eof(void* stream) { return AsPlain(stream)->endFlag != 0 ? -1 : 0; }

int PlainFile_IdleCheck(void* stream) { return FileWin_IsIdle(AsPlain(stream)); }

int PlainFile_IsInArchive(void* /*stream*/) { return 0; }

int PlainFile_SetCurrentDirectory(const char16_t* path) { return CurrentDirectory_Set(path); }

int PlainFile_GetCurrentDirectory(char16_t* buffer) {
  // The unsized entry trusts the caller's buffer to hold a full path.
  CurrentDirectory_Get(buffer, kFileWinPathUnits * 2);
  return 0;
}

int PlainFile_GetCurrentDirectorySized(char16_t* buffer, int size) {
  CurrentDirectory_Get(buffer, size);
  return 0;
}

// The order has to match the members of FileAccessTable. Close, eof, idle check and is-in-archive
// share one signature, so swapping them would still compile.
constexpr FileAccessTable kPlainTable = {
    PlainFile_Open,
    PlainFile_Close,
    PlainFile_Tell,
    PlainFile_Seek,
    PlainFile_Read,
    PlainFile_Eof,
    PlainFile_IdleCheck,
    PlainFile_IsInArchive,
    PlainFile_SetCurrentDirectory,
    PlainFile_GetCurrentDirectory,
    PlainFile_GetCurrentDirectorySized,
    PlainFile_FindFirst,
    PlainFile_FindNext,
    PlainFile_FindClose,
};

}  // namespace

int PlainFile_OpenIn(PlainFileStream* stream, const char16_t* path, int useCache, int asyncRead) {
  if (path == nullptr) return -1;
  // Stored before the open, so the record already carries it when the platform layer gets it.
  stream->asyncRead = asyncRead;
  return FileWin_Open(stream, path, useCache) != 0 ? -1 : 0;
}

int PlainFile_CloseIn(PlainFileStream* stream) { return FileWin_Close(stream) != 0 ? -1 : 0; }

const FileAccessTable& FileAccess_PlainTable() { return kPlainTable; }

}  // namespace RuZiv
