// Writes the sample game into a folder:
//
//   generate_sample_game FOLDER
//
// Files already there are replaced; nothing else in the folder is touched.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/sample_game/sample_game_files.h"

namespace {

bool WriteGameFile(const std::filesystem::path& folder, const sample_game::GameFile& file) {
  const std::filesystem::path path = folder / file.path;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.bytes.data()),
            static_cast<std::streamsize>(file.bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    for (const sample_game::GameFile& file : sample_game::SampleGameFiles()) {
      if (!WriteGameFile(argv[1], file)) {
        std::fprintf(stderr, "cannot write %s/%s\n", argv[1], file.path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}
