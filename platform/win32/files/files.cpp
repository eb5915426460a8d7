/*
 * Carries out the Windows file calls on POSIX descriptors. CreateFileA opens a descriptor, wraps
 * it in a FileObject and registers that as a kernel object; the calls that take a handle look the
 * object up again and work on its descriptor, which also holds the file position. The calls that
 * take names first turn them into Linux paths with ResolveArgument. The helpers hand failures back
 * as an errno, a Windows error or an empty optional, and the public calls return their failure
 * value with the last error set. Each direct attempt here to create, rename or remove a name is
 * followed by NoteFolderChange, even when it failed.
 */
#include "platform/win32/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"
#include "platform/win32/files/replacement_file.h"
#include "platform/win32/threads/kernel_object.h"

namespace win32 {
namespace {

// An open file: the descriptor and what the handle was opened for.
class FileObject final : public KernelObject {
 public:
  // Takes ownership of fd, so a caller holding it in a ScopedFd must release it first. The
  // descriptor must be open, since the destructor closes it without a check.
  FileObject(int fd, bool canRead, bool canWrite) : fd_(fd), canRead_(canRead), canWrite_(canWrite) {}
  ~FileObject() override { ::close(fd_); }

  int fd() const { return fd_; }
  bool canRead() const { return canRead_; }
  bool canWrite() const { return canWrite_; }

