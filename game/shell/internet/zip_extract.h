#pragma once
// Unpacking a downloaded ZIP archive into a folder, and the check that keeps
// a name from a server (an entry's name, the URL's file name) inside the
// folder it is written to.

#include <string>
#include <string_view>

// Whether `name` (CP932, "\" and "/" both separate; a "\" that is a
// double-byte character's second byte does not) names something inside the
// folder it is put in: not empty, not starting with a separator, no ":"
// (a drive or a stream), and no name part made of dots and spaces only
// (".", "..", and what Windows folds into them). An empty part stands only
// at the end, where it marks a folder.
bool IsNameInsideFolder(std::string_view name);

struct ZipExtraction {
  bool ok = true;
  // What went wrong and with which entry, for the error report.
  std::string reason;
  std::string entry;
};

// Unpacks every entry of the archive at `zipPath` into `destination`
// (Windows paths; the destination ends with a separator), creating the
// folders the entries need. An entry whose name leaves the destination,
// that cannot be read or written, stops the unpacking there.
ZipExtraction ExtractZipToFolder(const std::string& zipPath, const std::string& destination);
