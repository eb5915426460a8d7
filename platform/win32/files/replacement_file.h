#pragma once
// A new file that takes the place of another only once it is complete: it
// is made under a name of its own in the target's folder (so on the same
// file system), written, flushed to disk and then renamed over the target
// in one step, and the folder is flushed after the rename. Until then the
// target keeps its old content; when anything fails the new file is
// removed. The new file stays locked while it is ours, so that new files
// left by a writer that was killed can be told apart and are removed before
// the next one is made in the folder. Internal to platform/win32; the
// callers are CopyFileA and WriteWholeFileReplacing.

#include <sys/types.h>

#include <string>

namespace win32 {

class ReplacementFile {
 public:
  // Creates the new, empty file beside `targetDiskPath` with `mode` less
  // the umask. fd() is -1 and error() the errno when that fails.
  ReplacementFile(const std::string& targetDiskPath, mode_t mode);
  // Removes the new file unless it was put in place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

  // Flushes the new file, renames it to the target (over an existing one
  // when `replace`, else failing with EEXIST when the target is there),
  // closes it and flushes the folder. 0, or an errno (the new file is then
  // removed, unless the error came after the rename).
  int PutInPlace(bool replace);

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
};

// rename that never replaces the target: 0, or an errno (EEXIST when the
// target is there).
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace win32
