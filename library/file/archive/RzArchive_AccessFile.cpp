#include <cstddef>
#include <memory>

#include "library/core/log/RzLog.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/archive/RzArchive_ReaderFind.h"
#include "library/file/archive/RzArchive_ReaderMember.h"
#include "library/file/archive/RzArchive_SlotBlocks.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzPlainFile.h"

// The archive-aware entries of the file-access table: members of archives
// where an archive holds the path, plain files otherwise.
namespace RuZiv {
namespace {

enum ArchiveFileKind : std::int32_t { kArchiveFileKind_Plain = 0, kArchiveFileKind_Member = 1 };

struct ArchiveFileRecord {
  std::int32_t kind = kArchiveFileKind_Plain;
  void* plain = nullptr;  // &plainStream once a plain file is open
  int archiveSlot = -1;
  RzaMemberStream member;
  PlainFileStream plainStream{};
};

struct ArchiveSearchRecord {
  std::int32_t kind = kArchiveFileKind_Plain;
  int archiveSlot = -1;
  std::intptr_t plain = -1;
  RzaFindState* find = nullptr;
};

using ArchiveFileSlots = SlotBlocks<ArchiveFileRecord, kArchiveFileSlots>;

// The open files' records. They live to the end of the process: a file with
// a reading thread of its own that is still open when the program ends is
// read into by that thread while the static objects are being destroyed.
ArchiveFileSlots& ArchiveFiles() {
  static auto* slots = new ArchiveFileSlots;  // lives to the end of the process
  return *slots;
}

int g_ArchiveFileCount = 0;

const FileAccessTable& Plain() { return FileAccess_PlainTable(); }

// Null for a value that is not a handle of this table (0 never names a
// file: without the mark check it would name slot 0's).
ArchiveFileRecord* RecordOf(void* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value & ~kArchiveFileSlotMask) != kArchiveFileHandleMark) return nullptr;
  return ArchiveFiles().Get(value & kArchiveFileSlotMask);
}

// Opens the member in the archive that holds path; false when no archive
// holds it or the archive has no such member.
bool OpenMember(ArchiveFileRecord* record, const char16_t* path, int asyncRead) {
  int slot = -1;
  char inner[kArchiveInnerPathBytes];  // written with its end when an archive holds path
  inner[0] = '\0';
  if (Archive_ResolvePath(path, &slot, inner, sizeof(inner)) != 0) return false;
  if (RzaMember_Open(&record->member, ArchiveTable_Reader(slot), inner, asyncRead) != 0) {
    ArchiveTable_Release(slot);
    return false;
  }
  record->kind = kArchiveFileKind_Member;
  record->archiveSlot = slot;
  return true;
}

void* ArchiveFile_Open(const char16_t* path, int useCache, int /*blockRead*/, int asyncRead) {
  ArchiveLock lock(__FILE__, __LINE__);
  Archive_EnsureStarted();
  if (g_ArchiveFileCount >= kArchiveFileSlots) {
    Log_AddShiftJis("同時に開けるファイルの数が限界を超えました\n");
    return nullptr;
  }
  const std::size_t slot = ArchiveFiles().LowestEmpty();
  if (slot >= static_cast<std::size_t>(kArchiveFileSlots)) {
    Log_AddShiftJis("同時に開けるファイルの数が限界を超えました\n");
    return nullptr;
  }
  auto record = std::make_unique<ArchiveFileRecord>();
  if (!OpenMember(record.get(), path, asyncRead)) {
    record->kind = kArchiveFileKind_Plain;
    if (PlainFile_OpenIn(&record->plainStream, path, useCache, asyncRead) != 0) return nullptr;
    record->plain = &record->plainStream;
  }
  ArchiveFiles().Put(slot, std::move(record));
  ++g_ArchiveFileCount;
  return reinterpret_cast<void*>(slot | kArchiveFileHandleMark);
}

int ArchiveFile_Close(void* handle) {
  ArchiveLock lock(__FILE__, __LINE__);
  ArchiveFileRecord* record = RecordOf(handle);
  if (record == nullptr) return -1;
  int result = 0;
  if (record->kind == kArchiveFileKind_Member) {
    ArchiveTable_Release(record->archiveSlot);
    RzaMember_Close(&record->member);
  } else {
    result = PlainFile_CloseIn(&record->plainStream);
  }
  // The slot is free whatever the close said: the stream is gone.
  ArchiveFiles().Empty(reinterpret_cast<std::uintptr_t>(handle) & kArchiveFileSlotMask);
  --g_ArchiveFileCount;
  return result;
}

// Reads, seeks and checks of an open file touch only its own record and
// member (a member of a streamed archive has its own stream, an in-memory
// image no longer changes while referenced), so they run without the lock
// and files of one archive read at the same time.
std::int64_t ArchiveFile_Tell(void* handle) {
  ArchiveFileRecord* record = RecordOf(handle);
  if (record == nullptr) return -1;
  if (record->kind == kArchiveFileKind_Member)
    return static_cast<std::int64_t>(RzaMember_Tell(&record->member));
  return Plain().tell(record->plain);
}

