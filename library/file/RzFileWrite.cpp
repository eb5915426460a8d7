/*
 * Creates, writes, positions and closes output files through the bound Windows functions.
 * File_CreateForWrite replaces what is at the path, and its handle then goes to File_Write,
 * File_SeekWritten and finally File_CloseWritten. FileWin_WriteTempFile picks a fresh temporary
 * name and opens it the same way, leaving the caller to close the handle.
 */
#include "library/file/RzFileWrite.h"

#include <string>

#include "library/core/RzWinApi.h"
#include "library/core/RzWinApi_Wrappers.h"
#include "library/file/RzPath.h"
#include "platform/win32/files.h"

namespace RuZiv {
namespace {

constexpr int kTempFolderUnits = 1536;

void CopyOut(const std::u16string& text, char16_t* out, int size) {
  // size counts bytes: 10 bytes give room for 5 units, so 4 characters and the terminator.
  const int room = size / static_cast<int>(sizeof(char16_t));
  if (out == nullptr || room <= 0) return;
  const std::size_t count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(room - 1));
  text.copy(out, count);
  out[count] = 0;
}

}  // namespace

int File_DeleteForWrite(const char16_t* path) {
  WinApi_EnsureBound();
  WinApi_DeleteFile(path);
  return 0;
}

win32::HANDLE File_CreateForWrite(const char16_t* path) {
  // CREATE_NEW fails on an existing file, so the old one has to go first.
  File_DeleteForWrite(path);
  win32::HANDLE file = WinApi_CreateFile(path, win32::GENERIC_WRITE, 0, nullptr, win32::CREATE_NEW,
                                         win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == win32::INVALID_HANDLE_VALUE ? nullptr : file;
}

// Returns 0 whatever WriteFile reports; a short or failed write shows only in written.
int File_Write(win32::HANDLE file, const void* data, std::uint32_t size, std::uint32_t* written) {
  win32::DWORD done = 0;
  g_WinApi.WriteFile(file, data, size, &done, nullptr);
  if (written != nullptr) *written = done;
  return 0;
}

int File_SeekWritten(win32::HANDLE file, std::int32_t offset, std::int32_t /*offsetHigh*/, int origin) {
  // Origin 1 is the current position, 2 the end, and any other value the start.
  const win32::DWORD method = origin == 1   ? win32::FILE_CURRENT
                              : origin == 2 ? win32::FILE_END
                                            : win32::FILE_BEGIN;
  g_WinApi.SetFilePointer(file, offset, nullptr, method);
  return 0;
}

int File_CloseWritten(win32::HANDLE file) { return g_WinApi.CloseHandle(file) ? 0 : -1; }

win32::HANDLE FileWin_WriteTempFile(char16_t* pathOut, int size, const char16_t* extension) {
  WinApi_EnsureBound();
  char16_t folder[kTempFolderUnits] = {};
  const win32::DWORD length = WinApi_GetTempPath(kTempFolderUnits - 1, folder);
  // GetTempPath gives 0 on failure and the needed length when the buffer is too small.
  if (length == 0 || length >= kTempFolderUnits - 1) return nullptr;
  std::u16string folderText = folder;
  if (folderText.back() != u'\\') folderText += u'\\';
  char16_t tempName[win32::MAX_PATH] = {};
  // With 0 as the unique number, Windows picks an unused name and creates an empty file under it.
  if (WinApi_GetTempFileName(folderText.c_str(), u"tmp", 0, tempName) == 0) return nullptr;
  char16_t fullPath[kTempFolderUnits] = {};
  Path_MakeFull(tempName, fullPath, sizeof(fullPath), nullptr);
  std::u16string path = fullPath;
  if (extension != nullptr) {
    // The name without extension came into being as an empty file: only the
    // one with the extension is used.
    WinApi_DeleteFile(fullPath);
    path += u'.';
    path += extension;
  }
  win32::HANDLE file = File_CreateForWrite(path.c_str());
  if (file == nullptr) return nullptr;
  // pathOut is filled only on success, and a path too long for it is cut.
  CopyOut(path, pathOut, size);
  return file;
}

}  // namespace RuZiv
