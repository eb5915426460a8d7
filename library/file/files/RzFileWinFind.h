#pragma once
// Folder search on disk, for the plain-file set.

#include <cstdint>

#include "library/file/files/RzFileFindInfo.h"
#include "platform/win32/files/files_wide.h"

namespace RuZiv {

// The plain set's search record: the platform search handle.
struct FileWinSearch {
  win32::HANDLE handle;
};

// 0; -1 when nothing matches.
int FileWin_FindFirst(FileWinSearch* search, const char16_t* pattern, FileFindInfo* info);
int FileWin_FindClose(FileWinSearch* search);
void FileWin_FindDataToInfo(FileFindInfo* info, const win32::WIN32_FIND_DATAW* data);

std::intptr_t PlainFile_FindFirst(const char16_t* pattern, FileFindInfo* info);
int PlainFile_FindNext(std::intptr_t search, FileFindInfo* info);
int PlainFile_FindClose(std::intptr_t search);

}  // namespace RuZiv
