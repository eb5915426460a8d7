#pragma once
// Writing the seeds of a fuzz corpus: a corpus writer's files, made anew
// each run.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Writes `bytes` as the whole file at `path`; false when it was not written
// whole.
inline bool WriteCorpusFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

inline bool WriteCorpusFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteCorpusFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A target's option byte, then `body`.
inline bool WriteCorpusFile(const std::string& path, std::uint8_t options, std::string_view body) {
  std::string bytes(1, static_cast<char>(options));
  bytes.append(body);
  return WriteCorpusFile(path, bytes);
}

}  // namespace test_support
