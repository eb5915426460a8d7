/*
 * Sends stream, folder and search calls through one table of function pointers, g_FileAccess, so
 * replacing the table redirects them all. g_PlainOnly selects which of two tables is the default.
 * Handles do not record the table that opened them, and later calls use whichever is installed
 * then, so the table should stay the same while a stream or search is open.
 */
#include "library/file/streams/RzFileAccess.h"

namespace RuZiv {
namespace {

// 1 while archives are not looked into.
int g_PlainOnly = 0;

const FileAccessTable& DefaultTable() {
  return g_PlainOnly != 0 ? FileAccess_PlainTable() : FileAccess_ArchiveTable();
}

}  // namespace

// Starts as the archive table, in step with g_PlainOnly being 0.
FileAccessTable g_FileAccess = FileAccess_ArchiveTable();

void* FileAccess_Open(const char16_t* path, int useCache, int blockRead, int asyncRead) {
  return g_FileAccess.open(path, useCache, blockRead, asyncRead);
}
int FileAccess_Close(void* stream) { return g_FileAccess.close(stream); }
std::int64_t FileAccess_Tell(void* stream) { return g_FileAccess.tell(stream); }
int FileAccess_Seek(void* stream, std::int64_t offset, int origin) {
  return g_FileAccess.seek(stream, offset, origin);
}
std::size_t FileAccess_Read(void* buffer, std::size_t elementSize, std::size_t count, void* stream) {
  return g_FileAccess.read(buffer, elementSize, count, stream);
}
int FileAccess_Eof(void* stream) { return g_FileAccess.eof(stream); }
int FileAccess_IdleCheck(void* stream) { return g_FileAccess.idleCheck(stream); }
int FileAccess_IsInArchive(void* stream) { return g_FileAccess.isInArchive(stream); }
int FileAccess_SetCurrentDirectory(const char16_t* path) { return g_FileAccess.setCurrentDirectory(path); }

void FileAccess_GetCurrentDirectory(char16_t* buffer, int size) {
  // The sized call is optional in a table; without it the plain one is used and size plays no
  // part.
  if (g_FileAccess.getCurrentDirectorySized != nullptr) {
    g_FileAccess.getCurrentDirectorySized(buffer, size);
  } else {
    g_FileAccess.getCurrentDirectory(buffer);
  }
}

std::intptr_t FileAccess_FindFirst(const char16_t* pattern, FileFindInfo* info) {
  return g_FileAccess.findFirst(pattern, info);
}
int FileAccess_FindNext(std::intptr_t search, FileFindInfo* info) {
  return g_FileAccess.findNext(search, info);
}
int FileAccess_FindClose(std::intptr_t search) { return g_FileAccess.findClose(search); }

// Hands out the live table, so changes made through the pointer take effect at the next call.
FileAccessTable* FileAccess_GetTable() { return &g_FileAccess; }

// The table is copied, so the caller's own need not outlive the call; null brings back the
// default.
void FileAccess_SetTable(const FileAccessTable* table) {
  g_FileAccess = table != nullptr ? *table : DefaultTable();
}

// idleCheck and isInArchive are not compared, so a table that differs only in those still counts
// as the default.
int FileAccess_IsDefaultTable() {
  const FileAccessTable& d = DefaultTable();
  const FileAccessTable& t = g_FileAccess;
  return t.open == d.open && t.close == d.close && t.tell == d.tell && t.seek == d.seek && t.read == d.read &&
                 t.eof == d.eof && t.setCurrentDirectory == d.setCurrentDirectory &&
                 t.getCurrentDirectory == d.getCurrentDirectory &&
                 t.getCurrentDirectorySized == d.getCurrentDirectorySized && t.findFirst == d.findFirst &&
                 t.findNext == d.findNext && t.findClose == d.findClose
             ? 1
             : 0;
}

int Archive_EnableLookup(int on) {
  const int plainOnly = on != 0 ? 0 : 1;
  if (plainOnly == g_PlainOnly) return 0;
  // Asked before g_PlainOnly changes, because the comparison is with the default that flag
  // selects; afterwards the old default would look like a custom table and stay installed. A
  // custom table is left in place.
  const int wasDefault = FileAccess_IsDefaultTable();
  g_PlainOnly = plainOnly;
  if (wasDefault != 0) FileAccess_SetTable(nullptr);
  return 0;
}

int FileAccess_SetUserTable(const void* table) {
  // The layer itself only ever installs the defaults; a caller's 8-bit
  // table is not supported and is refused rather than silently ignored.
  if (table != nullptr) return -1;
  FileAccess_SetTable(nullptr);
  return 0;
}

}  // namespace RuZiv
