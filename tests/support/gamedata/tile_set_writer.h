#pragma once
// Writes TileSetData.dat in any of its three formats from tile sets in code:
//
//   TileSetDataRecord record;
//   record.format = 1;
//   record.tileSets.push_back({tileSet});
//   dir.WriteFile("Data/BasicData/TileSetData.dat", WriteTileSetData(record, Storage::Plain()));
//
// The per-tile lists are written as they are: for formats 1 and 2 they hold
// the older layout with 8 auto-tile slots. Format 1 writes each setting word
// as its low byte, and formats 1 and 2 write image names 0 to 7 only.

#include <cstdint>
#include <vector>

#include "game/data/map/tile_set.h"
#include "tests/support/gamedata/data_file_writer.h"

namespace test_gamedata {

struct TileSetRecord {
  TileSet tileSet;
  std::uint8_t marker = 0xFF;  // anything else is a damaged record
};

struct TileSetDataRecord {
  std::int32_t format = 3;  // 1, 2 or 3; the version byte is 0xCE + format
  std::vector<TileSetRecord> tileSets;
  std::uint8_t closingByte = 0xCF;
};

std::vector<std::uint8_t> WriteTileSetData(const TileSetDataRecord& record, Storage storage);

}  // namespace test_gamedata
