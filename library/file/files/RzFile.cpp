#include "library/file/files/RzFile.h"

#include "library/core/text/RzChar.h"
#include "library/core/system/RzSystem.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/files/RzFileJobs.h"
#include "library/file/files/RzFileName.h"
#include "library/file/files/RzFileSystem.h"

namespace RuZiv {
namespace {

constexpr int kFindPatternBytes = 3072;

bool IsFileHandle(ObjectHandle handle) {
  return handle >= 0 && ((handle & kHandleTypeMask) >> kHandleTypeShift) == kHandleType_File;
}

FileHandleEntry* FileEntry(ObjectHandle handle) {
  if (!IsFileHandle(handle)) return nullptr;
  return reinterpret_cast<FileHandleEntry*>(Handle_Lookup(handle));
}

// Opens the stream of a handle that no job is using.
int OpenStreamOf(ObjectHandle handle, const char16_t* path, int asyncRead) {
  FileHandleEntry* entry = FileEntry(handle);
  if (entry == nullptr || entry->kind != 0) return -1;
  // The stream is read and closed through the file-access set that opened
  // it, also when another is installed meanwhile (archive lookup switched):
  // the other set's close would not know the stream.
  const FileAccessTable table = *FileAccess_GetTable();
  void* stream = table.open(path, 0, 1, asyncRead != 0 ? 1 : 0);
  if (stream == nullptr) return -1;
  entry->stream = stream;
  entry->funcs = StreamFuncs{table.tell, table.seek, table.read, table.eof, table.idleCheck, table.close};
  return 0;
}

}  // namespace

ObjectHandle File_Open(const char* fileName, std::int32_t asyncRead) {
  const WideFileName name(fileName);
  if (name.get() == nullptr) return 0;
  return File_OpenCore(name.get(), asyncRead, Library_IsAsyncLoading());
}

ObjectHandle File_OpenCore(const char16_t* path, int asyncRead, int useJobs) {
  FileSystem_EnsureStarted();
  const ObjectHandle handle = Handle_Create(kHandleType_File, 0, -1);
  if (handle == -1) return 0;
  FileHandleEntry* entry = FileEntry(handle);
  if (entry == nullptr) return 0;
  entry->kind = 0;
  // The handle was made just now and is not handed out yet: no job of it
  // can be running, so there is nothing to wait for before opening.
  const int opened =
      useJobs != 0 ? File_QueueOpen(handle, path, asyncRead) : OpenStreamOf(handle, path, asyncRead);
  if (opened != 0) {
    Handle_Delete(handle);
    return 0;
  }
  return handle;
}

int File_OpenStream(ObjectHandle handle, const char16_t* path, int asyncRead, int fromJob) {
  if (fromJob == 0) Handle_WaitAsync(handle);
  return OpenStreamOf(handle, path, asyncRead);
}

std::int64_t File_Read(void* buffer, std::int64_t size, ObjectHandle handle) {
  return File_ReadMaybeAsync(handle, buffer, size, Library_IsAsyncLoading());
}

std::int64_t File_ReadMaybeAsync(ObjectHandle handle, void* buffer, std::int64_t size, int useJobs) {
  if (!IsFileHandle(handle)) return -1;
  // Asked under the type's lock: a failing open job may be deleting the
  // handle right now.
  const int pending = Handle_IsAsyncPending(handle);
  if (pending < 0) return -1;
  if (pending > 0 && Handle_WaitAsync(handle) != 0) return -1;
  // No job of the handle is left that could delete it.
  if (FileEntry(handle) == nullptr) return -1;
  if (useJobs == 0) return File_ReadCore(handle, buffer, size, 0);
  return File_QueueRead(handle, buffer, size) == 0 ? 0 : -1;
}

std::int64_t File_ReadCore(ObjectHandle handle, void* buffer, std::int64_t size, int /*fromJob*/) {
  FileHandleEntry* entry = FileEntry(handle);
  if (entry == nullptr) return -1;
  if (entry->stream == nullptr || size <= 0 || buffer == nullptr) return 0;
  return static_cast<std::int64_t>(
      entry->funcs.read(buffer, 1, static_cast<std::size_t>(size), entry->stream));
}

std::int64_t File_GetSizeByName(const char* fileName) {
  const FileAccessTable table = *FileAccess_GetTable();  // one set from open to close
  void* stream = nullptr;
  {
    const WideFileName name(fileName);
    if (name.get() == nullptr) return -1;
    stream = table.open(name.get(), 0, 1, 0);
  }
  if (stream == nullptr) return -1;
  table.seek(stream, 0, 2);
  const std::int64_t size = table.tell(stream);
  table.close(stream);
  return size;
}

std::intptr_t File_FindFirst(const char* pattern, FileFindInfoNarrow* info) {
  if (pattern == nullptr) return -1;
  CharCode_InitDefaults();
  char16_t widePattern[kFindPatternBytes / 2] = {};
  CharCode_ConvertString(pattern, -1, g_NarrowCodePage, widePattern, sizeof(widePattern), g_WideCodePage);
  FileFindInfo wide{};
  const std::intptr_t search = FileAccess_FindFirst(widePattern, &wide);
  if (search != -1 && info != nullptr) FindInfo_ToNarrow(info, &wide);
  return search;
}

int File_FindClose(std::intptr_t search) { return FileAccess_FindClose(search); }

int File_Close(ObjectHandle handle) {
  if (!IsFileHandle(handle)) return -1;
  return Handle_DeleteAnyType(handle);
}

int File_OnDelete(HandleEntryHeader* header) {
  auto* entry = reinterpret_cast<FileHandleEntry*>(header);
  if (entry->kind == 0 && entry->stream != nullptr) {
    entry->funcs.close(entry->stream);
    entry->stream = nullptr;
  }
  return 0;
}

}  // namespace RuZiv
