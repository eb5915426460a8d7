// Small-file opens, steady state: a 4 KiB loose file opened, read and
// closed through File_Open with the archive-aware table installed (as the
// game runs), beside fopen/fread/fclose; the same as the first open of a
// fresh process (nothing remembered about folders or archives); the first
// open of a new process indeed, started for every measurement, beside the
// first fopen of one; a 4 KiB archive member the same way; and resolving a
// name in a folder of 1,000 files, spelt exactly and in another case.
// (Member lookups by name, beside a hash map, are in archive_reader_bench.)
//
// A steady state needs folders that nothing else changes: a folder changed
// in the last moments is listed anew on every lookup, by design. So the
// files go to /var/tmp, where they do not share a folder with every other
// program's temporary files, and the benchmarks start once the new folders
// have settled.
//
// A block of the layer's heap stays held through the loops, as the running
// layer always holds some: with nothing else in it, the heap would take its
// chunk back and give it up again on every open and close, which a running
// game never does.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/files/RzFile.h"
#include "library/file/streams/RzFileAccess.h"
#include "platform/win32/files/folder_cache.h"
#include "platform/win32/files/path.h"
#include "tests/support/archive/archive_writer.h"

extern char** environ;

namespace {

using namespace RuZiv;
using test_support::Bytes;

constexpr std::size_t kSmallFile = 4096;

constexpr int kFolderOfManyFiles = 1000;

std::filesystem::path QuietFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/var/tmp", error) && ::access("/var/tmp", W_OK) == 0) return "/var/tmp";
  return std::filesystem::temp_directory_path();
}

// The files, written once before any benchmark runs and removed at exit:
// loose/small.bin, packed.rza holding packed/small.bin, many/ with
// kFolderOfManyFiles files, and log/ for the logs of new processes (kept
// apart, as a log written anew changes its folder).
class SmallFilesOnDisk {
 public:
  SmallFilesOnDisk() : root_(QuietFolder() / ("rz_open_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "loose");
    std::filesystem::create_directories(root_ / "many");
    std::filesystem::create_directories(root_ / "log");
    const Bytes content(kSmallFile, 7);
    Write(root_ / "loose" / "small.bin", content);
    Write(root_ / "packed.rza", test_support::WriteArchive({{"small.bin", content}}));
    for (int i = 0; i < kFolderOfManyFiles; ++i) Write(root_ / "many" / ("File" + std::to_string(i) + ".dat"), {});
    std::this_thread::sleep_for(std::chrono::milliseconds(win32::kFolderSettleSeconds * 1000 + 200));
  }
  ~SmallFilesOnDisk() { std::filesystem::remove_all(root_); }
  std::string Loose() const { return (root_ / "loose" / "small.bin").string(); }
  std::string Member() const { return (root_ / "packed" / "small.bin").string(); }
  std::string LogFolder() const { return (root_ / "log").string(); }
  // The last file of many/, spelt as on disk or all in capitals.
  std::string InManyFiles(bool exactCase) const {
    const std::string name = "File" + std::to_string(kFolderOfManyFiles - 1) + ".dat";
    return (root_ / "many" / (exactCase ? name : "FILE" + std::to_string(kFolderOfManyFiles - 1) + ".DAT"))
        .string();
  }

 private:
  static void Write(const std::filesystem::path& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::filesystem::path root_;
};

const SmallFilesOnDisk g_Files;

// forgetAll: each open is the first of a fresh process: no folder listing,
// no folder watch, no archive remembered missing, no last archive found
// (the notice queue and the mount table read, once per process, stay).
void OpenReadClose(benchmark::State& state, const std::string& path, bool forgetAll = false) {
  FileAccess_SetTable(&FileAccess_ArchiveTable());
  std::vector<char> buffer(kSmallFile);
  void* held = RuZiv::Memory_Alloc(64, __FILE__, __LINE__);
  for (auto _ : state) {
    if (forgetAll) {
      win32::ForgetFolderListings();
      Archive_End();
    }
    const ObjectHandle handle = File_Open(path.c_str(), 0);
    if (File_Read(buffer.data(), kSmallFile, handle) != static_cast<std::int64_t>(kSmallFile))
      state.SkipWithError("short read");
    File_Close(handle);
  }
  RuZiv::Memory_Free(held);
  FileAccess_SetTable(nullptr);
}

void BM_LooseFileOpenRead4K(benchmark::State& state) { OpenReadClose(state, g_Files.Loose()); }
void BM_LooseFileOpenRead4KFresh(benchmark::State& state) { OpenReadClose(state, g_Files.Loose(), true); }
void BM_MemberOpenRead4K(benchmark::State& state) { OpenReadClose(state, g_Files.Member()); }

// range(0): 1 spelt as on disk, 0 in capitals.
void BM_ResolveInFolderOf1000(benchmark::State& state) {
  const std::optional<std::string> path = win32::ToWindowsPath(g_Files.InManyFiles(state.range(0) != 0));
  for (auto _ : state) benchmark::DoNotOptimize(win32::ResolvePath(*path));
}

void BM_FopenRead4K(benchmark::State& state) {
  std::vector<char> buffer(kSmallFile);
  for (auto _ : state) {
    FILE* file = std::fopen(g_Files.Loose().c_str(), "rb");
    if (std::fread(buffer.data(), 1, kSmallFile, file) != kSmallFile) state.SkipWithError("short read");
    std::fclose(file);
  }
}

// The time the first_open program took for its first open, read and close
// of the loose file ("layer" or "fopen"); empty when it failed.
std::optional<double> FirstOpenInNewProcess(const char* how) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  const std::string program = FIRST_OPEN_PROGRAM;
  const std::string file = g_Files.Loose();
  const std::string logFolder = g_Files.LogFolder();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(how), const_cast<char*>(file.c_str()),
                  const_cast<char*>(logFolder.c_str()), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string text;
  char chunk[64];
  for (ssize_t got; spawned == 0 && (got = read(output[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  close(output[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

// Each iteration is a new process; the time is what it measured itself.
void FirstOpenRead(benchmark::State& state, const char* how) {
  for (auto _ : state) {
    const std::optional<double> nanoseconds = FirstOpenInNewProcess(how);
    if (!nanoseconds) {
      state.SkipWithError("the first_open program failed");
      break;
    }
    state.SetIterationTime(*nanoseconds * 1e-9);
  }
}

void BM_LooseFileOpenRead4KNewProcess(benchmark::State& state) { FirstOpenRead(state, "layer"); }
void BM_FopenRead4KNewProcess(benchmark::State& state) { FirstOpenRead(state, "fopen"); }

BENCHMARK(BM_LooseFileOpenRead4K);
BENCHMARK(BM_LooseFileOpenRead4KFresh);
BENCHMARK(BM_FopenRead4K);
BENCHMARK(BM_MemberOpenRead4K);
// A new process takes about a millisecond to start: a fixed count keeps the
// run short.
BENCHMARK(BM_LooseFileOpenRead4KNewProcess)->UseManualTime()->Iterations(200);
BENCHMARK(BM_FopenRead4KNewProcess)->UseManualTime()->Iterations(200);
BENCHMARK(BM_ResolveInFolderOf1000)->Arg(1)->Arg(0);

}  // namespace
