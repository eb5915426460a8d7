#include "platform/win32/files/folder_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace win32 {
namespace {

// More folders than a game walks; past it further folders keep their status
// stamps, so that this process never takes many of the watches that the
// user's other programs share with it.
constexpr std::size_t kMostFoldersWatched = 1024;

constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// File systems whose every change goes through this kernel, which reports
// it. (A btrfs subvolume other than the mounted one has a device of its own
// that the mount table does not list, so its folders keep status stamps.)
bool ChangesAlwaysReported(std::string_view fileSystemType) {
  for (std::string_view trusted : {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "tmpfs", "ramfs"}) {
    if (fileSystemType == trusted) return true;
  }
  return false;
}

// A device as the mount table names it, "major:minor"; empty when the text
// is not one.
std::optional<dev_t> DeviceNamed(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  unsigned int numbers[2] = {};
  const std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
  for (int i = 0; i < 2; ++i) {
    const char* end = parts[i].data() + parts[i].size();
    const auto [stop, error] = std::from_chars(parts[i].data(), end, numbers[i]);
    if (error != std::errc() || stop != end || parts[i].empty()) return std::nullopt;
  }
  return makedev(numbers[0], numbers[1]);
}

// The devices of the mounts in a mount table (/proc/self/mountinfo) whose
// file systems report every change. Each line: id, parent id, major:minor,
// root, mount point, options, optional fields, "-", file system type,
// source, super options.
std::unordered_set<dev_t> TrustedDevices(std::string_view table) {
  std::unordered_set<dev_t> devices;
  while (!table.empty()) {
    const std::size_t end = std::min(table.find('\n'), table.size());
    const std::string_view line = table.substr(0, end);
    table.remove_prefix(std::min(end + 1, table.size()));
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < line.size();) {
      std::size_t space = std::min(line.find(' ', start), line.size());
      fields.push_back(line.substr(start, space - start));
      start = space + 1;
    }
    for (std::size_t i = 6; i + 1 < fields.size(); ++i) {
      if (fields[i] != "-") continue;
      if (ChangesAlwaysReported(fields[i + 1])) {
        if (const std::optional<dev_t> device = DeviceNamed(fields[2])) devices.insert(*device);
      }
      break;
    }
  }
  return devices;
}

