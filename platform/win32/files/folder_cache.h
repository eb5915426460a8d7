#pragma once
// Kept answers about folders, for the case-insensitive path resolver and
// for callers that remember that a folder lacks an entry.
//
// A lookup that misses the exact spelling of a name has to list the folder
// to find the entry that matches without case. Games ask for the same
// folders over and over (and probe for names that are not there), so the
// listing of a folder is kept, but only while the folder is provably
// unchanged:
// - Every use of a folder that is not watched (below) first reads the
//   folder's status; a kept answer serves only
//   while its device, inode, modification time and status-change time (both
//   to the nanosecond) are what they were when the answer was made. Adding,
//   removing or renaming an entry changes both times of the folder; the
//   status-change time cannot be set back by anyone, so a folder whose
//   modification time was restored (as unpackers do) still reads as
//   changed.
// - A file system with coarse times could give a change the same times as
//   the listing made just before it, within one tick. So a folder whose
//   times lie within kFolderSettleSeconds of now (2 s: the coarsest tick in
//   use, FAT's) is not cached at all: any change after a listing made past
//   that window gets a later tick and shows.
// - Every function of this layer that creates, deletes or renames an entry
//   counts a change, and a kept answer serves only while that count is what
//   it was, so the layer's own changes never wait for a time check.
// - A folder that the kernel's change notices can be trusted for is checked
//   by those instead of its status (folder_watch.h): the stamp then holds
//   the watch's generation in place of the status, and the folder's latest
//   change known stands for its times in the settling rule above.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/files/folder_listing.h"
#include "platform/win32/files/folder_watch.h"

namespace win32 {

inline constexpr int kFolderSettleSeconds = 2;

// What a folder's entries depended on when an answer about them was made.
struct FolderStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t statusChangedNs = 0;
  std::uint64_t ownChanges = 0;
  FolderWatchStamp watch;  // in place of the status fields when watched
  bool operator==(const FolderStamp&) const = default;
};

// The stamp of an on-disk folder when answers about it may be kept; empty
// when it is not a readable folder or changed too recently to be told
// apart from a later change.
std::optional<FolderStamp> CacheableFolderStamp(const std::string& diskFolder);

// The same for a folder named by a Windows path (resolved as ResolvePath
// does; defined with it in path.cpp).
std::optional<FolderStamp> CacheableFolderStampOf(std::string_view windowsFolder);

// Counts a change this layer made to a folder's entries; every kept answer
// is then renewed before it serves again.
void NoteFolderChange();

// What every answer kept with the stamps of watched folders depends on
// together: while it is the same, each such stamp is too (a stamp that did
// not settle yet stays unkept). Lets a caller that kept several such
// answers check them all at once. Empty when nothing can be watched.
struct WatchedFoldersStamp {
  std::uint64_t ownChanges = 0;
  FolderWatchStamp watches;
  bool operator==(const WatchedFoldersStamp&) const = default;
};
std::optional<WatchedFoldersStamp> CurrentWatchedFoldersStamp();

// The listing of an on-disk folder ("." and ".." left out): the kept one
// while the folder is unchanged, else read now (and kept when the folder
// may be cached). Null when the folder cannot be listed.
std::shared_ptr<const FolderListing> ListingOf(const std::string& diskFolder);

// Drops every kept listing and every folder watch; for tests and
// benchmarks that start afresh.
void ForgetFolderListings();

}  // namespace win32
