#include "library/file/files/RzFileWrite.h"

#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/files/RzFileReplace.h"
#include "library/file/streams/RzPath.h"
#include "platform/win32/files/files.h"

namespace RuZiv {
namespace {

constexpr int kTempFolderUnits = 1536;
constexpr int kTempFileAttempts = 16;

void CopyOut(const std::u16string& text, char16_t* out, int size) {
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

win32::HANDLE File_CreateForWrite(const char16_t* path) { return FileReplace_Begin(path); }

int File_Write(win32::HANDLE file, const void* data, std::uint32_t size, std::uint32_t* written) {
  win32::DWORD done = 0;
  const win32::BOOL ok = g_WinApi.WriteFile(file, data, size, &done, nullptr);
  if (written != nullptr) *written = done;
  if (ok == win32::FALSE || done != size) {
    // A full disk: the file is incomplete, and must not replace the old one.
    FileReplace_MarkFailed(file);
    Log_Printf(u"ファイルへの書き込みに失敗しました( %u / %u バイト )\n", static_cast<unsigned>(done),
               static_cast<unsigned>(size));
    return -1;
  }
  return 0;
}

int File_SeekWritten(win32::HANDLE file, std::int32_t offset, std::int32_t /*offsetHigh*/, int origin) {
  const win32::DWORD method = origin == 1   ? win32::FILE_CURRENT
                              : origin == 2 ? win32::FILE_END
                                            : win32::FILE_BEGIN;
  g_WinApi.SetFilePointer(file, offset, nullptr, method);
  return 0;
}

int File_CloseWritten(win32::HANDLE file) { return FileReplace_Finish(file); }

win32::HANDLE FileWin_WriteTempFile(char16_t* pathOut, int size, const char16_t* extension) {
  WinApi_EnsureBound();
  char16_t folder[kTempFolderUnits] = {};
  const win32::DWORD length = WinApi_GetTempPath(kTempFolderUnits - 1, folder);
  if (length == 0 || length >= kTempFolderUnits - 1) return nullptr;
  std::u16string folderText = folder;
  if (folderText.back() != u'\\') folderText += u'\\';
  // The platform makes the name's file, new and only for this user; a name
  // with an extension is made new beside it, and the placeholder removed.
  // Nothing is ever deleted to make room: a name found taken (by another
  // thread that got the same number) is passed over for the next.
  for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
    char16_t tempName[win32::MAX_PATH] = {};
    if (WinApi_GetTempFileName(folderText.c_str(), u"tmp", 0, tempName) == 0) return nullptr;
    char16_t fullPath[kTempFolderUnits] = {};
    Path_MakeFull(tempName, fullPath, sizeof(fullPath), nullptr);
    std::u16string path = fullPath;
    if (extension != nullptr) {
      path += u'.';
      path += extension;
    }
    win32::HANDLE file = WinApi_CreateFile(path.c_str(), win32::GENERIC_WRITE, 0, nullptr,
                                           extension != nullptr ? win32::CREATE_NEW : win32::OPEN_EXISTING,
                                           win32::FILE_ATTRIBUTE_TEMPORARY, nullptr);
    const win32::DWORD error = g_WinApi.GetLastError();
    if (extension != nullptr) WinApi_DeleteFile(fullPath);
    if (file != win32::INVALID_HANDLE_VALUE) {
      CopyOut(path, pathOut, size);
      return file;
    }
    if (error != win32::ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

}  // namespace RuZiv
