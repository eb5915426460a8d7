/*
 * Walks a folder tree and turns it into one text that can be compared with another listing.
 * FileListing starts the recursive ListFiles with an empty prefix, which grows by one folder name
 * per level, and each regular file is hashed as it is met. Entries that cannot be opened or
 * examined raise no error.
 */
#include "tests/display_loss/file_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

std::uint64_t HashOfFile(const std::string& path) {
  std::uint64_t hash = 1469598103934665603ULL;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened is still listed, with a hash of 0.
  if (fd < 0) return 0;
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ buffer[i]) * 1099511628211ULL;
  }
  ::close(fd);
  return hash;
}

// (relative path, line) of every regular file below `folder`.
using Lines = std::vector<std::pair<std::string, std::string>>;

void ListFiles(const std::string& folder, const std::string& prefix, Lines& lines) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat status {};
    // lstat does not follow symbolic links, so links are left out and cannot lead the walk into a
    // loop.
    if (::lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      ListFiles(path, prefix + name + "/", lines);
    } else if (S_ISREG(status.st_mode)) {
      char head[64];
      std::snprintf(head, sizeof head, "%lld %016llx ", static_cast<long long>(status.st_size),
                    static_cast<unsigned long long>(HashOfFile(path)));
      lines.emplace_back(prefix + name, head + prefix + name);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::string FileListing(const std::string& folder) {
  Lines lines;
  ListFiles(folder, "", lines);
  // readdir promises no order, so sorting by relative path keeps listings comparable.
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (const auto& [path, line] : lines) listing += line + "\n";
  return listing;
}
