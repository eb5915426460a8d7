#include "platform/win32/files/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/posix_file_support.h"
#include "platform/win32/files/replacing_write.h"

namespace win32 {
namespace {

// The new files are named ".new-", sixteen lowercase hexadecimal digits
// and ".tmp".
constexpr char kTemporaryPrefix[] = ".new-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

std::uint64_t RandomNumber() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> fallback{static_cast<std::uint64_t>(::getpid()) << 32};
    value = ++fallback * 0x9E3779B97F4A7C15ull;
  }
  return value;
}

bool IsTemporaryName(std::string_view name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  const std::size_t suffix = sizeof kTemporarySuffix - 1;
  if (name.size() != prefix + kTemporaryDigits + suffix || !name.starts_with(kTemporaryPrefix) ||
      !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(prefix, kTemporaryDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A writer holds a lock on its new file from the moment it has one until the
// file is renamed or removed, so a new file whose lock is free was left by a
// writer that was killed. Such files are removed; files of living writers,
// and files we cannot open, stay.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  bool removed = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(::dirfd(listing), entry->d_name, 0) == 0) {
      removed = true;
    }
    ::close(fd);
  }
  ::closedir(listing);
  if (removed) NoteFolderChange();
}

// A hidden name that no one else picks, tried until one is new; the file is
// locked as ours before it is used.
int CreateUniqueBeside(const std::string& target, mode_t mode, std::string& created) {
  const std::string folder = ParentFolderOf(target);
  RemoveStaleTemporaries(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "/%s%016llx%s", kTemporaryPrefix,
                  static_cast<unsigned long long>(RandomNumber()), kTemporarySuffix);
    created = folder + name;
    int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    NoteFolderChange();
    if (fd < 0) {
      if (errno != EEXIST) return fd;
      continue;
    }
    // Another writer may have taken it for stale in the moment between the
    // open and the lock, and removed it: then it is given up for a new one.
    // Where the file system has no locks, stale files are never removed.
    struct stat status;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// Flushes the folder's entries, so that a rename in it survives a power cut.
// A file system that keeps no folder to flush, or a folder we may write but
// not read, leaves nothing we can do.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (error == EINVAL) error = 0;
  return error;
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
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    NoteFolderChange();
  }
  if (fd_ >= 0) ::close(fd_);
}

int ReplacementFile::PutInPlace(bool replace) {
  if (fd_ < 0) return error_ != 0 ? error_ : EBADF;
  // Flushed before the rename, so that a crash leaves the old file or the
  // whole new one, never an empty one under the target's name. The file
  // stays open, and so locked as ours, until it has its name.
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (error == EINVAL) error = 0;  // nothing to flush on this file system
  if (error == 0) {
    error = replace ? (::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                    : RenameNoReplace(temporary_, target_);
    NoteFolderChange();
  }
  if (error == 0) temporary_.clear();  // in place: nothing left to remove
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  // The new name is on disk only once the folder is: until then a power cut
  // can bring the old file back.
  if (error == 0) error = SyncFolder(ParentFolderOf(target_));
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
