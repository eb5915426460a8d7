#pragma once
// Pieces shared by the file, search and folder functions of this layer:
// errno values as Windows error codes, and stat results as Windows file
// attributes and times. Internal to platform/win32.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/win32/files/files.h"
#include "platform/win32/types.h"

namespace win32 {

inline DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EXDEV:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// The folder part of an on-disk path ("." for a bare name).
inline std::string ParentFolderOf(const std::string& diskPath) {
  std::size_t slash = diskPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return diskPath.substr(0, slash);
}

// As ErrorFromErrno, for a failure on `diskPath`: like Windows, a missing
// folder on the way is ERROR_PATH_NOT_FOUND and only a missing last
// component is ERROR_FILE_NOT_FOUND.
inline DWORD PathErrorFromErrno(int error, const std::string& diskPath) {
  if (error == ENOENT) {
    struct stat status;
    std::string parent = ParentFolderOf(diskPath);
    if (stat(parent.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return ERROR_PATH_NOT_FOUND;
  }
  return ErrorFromErrno(error);
}

inline void SetLastErrorFromErrno(int error, const std::string& diskPath) {
  SetLastError(PathErrorFromErrno(error, diskPath));
}

// Writes all of `size` bytes, going on after short writes. Returns 0 or an
// errno; `done` tells how many made it (a full disk stops part-way).
inline int WriteFully(int fd, const char* data, std::size_t size, std::size_t* done) {
  *done = 0;
  while (*done < size) {
    ssize_t count = ::write(fd, data + *done, size - *done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return ENOSPC;
    *done += static_cast<std::size_t>(count);
  }
  return 0;
}

// Folders are only folders; a file is "archive", and read-only when its owner
// may not write it.
inline DWORD AttributesFromStat(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  if ((status.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// Unix time as Windows counts it: 100-nanosecond ticks since 1601-01-01.
inline FILETIME FileTimeFromTimespec(const timespec& time) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  std::int64_t ticks = (static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10'000'000 +
                       static_cast<std::int64_t>(time.tv_nsec) / 100;
  if (ticks < 0) ticks = 0;
  auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace win32
