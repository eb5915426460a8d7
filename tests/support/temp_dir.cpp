#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

// The test's folder sits one level below a folder of its own: the file
// layer looks for an archive beside each folder on a file's path, listing
// that folder's parent when the name is missing. The shared temporary
// folder, crowded and changed all the time by the tests running beside
// this one, is never kept listed; with a private parent, the lookups for
// the test's own folder list that small folder instead, and the shared
// one is listed far less often.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ruziv-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  owner_ = pattern;
  path_ = owner_ / "t";
  std::error_code error;
  if (!std::filesystem::create_directory(path_, error)) {
    std::filesystem::remove_all(owner_, error);
    throw std::runtime_error("cannot create a temporary folder");
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(owner_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
  return (path_ / std::filesystem::path(relative)).string();
}

std::string TempDir::WayTo(const TempDir& other) const {
  std::string way = std::filesystem::relative(other.path_, path_).string();
  for (char& c : way) {
    if (c == '/') c = '\\';
  }
  return way;
}

void TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path file = path_ / std::filesystem::path(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void TempDir::WriteFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
  WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempDir::ReadFile(std::string_view relative) const {
  std::ifstream in(path_ / std::filesystem::path(relative), std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing file " << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(std::string_view relative) const {
  return std::filesystem::exists(path_ / std::filesystem::path(relative));
}

}  // namespace test_support
