#pragma once
// Unpacking a downloaded ZIP archive into a folder, and the check that keeps
// a name from a server (an entry's name, the URL's file name) inside the
// folder it is written to.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// Whether `name` (CP932, "\" and "/" both separate; a "\" that is a
// double-byte character's second byte does not) names something inside the
// folder it is put in: not empty, not starting with a separator, no ":"
// (a drive or a stream), and no name part made of dots and spaces only
// (".", "..", and what Windows folds into them). An empty part stands only
// at the end, where it marks a folder.
bool IsNameInsideFolder(std::string_view name);

struct UnpackLimits {
  // The most bytes the entries may unpack to, together.
  std::int64_t unpackedBytes = 0;
  // Set by another thread when the unpacking is to stop; looked at between
  // entries and between pieces of an entry.
  const std::atomic<bool>* stop = nullptr;
};

struct ZipExtraction {
  bool ok = true;
  // Ended by the stop flag (not ok; nothing to report).
  bool stopped = false;
  // What went wrong and with which entry, for the error report.
  std::string reason;
  std::string entry;
};

// Unpacks every entry of the archive at `zipPath` into `destination`
// (Windows paths; the destination ends with a separator), creating the
// folders the entries need. All or nothing: before a byte is written the
// entry names are checked and the sizes the archive gives (each at least
// what a file takes on the disk) are held against the limit and the free
// space; the entries are then unpacked into a folder of their own beside
// the archive (each held to the size it gave) and only when all are
// complete moved to their places, over the files there. A stop, or any
// entry whose name leaves the destination, that cannot be read or written,
// or that cannot be placed (a file where its folder goes, a folder where
// its file goes), ends the unpacking with nothing of it left: the files it
// replaced are put back with their old bytes.
ZipExtraction ExtractZipToFolder(const std::string& zipPath, const std::string& destination,
                                 const UnpackLimits& limits);