 private:
  int fd_;
  // Kept beside the descriptor so that ReadFile can refuse with ERROR_ACCESS_DENIED before any
  // system call. A handle opened with neither access right has an O_RDONLY descriptor, yet this is
  // false.
  bool canRead_;
  bool canWrite_;
};

// Closes a descriptor when it goes out of scope.
class ScopedFd {
 public:
  // A negative fd means that nothing is owned.
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same number twice, and by the second time it could belong to another
  // file.
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // With nothing held, close is not called and errno stays as the open in the argument left it.
  // CreateFileA relies on this, as it reads errno after the reset.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Empty means failure, and callers then return at once without setting an error of their own. The
// null case therefore has to set one here.
std::optional<std::string> ResolveArgument(const char* windowsPath) {
  if (windowsPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return ResolvePath(windowsPath);
}

FileObject* FileFromHandle(HANDLE handle) { return FindKernelObjectOf<FileObject>(handle); }

// Reads until `size` bytes are in or the file ends. Returns 0 or an errno.
int ReadFully(int fd, char* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  // One read may bring less than asked, from a pipe for instance. If 10 bytes are wanted and the
  // file has 4 left, the first round gets 4, the next gets 0, and the result is success with *done
  // at 4.
  while (*done < size) {
    ssize_t count = ::read(fd, buffer + *done, size - *done);
    if (count < 0) {
      // A signal arrived before any data did; nothing was consumed, so the same read is tried
      // again.
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) break;
    *done += static_cast<std::size_t>(count);
  }
  return 0;
}

// As ReadFully, from offset, leaving the file position as it is.
int ReadFullyAt(int fd, char* buffer, std::size_t size, std::uint64_t offset, std::size_t* done) {
  *done = 0;
  while (*done < size) {
    // pread does not touch the descriptor's position, so each round has to add the bytes already
    // read to the offset itself.
    ssize_t count = ::pread(fd, buffer + *done, size - *done, static_cast<off_t>(offset + *done));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) break;
    *done += static_cast<std::size_t>(count);
  }
  return 0;
}

// Copies a regular file through a ReplacementFile, so that a failed copy
// never leaves a half-written target and `replace` false never overwrites a
// file that appears meanwhile. Keeps the source's permissions and
// modification time. Returns a Windows error.
DWORD CopyFileContents(const std::string& from, const std::string& to, bool replace) {
  ScopedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return PathErrorFromErrno(errno, from);
  struct stat status;
  if (fstat(source.get(), &status) != 0) return ErrorFromErrno(errno);
  // Linux lets a folder be opened with O_RDONLY, so the open above does not rule one out.
  if (S_ISDIR(status.st_mode)) return ERROR_ACCESS_DENIED;
  struct stat targetStatus;
  // An early answer that spares the copying; PutInPlace decides again for a target that appears
  // later. lstat makes a link that leads nowhere count as existing too.
  if (!replace && lstat(to.c_str(), &targetStatus) == 0) return ERROR_FILE_EXISTS;

  ReplacementFile target(to, 0600);
  if (target.fd() < 0) return PathErrorFromErrno(target.error(), to);
  int error = 0;
  char buffer[64 * 1024];
  for (;;) {
    std::size_t count = 0;
    std::size_t written = 0;
    // No error with a count of 0 is the end of the source. A file of 150000 bytes takes rounds of
    // 65536, 65536 and 18928, then an empty one that ends the loop.
    error = ReadFully(source.get(), buffer, sizeof buffer, &count);
    if (error != 0 || count == 0) break;
    error = WriteFully(target.fd(), buffer, count, &written);
    if (error != 0) break;
  }
  if (error == 0) {
    // Mode and times are set before PutInPlace, so the target name does not appear with interim
    // ones, and after the last write, which would change the modification time again. The mask
    // drops the file type bits: 0100644 becomes 0644.
    fchmod(target.fd(), status.st_mode & 07777);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    futimens(target.fd(), times);
    error = target.PutInPlace(replace);
  }
  if (error == 0) return ERROR_SUCCESS;
  return error == EEXIST ? ERROR_FILE_EXISTS : PathErrorFromErrno(error, to);
}

// Opens with the flags for one creation disposition. Sets `existed` when
// CREATE_ALWAYS or OPEN_ALWAYS found the file already there. A new file
// marked temporary is the user's own (a private copy of data that may
// come from an archive); any other gets 0666 less the umask, like any new
// file.
int OpenForDisposition(const std::string& path, int accessFlags, DWORD disposition, DWORD attributes,
                       bool& existed) {
  // Counts only when the open creates the file; one that exists keeps its mode.
  const mode_t kNewFileMode = (attributes & FILE_ATTRIBUTE_TEMPORARY) != 0 ? 0600 : 0666;
  existed = false;
  switch (disposition) {
    case CREATE_NEW:
      return ::open(path.c_str(), accessFlags | O_CREAT | O_EXCL, kNewFileMode);
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
      int truncate = disposition == CREATE_ALWAYS ? O_TRUNC : 0;
      // Two steps tell "created" from "opened"; the loop covers the file
      // vanishing or appearing between them.
      for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), accessFlags | O_CREAT | O_EXCL, kNewFileMode);
        // Anything but EEXIST is final: either the file is new, or it failed for a reason that a
        // plain open would not cure.
        if (fd >= 0 || errno != EEXIST) return fd;
        fd = ::open(path.c_str(), accessFlags | truncate);
        // ENOENT here means that the file seen a moment ago is gone, so the next round tries to
        // create it again.
        if (fd >= 0 || errno != ENOENT) {
          existed = fd >= 0;
          return fd;
        }
      }
      // Eight rounds each met EEXIST and then ENOENT, as happens with a link to a missing file.
      // The bound keeps that from looping forever, and errno is still ENOENT for the caller.
      return -1;
    }
    case OPEN_EXISTING:
      return ::open(path.c_str(), accessFlags);
    case TRUNCATE_EXISTING:
      return ::open(path.c_str(), accessFlags | O_TRUNC);
    default:
      // The caller reads errno after any -1, so a case without a system call must set it.
      errno = EINVAL;
      return -1;
  }
}

