#pragma once
// The number of frames a scripted run has presented, kept in a file for a
// script that watches the run from outside (a soak telling a slow play from
// a stuck one). The file holds "N\n", N the frames presented so far, from 0
// when it is made; each frame rewrites it in place. N only grows, so a
// rewrite never leaves a longer, older number's digits behind.

#include <cstdint>
#include <cstdio>
#include <string>

namespace win32::automation {

class ProgressFile {
 public:
  // Makes (or empties) the file at `path` and writes 0 to it; IsOpen says
  // whether that worked.
  explicit ProgressFile(const std::string& path);
  ~ProgressFile();
  ProgressFile(const ProgressFile&) = delete;
  ProgressFile& operator=(const ProgressFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::int64_t frames);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace win32::automation
