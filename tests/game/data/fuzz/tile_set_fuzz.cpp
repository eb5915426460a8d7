// Fuzz target of the tile-set reader. The input is the body of a
// TileSetData.dat behind a plain header (so that no check byte ends the
// program). Whatever the bytes, the reader must stop inside them; tile sets
// it read must have their 16 auto-tile slots, and written again in format 3
// (through the test data kit) must read back the same.
//
// Built with the corpus driver it runs as a test over corpus/tile_set.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   tile_set_fuzz -max_total_time=300 -close_fd_mask=3 corpus-copy/ tests/game/data/fuzz/corpus/tile_set
// Every file the reader refuses shows a startup message, which without a
// screen is printed: at the fuzzer's pace that is about a gigabyte of
// output in ten minutes, so the target's own output is closed (the
// fuzzer's and the sanitizers' reports still come).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/map/tile_set_file.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/support/gamedata/tile_set_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "tile set fuzz: %s\n", what);
  std::abort();
}

bool Read(const Bytes& file, TileSetList& tileSets) {
  DataBuffer buffer;
  buffer.Assign(file);
  return ReadTileSetData(tileSets, buffer, "fuzz.dat");
}

bool SameTileSets(const TileSetList& a, const TileSetList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].imageNames != b[i].imageNames || a[i].tileTags != b[i].tileTags ||
        a[i].tileSettings != b[i].tileSettings) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes file = {0, 'V', 0, 0, 'R', 'I', 0, 'M', 'M', 0};
  file.insert(file.end(), data, data + size);
  TileSetList tileSets;
  const bool read = Read(file, tileSets);
  const std::int32_t format = g_TileSetFormat;
  ClearShownStartupMessages();
  if (!read) return 0;

  test_gamedata::TileSetDataRecord record;
  for (const TileSet& tileSet : tileSets) {
    Require(format == 3 ||
                (tileSet.tileTags.size() >= kAutoTileCount && tileSet.tileSettings.size() >= kAutoTileCount),
            "an older record lacks the auto-tile slots");
    record.tileSets.push_back({tileSet});
  }
  TileSetList again;
  Require(Read(test_gamedata::WriteTileSetData(record, test_gamedata::Storage::Plain()), again),
          "tile sets that were read do not read back");
  Require(SameTileSets(again, tileSets), "tile sets read back differ");
  ClearShownStartupMessages();
  return 0;
}
