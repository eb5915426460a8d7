#include "platform/win32/files/replacement_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"
#include "platform/win32/files/replacing_write.h"

namespace win32 {
namespace {

std::uint64_t RandomNumber() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> fallback{static_cast<std::uint64_t>(::getpid()) << 32};
    value = ++fallback * 0x9E3779B97F4A7C15ull;
  }
  return value;
}

// A hidden name that no one else picks, tried until one is new.
int CreateUniqueBeside(const std::string& target, mode_t mode, std::string& created) {
  const std::string folder = ParentFolderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "/.new-%016llx.tmp", static_cast<unsigned long long>(RandomNumber()));
    created = folder + name;
    int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    NoteFolderChange();
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& targetDiskPath, mode_t mode) : target_(targetDiskPath) {
  fd_ = CreateUniqueBeside(target_, mode, temporary_);
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    NoteFolderChange();
  }
}

int ReplacementFile::PutInPlace(bool replace) {
  if (fd_ < 0) return error_ != 0 ? error_ : EBADF;
  // Flushed before the rename, so that a crash leaves the old file or the
  // whole new one, never an empty one under the target's name.
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (error == EINVAL) error = 0;  // nothing to flush on this file system
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0) {
    error = replace ? (::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                    : RenameNoReplace(temporary_, target_);
    NoteFolderChange();
  }
  if (error == 0) temporary_.clear();  // in place: nothing left to remove
  return error;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems that cannot refuse in one step get a hard link and an
  // unlink; folders, which cannot be linked, a check and a rename.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  struct stat status;
  if (lstat(to.c_str(), &status) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

BOOL WriteWholeFileReplacing(const char* windowsPath, const void* data, std::size_t size) {
  if (windowsPath == nullptr || (data == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<std::string> path = ResolvePath(windowsPath);
  if (!path) return FALSE;
  struct stat status;
  const bool existed = stat(path->c_str(), &status) == 0;
  if (existed && S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  ReplacementFile file(*path, 0666);
  if (file.fd() < 0) {
    SetLastErrorFromErrno(file.error(), *path);
    return FALSE;
  }
  // A file that is replaced keeps who may read and write it.
  if (existed) fchmod(file.fd(), status.st_mode & 07777);
  std::size_t done = 0;
  int error = WriteFully(file.fd(), static_cast<const char*>(data), size, &done);
  if (error == 0) error = file.PutInPlace(true);
  if (error != 0) {
    SetLastError(error == EIO ? ERROR_WRITE_FAULT : PathErrorFromErrno(error, *path));
    return FALSE;
  }
  return TRUE;
}

}  // namespace win32
