// Fuzz target of the Game.dat reader. The first byte picks how the rest
// becomes the file:
//   0  the rest is the whole file, header included
//   1  the rest is the body behind a plain header
//   2  the rest is the body behind a scrambled header (the other bits of the
//      first byte choose the seeds), so that a mutation reaches the body as
//      the reader sees it after restoring it
// Whatever the bytes, the reader must stop inside them. A file it refused
// leaves the game's information, language and text code as they were; one
// it took must write back (through the test data kit) into a Game.dat that
// reads into the same information. The globals are put back after every
// input, and the file lives in a folder of the target's own.
//
// Built with the corpus driver it runs as a test over corpus/game_info.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   game_info_fuzz -max_total_time=300 corpus-copy/ tests/game/data/fuzz/corpus/game_info

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/files/game_info_file.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/text_charset.h"
#include "library/core/log/RzLog.h"
#include "tests/support/ascii_text.h"
#include "tests/support/gamedata/data_file_writer.h"
#include "tests/support/gamedata/game_dat_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_gamedata::Storage;

enum FileForm : std::uint8_t { kWholeFile, kPlainBody, kScrambledBody, kFormCount };

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "game info fuzz: %s\n", what);
  std::abort();
}

Bytes FileOf(std::uint8_t first, const std::uint8_t* rest, std::size_t size) {
  const Bytes body(rest, rest + size);
  switch (first % kFormCount) {
    case kWholeFile:
      return body;
    case kPlainBody:
      return test_gamedata::MakeDataFile(body, kDataFileKind, Storage::Plain(), kGameDatKeyLayout);
    default:
      return test_gamedata::MakeDataFile(body, kDataFileKind, Storage::Scrambled(first / kFormCount),
                                         kGameDatKeyLayout);
  }
}

// What reading Game.dat may change.
struct ReadState {
  GameInfo info;
  std::int32_t language = 0;
  std::int32_t textCharset = 0;

  static ReadState Now() { return ReadState{g_GameInfo, g_Language, g_TextCharset}; }
  void Restore() const {
    g_GameInfo = info;
    g_Language = language;
    g_TextCharset = textCharset;
  }
  bool operator==(const ReadState& other) const {
    return info.settingBytes == other.info.settingBytes && info.shortValues == other.info.shortValues &&
           info.texts == other.info.texts && language == other.language && textCharset == other.textCharset;
  }
};

// The folder of Game.dat, removed when the program ends. The layer's log
// goes there too: reading the file starts the layer's file access, which
// logs, and the log would otherwise be made in the folder the target runs in.
const test_support::TempDir& Folder() {
  static const test_support::TempDir folder;
  static const bool logged = [] {
    RuZiv::Log_SetDirectory(test_support::Wide(folder.path().string()).c_str());
    return true;
  }();
  (void)logged;
  return folder;
}

bool Load(const Bytes& file) {
  Folder().WriteFile("Game.dat", file);
  return LoadGameInfo(Folder() / "Game.dat", true);
}

void CheckReadBack(const ReadState& before) {
  const ReadState read = ReadState::Now();
  Require(read.info.settingBytes.size() >= kGameSettingDefaultCount &&
              read.info.shortValues.size() >= kGameValueDefaultCount &&
              read.info.texts.size() >= kGameTextDefaultCount,
          "an array lost its default elements");
  Bytes written;
  try {
    written =
        test_gamedata::WriteGameDat(test_gamedata::GameDatRecord::FromGameInfo(read.info), Storage::Plain());
  } catch (const std::length_error&) {
    return;  // texts too long for the offset tables: no Game.dat holds them
  }
  before.Restore();
  Require(Load(written), "a Game.dat that was read does not read back");
  Require(ReadState::Now() == read, "a Game.dat read back holds other information");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ReadState before = ReadState::Now();
  if (Load(FileOf(data[0], data + 1, size - 1))) {
    CheckReadBack(before);
  } else {
    Require(ReadState::Now() == before, "a refused Game.dat changed the game's information");
  }
  before.Restore();
  ClearShownStartupMessages();
  return 0;
}
