// Writes the sample game into a folder:
//
//   generate_sample_game [--small-screen] FOLDER
//
// With --small-screen, only the files in which its 320 x 240 variant
// differs, to be laid over a copy of the sample game. Files already there
// are replaced; nothing else in the folder is touched.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "tools/sample_game/sample_game_files.h"
#include "tools/sample_game/variants/small_screen.h"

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
  const bool smallScreen = argc == 3 && std::string_view(argv[1]) == "--small-screen";
  if (argc != 2 && !smallScreen) {
    std::fprintf(stderr, "usage: %s [--small-screen] FOLDER\n", argv[0]);
    return 2;
  }
  const char* folder = argv[argc - 1];
  try {
    const std::vector<sample_game::GameFile> files =
        smallScreen ? sample_game::SmallScreenFiles() : sample_game::SampleGameFiles();
    for (const sample_game::GameFile& file : files) {
      if (!WriteGameFile(folder, file)) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder, file.path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}
