#pragma once
// The file-access table: the fourteen functions through which the layer
// reaches the file system, replaceable by a caller's own. Paths are in the
// layer's wide code page; positions are signed 64-bit.

#include <cstddef>
#include <cstdint>

#include "library/file/files/RzFileFindInfo.h"

namespace RuZiv {

struct FileAccessTable {
  // Stream (opaque, non-null) or null.
  void* (*open)(const char16_t* path, int useCache, int blockRead, int asyncRead);
  int (*close)(void* stream);
  std::int64_t (*tell)(void* stream);
  int (*seek)(void* stream, std::int64_t offset, int origin);
  std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, void* stream);
  int (*eof)(void* stream);
  int (*idleCheck)(void* stream);
  int (*isInArchive)(void* stream);
  int (*setCurrentDirectory)(const char16_t* path);
  int (*getCurrentDirectory)(char16_t* buffer);
  // Size in bytes; may be null in a caller's table.
  int (*getCurrentDirectorySized)(char16_t* buffer, int size);
  // Search handle, or -1 when nothing matches.
  std::intptr_t (*findFirst)(const char16_t* pattern, FileFindInfo* info);
  int (*findNext)(std::intptr_t search, FileFindInfo* info);
  int (*findClose)(std::intptr_t search);
};

extern FileAccessTable g_FileAccess;

void* FileAccess_Open(const char16_t* path, int useCache, int blockRead, int asyncRead);
int FileAccess_Close(void* stream);
std::int64_t FileAccess_Tell(void* stream);
int FileAccess_Seek(void* stream, std::int64_t offset, int origin);
std::size_t FileAccess_Read(void* buffer, std::size_t elementSize, std::size_t count, void* stream);
int FileAccess_Eof(void* stream);
int FileAccess_IdleCheck(void* stream);
int FileAccess_IsInArchive(void* stream);
int FileAccess_SetCurrentDirectory(const char16_t* path);
// The current folder, cut to fit `size` bytes and terminated.
void FileAccess_GetCurrentDirectory(char16_t* buffer, int size);
std::intptr_t FileAccess_FindFirst(const char16_t* pattern, FileFindInfo* info);
int FileAccess_FindNext(std::intptr_t search, FileFindInfo* info);
int FileAccess_FindClose(std::intptr_t search);

FileAccessTable* FileAccess_GetTable();
// A caller's table replaces all entries; null installs the default set of
// the current archive setting.
void FileAccess_SetTable(const FileAccessTable* table);
// 1 when the installed entries (idle check and is-in-archive aside) are the
// default set of the current archive setting.
int FileAccess_IsDefaultTable();
// 1 = look into archives, 0 = plain files only. 0.
int Archive_EnableLookup(int on);
// Null installs the defaults. 0.
int FileAccess_SetUserTable(const void* table);

// The plain-file set (files on disk only).
const FileAccessTable& FileAccess_PlainTable();
// The archive-aware set: members of archives named after folders, plain
// files elsewhere.
const FileAccessTable& FileAccess_ArchiveTable();

}  // namespace RuZiv
