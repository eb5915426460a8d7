#pragma once
// A folder of the test's own, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder with "/" + relative appended, as a narrow string for C calls.
  std::string operator/(std::string_view relative) const;
  // The relative way from this folder to another one, with Windows
  // separators: "..\..\ruziv-test-...\t".
  std::string WayTo(const TempDir& other) const;

  // Writes a file below the folder, creating the folders in between.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  void WriteFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
  // Reads a file below the folder whole; fails the test when it is missing.
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::filesystem::path owner_;  // the folder's own parent, removed with it
  std::filesystem::path path_;
};

// A test fixture with a TempDir as `dir`.
class TempDirTest : public ::testing::Test {
 protected:
  TempDir dir;
};

}  // namespace test_support
