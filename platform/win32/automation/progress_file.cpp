#include "platform/win32/automation/progress_file.h"

namespace win32::automation {

ProgressFile::ProgressFile(const std::string& path) {
  // "e": not inherited by the programs the game starts.
  file_ = std::fopen(path.c_str(), "we");
  if (file_ != nullptr) Write(0);
}

ProgressFile::~ProgressFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void ProgressFile::Write(std::int64_t frames) {
  if (file_ == nullptr) return;
  std::rewind(file_);
  std::fprintf(file_, "%lld\n", static_cast<long long>(frames));
  // Out of the stream's buffer at once: the watcher reads the file itself.
  std::fflush(file_);
}

}  // namespace win32::automation
