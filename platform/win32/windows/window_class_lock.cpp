// Lock files through which FindWindowA sees the windows of other processes:
// one file per class and current directory in the temporary folder, locked
// by the process whose window of that class exists. The owner removes its
// file when the window goes, or at its end, so that the temporary folder
// does not gather a file for every folder a game was ever started from.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace window_detail {
namespace {

std::atomic<bool> g_acrossProcesses{true};

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

std::string LockPath(std::string_view classKey) {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  char name[64];
  std::snprintf(name, sizeof name, "ruziv-window-%016llx.lock",
                static_cast<unsigned long long>(Fnv1a(folder + '\n' + std::string(classKey))));
  return (temp / name).string();
}

// The path each lock held here was taken at (the current folder may change
// while the window lives), and the process that took it: a forked copy of
// this process inherits the list, not the windows.
struct HeldLock {
  std::string path;
  pid_t owner;
};
std::mutex g_heldLock;
std::map<int, HeldLock> g_heldPaths;

// A process that ends without destroying its windows (on an error, say)
// takes their files along too; only one killed by a signal leaves them.
void RemoveHeldAtExit() {
  std::lock_guard<std::mutex> lock(g_heldLock);
  for (const auto& [file, held] : g_heldPaths) {
    if (held.owner == getpid()) unlink(held.path.c_str());
  }
}

bool SameFile(int file, const std::string& path) {
  struct stat opened;
  struct stat named;
  return fstat(file, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

bool SearchAcrossProcesses() { return g_acrossProcesses.load(); }

int TakeClassLock(std::string_view classKey) {
  const std::string path = LockPath(classKey);
  // An owner removes its file as it lets go, so the file locked here may
  // just have been removed: only the file still at the path counts.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) return -1;
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
      close(file);
      return -1;
    }
    if (SameFile(file, path)) {
      static const bool removedAtExit = std::atexit(RemoveHeldAtExit) == 0;
      (void)removedAtExit;
      std::lock_guard<std::mutex> lock(g_heldLock);
      g_heldPaths[file] = HeldLock{path, getpid()};
      return file;
    }
    close(file);
  }
  return -1;
}

void ReleaseClassLock(int lockFile) {
  if (lockFile < 0) return;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_heldLock);
    auto held = g_heldPaths.find(lockFile);
    if (held != g_heldPaths.end()) {
      path = std::move(held->second.path);
      g_heldPaths.erase(held);
    }
  }
  // Removed while still locked, so that no one takes the file about to go.
  if (!path.empty()) unlink(path.c_str());
  close(lockFile);  // closing releases the lock
}

bool IsClassLockedElsewhere(std::string_view classKey) {
  const int file = open(LockPath(classKey).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const bool locked = flock(file, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(file);  // also drops the shared lock when it was taken
  return locked;
}

}  // namespace window_detail

void SetWindowSearchAcrossProcesses(bool enabled) { window_detail::g_acrossProcesses.store(enabled); }

}  // namespace win32
