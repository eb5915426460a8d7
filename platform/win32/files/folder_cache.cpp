#include "platform/win32/files/folder_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

// More folders than a game walks; past it everything kept starts afresh.
constexpr std::size_t kMostFoldersKept = 1024;

std::atomic<std::uint64_t> g_OwnChanges{0};

struct KeptListing {
  FolderStamp stamp;
  std::shared_ptr<const FolderListing> listing;
};

std::mutex g_ListingsLock;
std::unordered_map<std::string, KeptListing> g_Listings;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Read with the folder's entries system call itself: the C library's
// opendir also asks for the folder's status, a system call more for every
// listing.
std::shared_ptr<const FolderListing> ReadListing(const std::string& diskFolder) {
  const int fd = open(diskFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  FolderListing::Builder listing;
  alignas(dirent64) char buffer[32 * 1024];
  bool complete = false;
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got <= 0) {
      complete = got == 0;
      break;
    }
    // Each entry takes more than its name and the fields before it.
    listing.Reserve(static_cast<std::size_t>(got) / (offsetof(dirent64, d_name) + 1),
                    static_cast<std::size_t>(got));
    for (ssize_t offset = 0; offset < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += entry->d_reclen;
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      listing.Add(name);
    }
  }
  close(fd);
  // A listing cut short by an error would read as names that are missing.
  if (!complete) return nullptr;
  std::optional<FolderListing> finished = listing.Finish();
  if (!finished) return nullptr;
  return std::make_shared<const FolderListing>(std::move(*finished));
}

}  // namespace

std::optional<FolderStamp> CacheableFolderStamp(const std::string& diskFolder) {
  // The count is read first: a change counted after it makes the stamp old.
  const std::uint64_t ownChanges = g_OwnChanges.load(std::memory_order_acquire);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t settled = Nanoseconds(now) - std::int64_t{kFolderSettleSeconds} * 1000000000;
  if (const std::optional<WatchedFolder> watched = WatchFolder(diskFolder)) {
    if (watched->lastChangeNs >= settled) return std::nullopt;
    FolderStamp stamp;
    stamp.ownChanges = ownChanges;
    stamp.watch = watched->stamp;
    return stamp;
  }
  struct stat status;
  if (stat(diskFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  const std::int64_t modified = Nanoseconds(status.st_mtim);
  const std::int64_t statusChanged = Nanoseconds(status.st_ctim);
  if (modified >= settled || statusChanged >= settled) return std::nullopt;
  return FolderStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     modified, statusChanged, ownChanges, {}};
}

void NoteFolderChange() { g_OwnChanges.fetch_add(1, std::memory_order_acq_rel); }

std::optional<WatchedFoldersStamp> CurrentWatchedFoldersStamp() {
  // As for a folder's stamp, the count is read first.
  const std::uint64_t ownChanges = g_OwnChanges.load(std::memory_order_acquire);
  const std::optional<FolderWatchStamp> watches = AllWatchesStamp();
  if (!watches) return std::nullopt;
  return WatchedFoldersStamp{ownChanges, *watches};
}

std::shared_ptr<const FolderListing> ListingOf(const std::string& diskFolder) {
  // The stamp is taken before the folder is read, so that a change made
  // while it is read leaves the kept listing with an old stamp.
  const std::optional<FolderStamp> stamp = CacheableFolderStamp(diskFolder);
  if (!stamp) return ReadListing(diskFolder);
  {
    std::lock_guard<std::mutex> lock(g_ListingsLock);
    auto kept = g_Listings.find(diskFolder);
    if (kept != g_Listings.end() && kept->second.stamp == *stamp) return kept->second.listing;
  }
  std::shared_ptr<const FolderListing> listing = ReadListing(diskFolder);
  if (listing == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_ListingsLock);
  if (g_Listings.size() >= kMostFoldersKept) g_Listings.clear();
  g_Listings[diskFolder] = KeptListing{*stamp, listing};
  return listing;
}

void ForgetFolderListings() {
  {
    std::lock_guard<std::mutex> lock(g_ListingsLock);
    g_Listings.clear();
  }
  ForgetFolderWatches();
}

}  // namespace win32
