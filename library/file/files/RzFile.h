#pragma once
// The layer's public file API: open a file by its 8-bit (narrow code page)
// name, ask a file's size by name, read bytes, search a folder, close.
// Every operation goes through the file-access table; opens and reads run
// as jobs of the background loader while the layer's asynchronous-loading
// switch is on.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/file/files/RzFileFindInfo.h"
#include "library/file/streams/RzStream.h"

namespace RuZiv {

// The entry of a File handle (handle type 17).
struct FileHandleEntry {
  // Its asyncResult holds the result of the handle's last job (the open's
  // 0 or -1, or a read's byte count).
  HandleEntryHeader header;
  // 0: a stream of the file-access table (the only kind).
  std::int32_t kind;
  // The stream operations of the file-access set installed when the stream
  // opened, so that a later switch of the set never sends the stream to
  // another set's operations.
  StreamFuncs funcs;
  void* stream;
};

// A File handle, or 0 on any failure (never negative). `asyncRead` asks for
// background reading of the stream. With jobs the handle comes back at
// once and vanishes when the open fails.
ObjectHandle File_Open(const char* fileName, std::int32_t asyncRead);
// Bytes read (fewer at the end, 0 there); -1 for an invalid handle. With
// jobs: 0 once the read is queued (the handle stays pending until it is
// done, the count then in the entry's asyncResult), -1 when it cannot be.
std::int64_t File_Read(void* buffer, std::int64_t size, ObjectHandle handle);
// Size in bytes; -1 when the file cannot be opened.
std::int64_t File_GetSizeByName(const char* fileName);
// Search handle, or -1 when nothing matches; `info` may be null.
std::intptr_t File_FindFirst(const char* pattern, FileFindInfoNarrow* info);
int File_FindClose(std::intptr_t search);
// Deletes a File handle (Handle_DeleteAnyType): 0, or -1 when not open.
int File_Close(ObjectHandle handle);

// The inner steps, for the file system and its tests.
ObjectHandle File_OpenCore(const char16_t* path, int asyncRead, int useJobs);
int File_OpenStream(ObjectHandle handle, const char16_t* path, int asyncRead, int fromJob);
std::int64_t File_ReadCore(ObjectHandle handle, void* buffer, std::int64_t size, int fromJob);
std::int64_t File_ReadMaybeAsync(ObjectHandle handle, void* buffer, std::int64_t size, int useJobs);
// The delete callback of handle type 17: closes the stream through the
// entry's own operations. 0.
int File_OnDelete(HandleEntryHeader* entry);

}  // namespace RuZiv

// The game calls these without the namespace.
using RuZiv::File_Close;
using RuZiv::File_GetSizeByName;
using RuZiv::File_Open;
using RuZiv::File_Read;
