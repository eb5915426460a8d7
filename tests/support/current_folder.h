#pragma once
// Puts the current folder back, when the guard goes away, to the one that
// was current when it was made: a test that changes folders must not leave
// the tests after it (in the same process) somewhere else, or in a folder
// that its TempDir has removed.

#include <filesystem>
#include <system_error>

namespace test_support {

class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolderGuard(const CurrentFolderGuard&) = delete;
  CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

  const std::filesystem::path& saved() const { return saved_; }

 private:
  std::filesystem::path saved_;
};

}  // namespace test_support
