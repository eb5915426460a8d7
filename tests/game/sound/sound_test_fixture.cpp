/*
 * Builds fake music bytes with loop tags near the start, and writes test files to disk, creating
 * their parent folders first.
 */
#include "tests/game/sound/sound_test_fixture.h"

#include <filesystem>
#include <fstream>

namespace sound_test {

std::string TaggedMusic(std::int32_t loopStart, std::int32_t loopLength) {
  std::string bytes = "OggS-header-bytes";
  bytes += "LOOPSTART=" + std::to_string(loopStart);
  // The zero bytes end the digits of the first tag before the second begins.
  bytes += std::string(7, '\0');
  bytes += "LOOPLENGTH=" + std::to_string(loopLength);
  bytes += std::string(100, 'x');
  return bytes;
}

void WriteGameFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path file(path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace sound_test
