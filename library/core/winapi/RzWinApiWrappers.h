#pragma once
// Windows functions with strings, for the layer's UTF-16 text. Each calls
// the W function when the W functions work (g_WinApi.wideApi); otherwise it
// converts its strings into the layer's narrow code page and calls the A
// function, converting strings it gets back into UTF-16. A string that
// cannot be converted for lack of memory makes the wrapper fail without
// calling Windows.

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

win32::HANDLE WinApi_CreateFile(const char16_t* fileName, win32::DWORD desiredAccess, win32::DWORD shareMode,
                                win32::SECURITY_ATTRIBUTES* security, win32::DWORD creationDisposition,
                                win32::DWORD flagsAndAttributes, win32::HANDLE templateFile);
win32::BOOL WinApi_DeleteFile(const char16_t* fileName);
win32::BOOL WinApi_MoveFileEx(const char16_t* existingFileName, const char16_t* newFileName,
                              win32::DWORD flags);
win32::BOOL WinApi_SetCurrentDirectory(const char16_t* pathName);
// Units written without the terminator, or the units needed with it when
// the buffer is too small; 0 on failure.
win32::DWORD WinApi_GetCurrentDirectory(win32::DWORD bufferLength, char16_t* buffer);
win32::DWORD WinApi_GetTempPath(win32::DWORD bufferLength, char16_t* buffer);
// tempFileName has room for MAX_PATH units.
win32::UINT WinApi_GetTempFileName(const char16_t* pathName, const char16_t* prefixString, win32::UINT unique,
                                   char16_t* tempFileName);
win32::HANDLE WinApi_FindFirstFile(const char16_t* fileName, win32::WIN32_FIND_DATAW* findData);
win32::BOOL WinApi_FindNextFile(win32::HANDLE findFile, win32::WIN32_FIND_DATAW* findData);
// dwOSVersionInfoSize tells whether the record is the EX form.
win32::BOOL WinApi_GetVersionEx(win32::OSVERSIONINFOW* info);
win32::BOOL WinApi_VerifyVersionInfo(win32::OSVERSIONINFOEXW* info, win32::DWORD typeMask,
                                     win32::ULONGLONG conditionMask);

}  // namespace RuZiv