std::int64_t RealtimeNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// "/" or "/a/b": absolute, no empty, "." or ".." component, no final "/".
bool IsPlainAbsolute(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  if (path.size() == 1) return true;
  if (path.back() == '/') return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ChildOf(const std::string& folder, std::string_view name) {
  std::string child = folder;
  if (child.back() != '/') child += '/';
  child += name;
  return child;
}

struct Watch {
  int descriptor = -1;
  std::uint64_t generation = 0;
  std::int64_t lastChangeNs = 0;
};

struct Watcher {
  std::mutex lock;
  int notices = -1;  // the inotify instance
  // /proc/self/mountinfo, which polls as changed when a mount comes or goes
  // in the mount namespace it was opened in (this process never moves to
  // another namespace or root).
  int mounts = -1;
  bool unavailable = false;
  std::uint64_t epoch = 0;
  // Every generation handed out so far; the next one is new.
  std::uint64_t nextGeneration = 1;
  // Counts the notices that renewed a watched folder's answers.
  std::uint64_t renewals = 0;
  std::unordered_map<std::string, Watch> byPath;
  std::unordered_map<int, std::vector<std::string>> pathsOf;  // one folder may have several paths
  std::unordered_set<std::string> refused;                    // not watchable until something changes
  std::unordered_set<dev_t> trustedDevices;                   // read from the mount table with each change
  std::unordered_set<int> kernelWatches;                      // every watch the instance holds, kept or not
};

Watcher& TheWatcher() {
  static Watcher* watcher = new Watcher;  // never destroyed: used until the very end
  return *watcher;
}

thread_local int t_scopeDepth = 0;
thread_local bool t_lookedInScope = false;

void CloseInstance(Watcher& watcher);

// Forgets every watch: no answer kept with one serves again. The instance
// stays while it holds few watches: closing one waits for the kernel to
// retire them, far longer than adding them again; notices of the old
// watches are read and ignored.
void DropAll(Watcher& watcher) {
  watcher.byPath.clear();
  watcher.pathsOf.clear();
  watcher.refused.clear();
  ++watcher.epoch;
  // Adding a watch on a folder still watched gives the same watch again, so
  // the kernel's count only grows with folders never seen before.
  if (watcher.kernelWatches.size() > kMostFoldersWatched + kMostFoldersWatched / 8) CloseInstance(watcher);
}

// Reads the mount table from its start; false when it cannot be read.
bool ReadMountTable(Watcher& watcher) {
  std::string table;
  char buffer[16 * 1024];
  for (off_t at = 0;;) {
    const ssize_t got = pread(watcher.mounts, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    table.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  watcher.trustedDevices = TrustedDevices(table);
  return true;
}

void CloseInstance(Watcher& watcher) {
  if (watcher.notices >= 0) close(watcher.notices);
  if (watcher.mounts >= 0) close(watcher.mounts);
  watcher.notices = -1;
  watcher.mounts = -1;
  watcher.kernelWatches.clear();
  DropAll(watcher);
}

// A child made by fork shares its parent's notice queue: what one reads the
// other never sees. So the child starts with none of its own.
void PrepareFork() { TheWatcher().lock.lock(); }
void AfterForkInParent() { TheWatcher().lock.unlock(); }
void AfterForkInChild() {
  Watcher& watcher = TheWatcher();
  CloseInstance(watcher);
  watcher.unavailable = false;
  t_lookedInScope = false;
  watcher.lock.unlock();
}

bool EnsureInstance(Watcher& watcher) {
  if (watcher.notices >= 0) return true;
  if (watcher.unavailable) return false;
  static const bool forkHandled = pthread_atfork(PrepareFork, AfterForkInParent, AfterForkInChild) == 0;
  watcher.notices = forkHandled ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
  watcher.mounts = watcher.notices >= 0 ? open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC) : -1;
  if (watcher.notices < 0 || watcher.mounts < 0 || !ReadMountTable(watcher)) {
    // Without mount changes seen, no notice can be trusted.
    CloseInstance(watcher);
    watcher.unavailable = true;
    return false;
  }
  DropAll(watcher);
  return true;
}

// One notice: false when it drops everything.
bool TakeNotice(Watcher& watcher, const inotify_event& event, std::int64_t now) {
  if (event.wd < 0 || (event.mask & IN_Q_OVERFLOW) != 0) return false;  // notices were lost
  // The kernel has let the watch go (its folder went, or it was removed).
  if ((event.mask & IN_IGNORED) != 0) watcher.kernelWatches.erase(event.wd);
  auto paths = watcher.pathsOf.find(event.wd);
  if (paths == watcher.pathsOf.end()) return true;  // left over from a watch no longer kept
  // About the folder itself: its attributes, its removal, its move, an
  // unmount.
  if (event.len == 0 || (event.mask & (IN_IGNORED | IN_UNMOUNT)) != 0) return false;
  const std::string_view name(event.name);
  for (const std::string& folder : paths->second) {
    const std::string child = ChildOf(folder, name);
    // What a watched path names may have changed.
    if (watcher.byPath.count(child) != 0) return false;
    watcher.refused.erase(child);
    Watch& watch = watcher.byPath[folder];
    watch.generation = watcher.nextGeneration++;
    watch.lastChangeNs = now;
    ++watcher.renewals;
  }
  return true;
}

void ReadNotices(Watcher& watcher) {
  alignas(inotify_event) char buffer[16 * 1024];
  const std::int64_t now = RealtimeNs();
  for (;;) {
    const ssize_t got = read(watcher.notices, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      DropAll(watcher);
      return;
    }
    for (ssize_t offset = 0; offset < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (!TakeNotice(watcher, *event, now)) {
        DropAll(watcher);
        return;
      }
    }
  }
}

void LookAtNotices(Watcher& watcher) {
  pollfd waiting[2] = {{watcher.notices, POLLIN, 0}, {watcher.mounts, POLLPRI, 0}};
  const int ready = poll(waiting, 2, 0);
  if (ready == 0) return;
  if (ready < 0 || (waiting[1].revents & (POLLPRI | POLLERR)) != 0 ||
      (waiting[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
    DropAll(watcher);
    if (!ReadMountTable(watcher)) watcher.trustedDevices.clear();
    return;
  }
  if ((waiting[0].revents & POLLIN) != 0) ReadNotices(watcher);
}

// Gives a kernel watch back unless the same folder is watched under another
// path (adding a watch on a watched folder gives that watch again).
void LetGoIfUnused(Watcher& watcher, int descriptor) {
  if (watcher.pathsOf.count(descriptor) != 0) return;
  inotify_rm_watch(watcher.notices, descriptor);
  watcher.kernelWatches.erase(descriptor);
}

// The watch of path, added after the folder above it; null when it cannot
// be watched.
const Watch* WatchPath(Watcher& watcher, const std::string& path) {
  auto known = watcher.byPath.find(path);
  if (known != watcher.byPath.end()) return &known->second;
  if (watcher.refused.count(path) != 0 || watcher.byPath.size() >= kMostFoldersWatched) return nullptr;
  if (path != "/" && WatchPath(watcher, ParentOf(path)) == nullptr) {
    watcher.refused.insert(path);
    return nullptr;
  }
  // No link is followed, and only a folder is watched: a link on the path
  // fails here, and its folder above is watched for the link's change.
  const int descriptor = inotify_add_watch(watcher.notices, path.c_str(), kWatchedEvents);
  if (descriptor < 0) {
    if (errno != ENOENT) watcher.refused.insert(path);
    return nullptr;
  }
  watcher.kernelWatches.insert(descriptor);
  // Read after the watch is there: any later change is a notice.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    LetGoIfUnused(watcher, descriptor);
    return nullptr;
  }
  // A folder on another file system keeps its status stamps, without a watch.
  if (watcher.trustedDevices.count(status.st_dev) == 0) {
    watcher.refused.insert(path);
    LetGoIfUnused(watcher, descriptor);
    return nullptr;
  }
  Watch watch;
  watch.descriptor = descriptor;
  watch.generation = watcher.nextGeneration++;
  watch.lastChangeNs = std::max(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim));
  watcher.pathsOf[descriptor].push_back(path);
  return &(watcher.byPath[path] = watch);
}

// Looks at the notice queue unless this scope has already; false when
// nothing can be watched (or the instance went with its many watches).
// The caller holds the watcher's lock.
bool LookedAtNotices(Watcher& watcher) {
  if (!EnsureInstance(watcher)) return false;
  if (t_scopeDepth == 0 || !t_lookedInScope) LookAtNotices(watcher);
  if (t_scopeDepth > 0) t_lookedInScope = true;
  return EnsureInstance(watcher);
}

}  // namespace

std::optional<WatchedFolder> WatchFolder(const std::string& diskFolder) {
  if (!IsPlainAbsolute(diskFolder)) return std::nullopt;
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> lock(watcher.lock);
  if (!LookedAtNotices(watcher)) return std::nullopt;
  const Watch* watch = WatchPath(watcher, diskFolder);
  if (watch == nullptr) return std::nullopt;
  return WatchedFolder{FolderWatchStamp{watcher.epoch, watch->generation}, watch->lastChangeNs};
}

std::optional<FolderWatchStamp> AllWatchesStamp() {
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> lock(watcher.lock);
  if (!LookedAtNotices(watcher)) return std::nullopt;
  return FolderWatchStamp{watcher.epoch, watcher.renewals};
}

void ForgetFolderWatches() {
  Watcher& watcher = TheWatcher();
  std::lock_guard<std::mutex> lock(watcher.lock);
  DropAll(watcher);
}

FolderCheckScope::FolderCheckScope() { ++t_scopeDepth; }

FolderCheckScope::~FolderCheckScope() {
  if (--t_scopeDepth == 0) t_lookedInScope = false;
}

}  // namespace win32
