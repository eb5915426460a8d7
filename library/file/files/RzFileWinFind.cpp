/*
 * Walks a folder through the platform's find calls and turns each result into a FileFindInfo. The
 * plain-set functions keep the platform handle in a heap record and pass its address around as an
 * integer, with -1 for failure. A successful first call must be paired with a close, which frees
 * the record.
 */
#include "library/file/files/RzFileWinFind.h"

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/core/window/RzWindow.h"

namespace RuZiv {

void FileWin_FindDataToInfo(FileFindInfo* info, const win32::WIN32_FIND_DATAW* data) {
  const char16_t* name = data->cFileName;
  // Stops one unit short of the buffer, so a longer name is cut and the terminator still fits.
  int length = 0;
  while (length < kFindNameUnits - 1 && name[length] != 0) ++length;
  std::copy(name, name + length, info->name);
  info->name[length] = 0;
  info->isDirectory = (data->dwFileAttributes & 0x10) != 0 ? 1 : 0;
  // Widened before the shift, or the high half would be lost: high 1 and low 5 give 4294967301.
  info->size = (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
  System_FileTimeToCalendar(&data->ftCreationTime, &info->creationTime);
  System_FileTimeToCalendar(&data->ftLastWriteTime, &info->lastWriteTime);
}

int FileWin_FindFirst(FileWinSearch* search, const char16_t* pattern, FileFindInfo* info) {
  WinApi_EnsureBound();
  win32::WIN32_FIND_DATAW data{};
  search->handle = WinApi_FindFirstFile(pattern, &data);
  if (search->handle == win32::INVALID_HANDLE_VALUE) return -1;
  if (info != nullptr) FileWin_FindDataToInfo(info, &data);
  return 0;
}

int FileWin_FindClose(FileWinSearch* search) { return g_WinApi.FindClose(search->handle) ? 0 : -1; }

std::intptr_t PlainFile_FindFirst(const char16_t* pattern, FileFindInfo* info) {
  auto* search = static_cast<FileWinSearch*>(Memory_AllocZeroed(sizeof(FileWinSearch), __FILE__, __LINE__));
  if (search == nullptr) return -1;
  if (pattern == nullptr || FileWin_FindFirst(search, pattern, info) != 0) {
    // No search handle is open here, so only the record needs releasing.
    Memory_Free(search);
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(search);
}

int PlainFile_FindNext(std::intptr_t search, FileFindInfo* info) {
  if (search == -1 || search == 0) return -1;
  win32::WIN32_FIND_DATAW data{};
  // Running out of entries also ends here; the search stays open until closed.
  if (!WinApi_FindNextFile(reinterpret_cast<FileWinSearch*>(search)->handle, &data)) return -1;
  if (info != nullptr) FileWin_FindDataToInfo(info, &data);
  return 0;
}

int PlainFile_FindClose(std::intptr_t search) {
  if (search == -1 || search == 0) return -1;
  auto* record = reinterpret_cast<FileWinSearch*>(search);
  if (FileWin_FindClose(record) != 0) return -1;
  Memory_Free(record);
  return 0;
}

}  // namespace RuZiv