int ArchiveFile_Seek(void* handle, std::int64_t offset, int origin) {
  ArchiveFileRecord* record = RecordOf(handle);
  if (record == nullptr) return -1;
  if (record->kind == kArchiveFileKind_Member) return RzaMember_Seek(&record->member, offset, origin);
  return Plain().seek(record->plain, offset, origin);
}

std::size_t ArchiveFile_Read(void* buffer, std::size_t elementSize, std::size_t count, void* handle) {
  ArchiveFileRecord* record = RecordOf(handle);
  // No count at all for a closed handle: a caller adding the result to a
  // position must not be sent past its buffer.
  if (record == nullptr) return 0;
  if (record->kind != kArchiveFileKind_Member) return Plain().read(buffer, elementSize, count, record->plain);
  if (elementSize == 0) return 0;
  return RzaMember_Read(&record->member, buffer, elementSize * count) / elementSize;
}

int ArchiveFile_Eof(void* handle) {
  ArchiveFileRecord* record = RecordOf(handle);
  if (record == nullptr) return -1;
  if (record->kind == kArchiveFileKind_Member) return RzaMember_Eof(&record->member);
  return Plain().eof(record->plain);
}

int ArchiveFile_IdleCheck(void* handle) {
  ArchiveFileRecord* record = RecordOf(handle);
  if (record == nullptr) return -1;
  if (record->kind == kArchiveFileKind_Member) return RzaMember_FinishAsyncRead(&record->member);
  return Plain().idleCheck(record->plain);
}

int ArchiveFile_IsInArchive(void* handle) {
  ArchiveFileRecord* record = RecordOf(handle);
  return record == nullptr ? -1 : record->kind;
}

int ArchiveFile_SetCurrentDirectory(const char16_t* path) {
  Plain().setCurrentDirectory(path);
  return 0;
}

int ArchiveFile_GetCurrentDirectory(char16_t* buffer) {
  Plain().getCurrentDirectory(buffer);
  return 0;
}

int ArchiveFile_GetCurrentDirectorySized(char16_t* buffer, int size) {
  Plain().getCurrentDirectorySized(buffer, size);
  return 0;
}

std::intptr_t ArchiveFile_FindFirst(const char16_t* pattern, FileFindInfo* info) {
  ArchiveLock lock(__FILE__, __LINE__);
  auto search = std::make_unique<ArchiveSearchRecord>();
  int slot = -1;
  char inner[kArchiveInnerPathBytes] = {};
  if (Archive_ResolvePath(pattern, &slot, inner, sizeof(inner)) != 0) {
    search->plain = Plain().findFirst(pattern, info);
    if (search->plain == -1) return -1;
  } else {
    search->kind = kArchiveFileKind_Member;
    search->archiveSlot = slot;
    search->find = RzaFind_First(ArchiveTable_Reader(slot), inner, info);
    if (search->find == nullptr) {
      ArchiveTable_Release(slot);
      return -1;
    }
  }
  return reinterpret_cast<std::intptr_t>(search.release());
}

int ArchiveFile_FindNext(std::intptr_t handle, FileFindInfo* info) {
  auto* search = reinterpret_cast<ArchiveSearchRecord*>(handle);
  if (search == nullptr || handle == -1) return -1;
  ArchiveLock lock(__FILE__, __LINE__);
  if (search->kind == kArchiveFileKind_Member) return RzaFind_Next(search->find, info);
  return Plain().findNext(search->plain, info);
}

int ArchiveFile_FindClose(std::intptr_t handle) {
  if (handle == 0 || handle == -1) return -1;
  ArchiveLock lock(__FILE__, __LINE__);
  std::unique_ptr<ArchiveSearchRecord> search(reinterpret_cast<ArchiveSearchRecord*>(handle));
  if (search->kind == kArchiveFileKind_Member) {
    RzaFind_Close(search->find);
    ArchiveTable_Release(search->archiveSlot);
  } else {
    Plain().findClose(search->plain);
  }
  return 0;
}

constexpr FileAccessTable kArchiveTable = {
    ArchiveFile_Open,
    ArchiveFile_Close,
    ArchiveFile_Tell,
    ArchiveFile_Seek,
    ArchiveFile_Read,
    ArchiveFile_Eof,
    ArchiveFile_IdleCheck,
    ArchiveFile_IsInArchive,
    ArchiveFile_SetCurrentDirectory,
    ArchiveFile_GetCurrentDirectory,
    ArchiveFile_GetCurrentDirectorySized,
    ArchiveFile_FindFirst,
    ArchiveFile_FindNext,
    ArchiveFile_FindClose,
};

}  // namespace

const FileAccessTable& FileAccess_ArchiveTable() { return kArchiveTable; }

}  // namespace RuZiv