// The position `distance` away from the start, the current position or the
// end. Fails with ERROR_NEGATIVE_SEEK for a position before the start.
std::optional<LONGLONG> TargetPosition(const FileObject& file, LONGLONG distance, DWORD moveMethod) {
  LONGLONG base = 0;
  if (moveMethod == FILE_CURRENT) {
    // Moving by 0 from the current position reports it without changing it.
    off_t current = ::lseek(file.fd(), 0, SEEK_CUR);
    if (current < 0) {
      SetLastError(ErrorFromErrno(errno));
      return std::nullopt;
    }
    base = current;
  } else if (moveMethod == FILE_END) {
    // The size comes from fstat and not from a seek to the end, so the file position is untouched
    // if a later check fails.
    struct stat status;
    if (fstat(file.fd(), &status) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return std::nullopt;
    }
    base = status.st_size;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  LONGLONG target = 0;
  // Signed overflow is undefined in C++, so the sum is checked as it is made. With a base of 100,
  // a distance of -120 gives -20 and fails below as a negative seek; +50 gives 150, which is
  // allowed though it lies past the end.
  if (__builtin_add_overflow(base, distance, &target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return std::nullopt;
  }
  return target;
}

// The position may lie past the end; the seek alone does not make the file longer, only a later
// write there does.
bool MoveFilePointer(const FileObject& file, LONGLONG position) {
  if (::lseek(file.fd(), position, SEEK_SET) < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

// Asks for no access right, so a handle opened for writing only, or for neither, can still report
// its size.
std::optional<LONGLONG> FileSize(HANDLE handle) {
  FileObject* file = FileFromHandle(handle);
  if (file == nullptr) return std::nullopt;
  struct stat status;
  if (fstat(file->fd(), &status) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return std::nullopt;
  }
  return status.st_size;
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   SECURITY_ATTRIBUTES* /*security*/, DWORD creationDisposition, DWORD flagsAndAttributes,
                   HANDLE /*templateFile*/) {
  bool canRead = (desiredAccess & GENERIC_READ) != 0;
  bool canWrite = (desiredAccess & GENERIC_WRITE) != 0;
  // Refused before anything is opened, because O_TRUNC together with O_RDONLY has no defined
  // result in POSIX.
  if (creationDisposition == TRUNCATE_EXISTING && !canWrite) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int accessFlags = O_CLOEXEC | (canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY);
  bool existed = false;
  // A file that is there as spelt is the one resolution finds: opening it
  // straight away spares the lookup, the common case for reading.
  std::optional<std::string> path;
  ScopedFd fd(-1);
  if (creationDisposition == OPEN_EXISTING && fileName != nullptr) {
    // The name is first tried in a stack buffer; a string is built only when PlainSpeltPathIn
    // turns it down.
    char spelt[512];
    if (PlainSpeltPathIn(fileName, spelt, sizeof(spelt))) {
      fd.reset(::open(spelt, accessFlags));
    } else {
      path = SpeltPath(fileName);
      if (path) fd.reset(::open(path->c_str(), accessFlags));
    }
  }
  // Reached for the other dispositions, for a null name, and when opening the name as spelt failed
  // for whatever reason. From here on path is set, which the error report below depends on.
  if (fd.get() < 0) {
    path = ResolveArgument(fileName);
    if (!path) return INVALID_HANDLE_VALUE;
    fd.reset(OpenForDisposition(*path, accessFlags, creationDisposition, flagsAndAttributes, existed));
  }
  if (creationDisposition != OPEN_EXISTING && creationDisposition != TRUNCATE_EXISTING) NoteFolderChange();
  if (fd.get() < 0) {
    int error = errno;
    if (error == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      SetLastErrorFromErrno(error, *path);
    }
    return INVALID_HANDLE_VALUE;
  }
  struct stat status;
  // A folder opened for reading gets this far on Linux, so the type is checked on the open
  // descriptor, which no rename can swap for another file.
  if (fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // a folder is not opened as a file
    return INVALID_HANDLE_VALUE;
  }
  // release hands the descriptor to the FileObject; without it fd would close the file on return
  // while the handle still used it.
  HANDLE handle = RegisterKernelObject(new FileObject(fd.release(), canRead, canWrite));
  // The last error carries news on success too: a valid handle with ERROR_ALREADY_EXISTS means
  // that the file was there before. It is set last so that no earlier step can overwrite it.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, OVERLAPPED* overlapped) {
  // Cleared first, so that each early failure below reports 0 bytes.
  if (bytesRead != nullptr) *bytesRead = 0;
  FileObject* object = FileFromHandle(file);
  if (object == nullptr) return FALSE;
  if (buffer == nullptr && bytesToRead > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!object->canRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::size_t done = 0;
  int error = 0;
  if (overlapped == nullptr) {
    // Reaching the end is a success with a short count, and a read that starts at the end returns
    // TRUE with 0 bytes.
    error = ReadFully(object->fd(), static_cast<char*>(buffer), bytesToRead, &done);
  } else {
    // The high half is widened before the shift, which would otherwise push its bits out of 32.
    // OffsetHigh 1 with Offset 16 gives 4294967312.
    const std::uint64_t offset = std::uint64_t{overlapped->OffsetHigh} << 32 | overlapped->Offset;
    error = ReadFullyAt(object->fd(), static_cast<char*>(buffer), bytesToRead, offset, &done);
  }
  // Stored before the error check, so a read that fails midway still tells how much arrived.
  if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(done);
  if (error != 0) {
    SetLastError(error == EIO ? ERROR_READ_FAULT : ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  FileObject* object = FileFromHandle(file);
  if (object == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!object->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::size_t done = 0;
  int error = WriteFully(object->fd(), static_cast<const char*>(buffer), bytesToWrite, &done);
  // Also stored on failure, so the caller learns how much was written before the error.
  if (bytesWritten != nullptr) *bytesWritten = static_cast<DWORD>(done);
  if (error != 0) {
    SetLastError(error == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh, DWORD moveMethod) {
  FileObject* object = FileFromHandle(file);
  if (object == nullptr) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves make one signed 64-bit distance;
  // without it the low part alone is a signed 32-bit distance.
  LONGLONG distance = distanceToMove;
  if (distanceToMoveHigh != nullptr) {
    // Both halves go through uint32_t so that a negative low half does not spread its sign over
    // the high one. High -1 with low -16 gives 0xFFFFFFFFFFFFFFF0, which is -16; high 0 with the
    // same low bits gives 4294967280.
    std::uint64_t high = static_cast<std::uint32_t>(*distanceToMoveHigh);
    distance = static_cast<LONGLONG>((high << 32) | static_cast<std::uint32_t>(distanceToMove));
  }
  std::optional<LONGLONG> target = TargetPosition(*object, distance, moveMethod);
  if (!target) return INVALID_SET_FILE_POINTER;
  // A position past 4 GiB cannot be reported without the high part.
  if (distanceToMoveHigh == nullptr && *target > static_cast<LONGLONG>(0xFFFFFFFEu)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (!MoveFilePointer(*object, *target)) return INVALID_SET_FILE_POINTER;
  // The low part may itself be INVALID_SET_FILE_POINTER; callers then look
  // at the last error, which says success.
  SetLastError(ERROR_SUCCESS);
  auto position = static_cast<std::uint64_t>(*target);
  // Position 0x100000010 is returned as high part 1 and low part 0x10.
  if (distanceToMoveHigh != nullptr) *distanceToMoveHigh = static_cast<LONG>(position >> 32);
  return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, LARGE_INTEGER* newPosition,
                      DWORD moveMethod) {
  FileObject* object = FileFromHandle(file);
  if (object == nullptr) return FALSE;
  std::optional<LONGLONG> target = TargetPosition(*object, distanceToMove.QuadPart, moveMethod);
  // Failure shows in the return value alone, so unlike SetFilePointer this needs no limit on the
  // position and no cleared last error.
  if (!target || !MoveFilePointer(*object, *target)) return FALSE;
  if (newPosition != nullptr) newPosition->QuadPart = *target;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, DWORD* fileSizeHigh) {
  std::optional<LONGLONG> size = FileSize(file);
  if (!size) return INVALID_FILE_SIZE;
  // As with SetFilePointer, a low part of INVALID_FILE_SIZE is told from a
  // failure by the last error.
  SetLastError(ERROR_SUCCESS);
  auto value = static_cast<std::uint64_t>(*size);
  // A file of 5 GiB is 0x140000000 bytes: high part 1, low part 0x40000000.
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(value >> 32);
  return static_cast<DWORD>(value & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* fileSize) {
  if (fileSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<LONGLONG> size = FileSize(file);
  if (!size) return FALSE;
  fileSize->QuadPart = *size;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  FileObject* object = FileFromHandle(file);
  if (object == nullptr) return FALSE;
  // WriteFile keeps no buffer of its own, so only the kernel's data remains to be flushed, and
  // that takes a handle opened for writing, as on Windows.
  if (!object->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // EINVAL: a file (a pipe, a device) with nothing to flush.
  if (::fsync(object->fd()) != 0 && errno != EINVAL) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(const char* fileName) {
  std::optional<std::string> path = ResolveArgument(fileName);
  if (!path) return FALSE;
  struct stat status;
  // lstat looks at the link itself, as unlink does: a link to a folder passes the check below and
  // is removed, while the folder stays.
  if (lstat(path->c_str(), &status) != 0) {
    SetLastErrorFromErrno(errno, *path);
    return FALSE;
  }
  if (S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const int unlinked = ::unlink(path->c_str());
  NoteFolderChange();
  if (unlinked != 0) {
    SetLastErrorFromErrno(errno, *path);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(const char* existingFileName, const char* newFileName) {
  return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(const char* existingFileName, const char* newFileName, DWORD flags) {
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  std::optional<std::string> from = ResolveArgument(existingFileName);
  if (!from) return FALSE;
  std::optional<std::string> to = ResolveArgument(newFileName);
  if (!to) return FALSE;
  struct stat status;
  if (lstat(from->c_str(), &status) != 0) {
    SetLastErrorFromErrno(errno, *from);
    return FALSE;
  }
  struct stat targetStatus;
  // Checked beforehand because rename would let a folder take the place of an empty folder.
  if (replace && lstat(to->c_str(), &targetStatus) == 0 && S_ISDIR(targetStatus.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // only files are replaced
    return FALSE;
  }
  // Both ways yield 0 or an errno. Plain rename swaps the target in one step; RenameNoReplace is
  // used when an existing target has to make the move fail.
  int error = replace ? (::rename(from->c_str(), to->c_str()) == 0 ? 0 : errno) : RenameNoReplace(*from, *to);
  NoteFolderChange();
  if (error == EXDEV && !S_ISDIR(status.st_mode) && (flags & MOVEFILE_COPY_ALLOWED) != 0) {
    // Another file system: copy, then remove the original, as Windows does
    // between volumes. Folders are not moved that way.
    DWORD copyError = CopyFileContents(*from, *to, replace);
    if (copyError != ERROR_SUCCESS) {
      // A copy reports a taken name as ERROR_FILE_EXISTS, but a move promises
      // ERROR_ALREADY_EXISTS.
      SetLastError(copyError == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : copyError);
      return FALSE;
    }
    ::unlink(from->c_str());
    // The note after the rename attempt came before the copy and the unlink, so the change is
    // reported again.
    NoteFolderChange();
    return TRUE;
  }
  if (error == EXDEV) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
  }
  if (error != 0) {
    SetLastErrorFromErrno(error, *to);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileA(const char* existingFileName, const char* newFileName, BOOL failIfExists) {
  std::optional<std::string> from = ResolveArgument(existingFileName);
  if (!from) return FALSE;
  std::optional<std::string> to = ResolveArgument(newFileName);
  if (!to) return FALSE;
  // Any nonzero failIfExists forbids replacing, not just TRUE.
  DWORD error = CopyFileContents(*from, *to, failIfExists == FALSE);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(const char* pathName, SECURITY_ATTRIBUTES* /*security*/) {
  std::optional<std::string> path = ResolveArgument(pathName);
  if (!path) return FALSE;
  // The umask is taken off 0777. A name already in use makes mkdir fail, so no check is needed
  // beforehand.
  const int made = ::mkdir(path->c_str(), 0777);
  NoteFolderChange();
  if (made != 0) {
    SetLastErrorFromErrno(errno, *path);
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(const char* pathName) {
  std::optional<std::string> path = ResolveArgument(pathName);
  if (!path) return FALSE;
  // rmdir itself refuses files and folders that are not empty.
  const int removed = ::rmdir(path->c_str());
  NoteFolderChange();
  if (removed != 0) {
    SetLastErrorFromErrno(errno, *path);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(const char* fileName) {
  std::optional<std::string> path = ResolveArgument(fileName);
  if (!path) return INVALID_FILE_ATTRIBUTES;
  struct stat status;
  // stat follows links, unlike the lstat in DeleteFileA: a link to a folder reports the folder's
  // attributes, and one that leads nowhere fails as missing.
  if (stat(path->c_str(), &status) != 0) {
    SetLastErrorFromErrno(errno, *path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesFromStat(status);
}

}  // namespace win32
