// How long mapping a Windows path to the disk takes in a folder of about a
// thousand files, when the spelling matches the disk (one lookup) and when
// only its case differs (the folder is listed).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/files/path.h"

namespace {

constexpr int kFileCount = 1000;

// A folder of kFileCount empty files "File0000.dat" ..., removed at exit.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ruziv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    for (int i = 0; i < kFileCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "File%04d.dat", i);
      std::ofstream(path_ / name).put('x');
    }
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // The Windows form of a name inside the folder.
  std::string WindowsPathOf(const std::string& name) const {
    return *win32::ToWindowsPath(path_.string()) + "\\" + name;
  }

 private:
  std::filesystem::path path_;
};

const DataFolder& Folder() {
  static DataFolder folder;
  return folder;
}

void ResolveAndCheck(benchmark::State& state, const std::string& windowsPath) {
  for (auto _ : state) {
    auto resolved = win32::ResolvePath(windowsPath);
    if (!resolved) state.SkipWithError("not resolved");
    benchmark::DoNotOptimize(resolved);
  }
}

void BM_ResolveExactCase(benchmark::State& state) {
  ResolveAndCheck(state, Folder().WindowsPathOf("File0500.dat"));
}
BENCHMARK(BM_ResolveExactCase);

void BM_ResolveWrongCase(benchmark::State& state) {
  ResolveAndCheck(state, Folder().WindowsPathOf("FILE0500.DAT"));
}
BENCHMARK(BM_ResolveWrongCase);

}  // namespace
