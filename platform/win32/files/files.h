#pragma once
// Files and folders with the semantics of the Windows functions of the same
// names. Paths are Windows paths in CP932 (see path.h).

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

// dwDesiredAccess
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
// dwShareMode (accepted and not enforced: Linux has no mandatory sharing)
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
// dwCreationDisposition
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
// File attributes and flags
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A new file so marked is made readable and writable by its owner only.
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
// SetFilePointer
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
// MoveFileExA
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

struct SECURITY_ATTRIBUTES;  // accepted and ignored
// ReadFile reads at Offset/OffsetHigh without moving the file pointer (all
// handles here are synchronous, so the read completes before it returns);
// hEvent is ignored. WriteFile supports only null.
struct OVERLAPPED {
  std::uintptr_t Internal;
  std::uintptr_t InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh,
                     DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, LARGE_INTEGER* newPosition,
                      DWORD moveMethod);
DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* fileSize);
BOOL FlushFileBuffers(HANDLE file);

BOOL DeleteFileA(const char* fileName);
// Fails with ERROR_ALREADY_EXISTS when the target exists; both files are then
// left as they were.
BOOL MoveFileA(const char* existingFileName, const char* newFileName);
// MoveFileA with flags: MOVEFILE_REPLACE_EXISTING replaces an existing file
// (never a folder) in one step, so that a reader sees the old file or the
// new one and nothing in between; MOVEFILE_COPY_ALLOWED copies between file
// systems (without it that fails with ERROR_NOT_SAME_DEVICE). Other flags
// fail with ERROR_INVALID_PARAMETER.
BOOL MoveFileExA(const char* existingFileName, const char* newFileName, DWORD flags);
BOOL CopyFileA(const char* existingFileName, const char* newFileName, BOOL failIfExists);
BOOL CreateDirectoryA(const char* pathName, SECURITY_ATTRIBUTES* security);
BOOL RemoveDirectoryA(const char* pathName);
DWORD GetFileAttributesA(const char* fileName);

// Searches a folder for names matching the last component of the pattern
// ("Data\*.png"). Like Windows, "." and ".." are reported for a pattern that
// matches them. Names stored in raw CP932 are reported as those bytes
// (see WindowsNameOf); names with no CP932 spelling are passed over.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);

// The current directory in Windows form (see path.h, WindowsFolderForm:
// a substitute drive when it has no usable one): the length written
// without the terminator, or the size needed with it when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* pathName);

// The running program's path in Windows form, as the program was started
// (through a link: the link's path; see program_path.h); only the main
// module (null) is known. Truncates like Windows and then fails with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, char* fileName, DWORD size);

// The folder for temporary files, in Windows form with a trailing "\": the
// user's own "ruziv-<uid>" in $TMPDIR (else /tmp), made with mode 0700 when
// missing; ERROR_ACCESS_DENIED when something else stands under that name.
DWORD GetTempPathA(DWORD bufferLength, char* buffer);
// Makes a name "<path>\<prefix up to 3 chars><hex>.TMP"; with unique 0 it
// also creates the empty file, new (a name taken is passed over) and only
// for its user (mode 0600). Returns the number used, 0 on failure.
UINT GetTempFileNameA(const char* pathName, const char* prefixString, UINT unique,
                      char* tempFileName);

}  // namespace win32
