#pragma once
// Change notices for the folder caches (folder_cache.h): a folder on a local
// file system is watched through the kernel's inotify, so that a kept answer
// about it is checked by one look at the notice queue per lookup instead of
// a status read per folder.
//
// When a watch is trusted:
// - Only folders named by an absolute path without "." or ".." and without
//   a link anywhere on it, each folder above being watched too: then what
//   the path names can change only by an entry of one of those folders
//   being created, deleted or renamed (each a notice), or by a mount.
// - Only on file systems whose changes the kernel itself makes and so
//   reports (ext2/3/4, xfs, btrfs, f2fs, tmpfs, ramfs: the folder's device
//   is looked up in the mount table, read again after each mount change); a
//   network, FUSE or overlay folder can change without a notice and keeps
//   its status stamp.
// - A notice about an entry of a folder renews that folder's answers; one
//   about an entry that is itself a watched folder, about a watched folder
//   itself (its attributes, its removal or move, an unmount), a lost notice
//   (queue overflow) or any change of this process's mounts drops every
//   watch and every answer kept with one.
// - A folder that cannot be watched (limit reached, another file system, a
//   link on its path) keeps its status stamp.
// The notice queue is looked at once per FolderCheckScope: a lookup that
// walks several folders looks once, at its start. Changes made while it
// runs are concurrent with it, as they are with status reads.

#include <cstdint>
#include <optional>
#include <string>

namespace win32 {

// The part of a folder stamp that a watch gives; epoch 0 when the folder is
// not watched. Any notice about the folder changes the generation; dropping
// the watches changes the epoch.
struct FolderWatchStamp {
  std::uint64_t epoch = 0;
  std::uint64_t generation = 0;
  bool operator==(const FolderWatchStamp&) const = default;
};

struct WatchedFolder {
  FolderWatchStamp stamp;
  // The latest change known of the folder (its times when the watch was
  // added, else when a notice about it was seen), realtime ns.
  std::int64_t lastChangeNs = 0;
};

// The watch of an on-disk folder, added (with the folders above it) when it
// is not there yet; empty when it is not watched: the caller then reads the
// folder's status.
std::optional<WatchedFolder> WatchFolder(const std::string& diskFolder);

// A stamp of all watches together: it stays the same while no notice has
// renewed any watched folder's answers and no watch was dropped, so answers
// kept with the stamps of watched folders all still serve while it does.
// (A watch added meanwhile changes no kept answer.) Looks at the notice
// queue as WatchFolder does; empty when nothing can be watched.
std::optional<FolderWatchStamp> AllWatchesStamp();

// Drops every watch; the next use starts afresh. For tests and benchmarks.
void ForgetFolderWatches();

// Within one (on this thread) the notice queue is looked at only once.
class FolderCheckScope {
 public:
  FolderCheckScope();
  ~FolderCheckScope();
  FolderCheckScope(const FolderCheckScope&) = delete;
  FolderCheckScope& operator=(const FolderCheckScope&) = delete;
};

}  // namespace win32
