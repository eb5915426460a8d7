#pragma once
// How many file descriptors the test process has open, for tests that check
// that a handle gives its descriptor back.

#include <cstddef>
#include <filesystem>

namespace test_support {

inline std::size_t OpenDescriptorCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace test_support
