// Small-file opens, steady state: a 4 KiB loose file opened, read and
// closed through File_Open with the archive-aware table installed (as the
// game runs), beside fopen/fread/fclose; a 4 KiB archive member the same
// way; and the member lookup of an archive folder of 10 and of 10,000
// members.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/file/archive/RzArchive_Access.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/file/files/RzFile.h"
#include "library/file/streams/RzFileAccess.h"
#include "tests/support/archive/archive_writer.h"

namespace {

using namespace RuZiv;
using test_support::ArchiveFile;
using test_support::Bytes;

constexpr std::size_t kSmallFile = 4096;

std::string MemberName(int index) { return "member" + std::to_string(index) + ".bin"; }

Bytes ArchiveOfMembers(int count) {
  std::vector<ArchiveFile> files;
  for (int i = 0; i < count; ++i) files.push_back({"folder/" + MemberName(i), Bytes(16, 1)});
  return test_support::WriteArchive(files);
}

// The files, written once before any benchmark runs and removed at exit:
// loose/small.bin and packed.rza holding packed/small.bin.
class SmallFilesOnDisk {
 public:
  SmallFilesOnDisk()
      : root_(std::filesystem::temp_directory_path() / ("rz_open_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "loose");
    const Bytes content(kSmallFile, 7);
    Write(root_ / "loose" / "small.bin", content);
    Write(root_ / "packed.rza", test_support::WriteArchive({{"small.bin", content}}));
  }
  ~SmallFilesOnDisk() { std::filesystem::remove_all(root_); }
  std::string Loose() const { return (root_ / "loose" / "small.bin").string(); }
  std::string Member() const { return (root_ / "packed" / "small.bin").string(); }

 private:
  static void Write(const std::filesystem::path& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::filesystem::path root_;
};

const SmallFilesOnDisk g_Files;

void OpenReadClose(benchmark::State& state, const std::string& path) {
  FileAccess_SetTable(&FileAccess_ArchiveTable());
  std::vector<char> buffer(kSmallFile);
  for (auto _ : state) {
    const ObjectHandle handle = File_Open(path.c_str(), 0);
    if (File_Read(buffer.data(), kSmallFile, handle) != static_cast<std::int64_t>(kSmallFile))
      state.SkipWithError("short read");
    File_Close(handle);
  }
  FileAccess_SetTable(nullptr);
}

void BM_LooseFileOpenRead4K(benchmark::State& state) { OpenReadClose(state, g_Files.Loose()); }
void BM_MemberOpenRead4K(benchmark::State& state) { OpenReadClose(state, g_Files.Member()); }

void BM_FopenRead4K(benchmark::State& state) {
  std::vector<char> buffer(kSmallFile);
  for (auto _ : state) {
    FILE* file = std::fopen(g_Files.Loose().c_str(), "rb");
    if (std::fread(buffer.data(), 1, kSmallFile, file) != kSmallFile) state.SkipWithError("short read");
    std::fclose(file);
  }
}

// The last member of a folder of range(0) members: the one a scan in order
// reaches last.
void BM_MemberLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Bytes image = ArchiveOfMembers(count);
  RzaReader reader;
  if (RzaReader_OpenMemory(&reader, image.data(), image.size(), 0, 0, nullptr, u"bench.rza") != 0) {
    state.SkipWithError("archive did not open");
    return;
  }
  const std::string path = "folder/" + MemberName(count - 1);
  RzaFileEntry entry;
  std::uint64_t holder = 0;
  for (auto _ : state) {
    ArchiveLock lock(__FILE__, __LINE__);
    benchmark::DoNotOptimize(RzaReader_FindEntry(path.c_str(), &reader, &entry, &holder));
  }
  RzaReader_Close(&reader);
}

BENCHMARK(BM_LooseFileOpenRead4K);
BENCHMARK(BM_FopenRead4K);
BENCHMARK(BM_MemberOpenRead4K);
BENCHMARK(BM_MemberLookup)->Arg(10)->Arg(10000);

}  // namespace
