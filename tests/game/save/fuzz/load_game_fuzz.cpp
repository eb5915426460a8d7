// Fuzz target of the reading of save files: the input is a whole save file.
//
// Whatever the bytes, the reader must stay inside them and refuse or accept
// without ending the game. A save it accepts must write again as a save
// that it accepts and that holds the same snapshot bytes. Nothing on disk
// is changed: the file lies in a folder that does not exist, so setting a
// refused file aside fails quietly. The variable database's description,
// which a load reads, is a file of no types in a temporary data folder made
// once.
//
// Built with the corpus driver it runs as a test over corpus/load_game.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   load_game_fuzz -max_total_time=300 corpus-copy/ tests/game/save/fuzz/corpus/load_game

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/variables/save_version.h"
#include "game/save/game_state.h"
#include "game/save/save_file.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"

namespace {

constexpr const char* kPath = "NoSuchFolder/Save/SaveData01.sav";
constexpr std::time_t kSaveTime = 1700000000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "load_game_fuzz: %s\n", what);
  std::abort();
}

// The snapshot's state body as a save writes it.
std::vector<std::uint8_t> BodyOf(GameState& state) {
  DataWriter body;
  WriteGameState(state, body);
  return body.bytes();
}

// The data folder with a variable-database description of no types,
// removed at exit.
std::string MakeDataRoot() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("load_game_fuzz." + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "BasicData");
  std::ofstream(folder / "BasicData" / "CDataBase.project", std::ios::binary).write("\0\0\0\0", 4);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return win32::WindowsFolderForm(folder.string()).value() + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dataRoot = MakeDataRoot();
  g_DataRoot = dataRoot;
  const std::int16_t savedVersion = g_SaveVersion;
  SaveStore store;
  DataBuffer save;
  save.Assign(std::vector<std::uint8_t>(data, data + size));
  if (store.ReadSaveFile(kPath, save)) {
    GameState& read = store.entries.at(kPath);
    const std::vector<std::uint8_t> body = BodyOf(read);
    DataBuffer again;
    again.Assign(BuildSaveFile(read, kSaveTime));
    SaveStore second;
    if (!second.ReadSaveFile(kPath, again)) Fail("a save written from an accepted one is refused");
    if (BodyOf(second.entries.at(kPath)) != body) Fail("the save read again holds another state");
  }
  g_SaveVersion = savedVersion;
  return 0;
}
