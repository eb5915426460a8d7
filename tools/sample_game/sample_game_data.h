#pragma once
// The sample game's data as records in code: its basic information, the
// three databases, the common events of its title screen, its first tile
// set and its first map (the maps to walk about in are in sample_maps.h).
// The generator writes them through the test kit's writers, and
// the tests compare what the game's readers make of those files with these
// records.

#include <cstdint>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/map/map_data.h"
#include "game/data/map/tile_set.h"

namespace sample_game {

// Files below the data folder that the data names.
inline constexpr char kFieldMapFile[] = "MapData/Field.mps";
inline constexpr char kTileImageFile[] = "MapChip/Tiles.png";
inline constexpr char kHeroSheetFile[] = "CharaChip/Hero.png";
inline constexpr char kTitlePictureFile[] = "Picture/Title.png";
inline constexpr char kTitleTuneFile[] = "BGM/Title.ogg";
inline constexpr char kFieldTuneFile[] = "BGM/Field.mid";
inline constexpr char kCursorSoundFile[] = "SE/Cursor.wav";
inline constexpr char kDecideSoundFile[] = "SE/Decide.wav";
inline constexpr char kChestSoundFile[] = "SE/Chest.wav";
// Played by file name, so it has no entry in the sound lists.
inline constexpr char kStepSoundFile[] = "SE/Step.wav";

// Entries of the system database's sound lists.
inline constexpr std::int32_t kTitleTuneEntry = 0;
inline constexpr std::int32_t kFieldTuneEntry = 1;
inline constexpr std::int32_t kChestSoundEntry = 2;

// The sound command's word: bits 0-3 the operation (0 play), bits 4-7 the
// kind (0 BGM, 2 SE), bits 8-23 the entry, bits 24-27 where the entry comes
// from (0 this word, 1 argument 3, 2 a file name in the first text).
constexpr std::int32_t SoundCommandWord(std::int32_t kind, std::int32_t entry, std::int32_t form) {
  return (kind << 4) | (entry << 8) | (form << 24);
}

// The title screen's auto-start condition: normal variable 0 is 0 until the
// player chooses to start.
inline constexpr std::int32_t kTitleDoneVariable = 2000000;

// The tiles of the base tile image, left to right.
enum SampleTile : std::int32_t {
  kTileGrass = 0,
  kTileFlowers = 1,
  kTilePath = 2,
  kTileWater = 3,
  kTileWall = 4,
  kTileTree = 5,
  kTileBush = 6,
  kTileLantern = 7,
  kTileChest = 8,
  // A tall tree: its crown (drawn over characters, walked under) on the
  // row above its trunk.
  kTileTreeCrown = 9,
  kTileTreeTrunk = 10,
};
inline constexpr std::int32_t kSampleTileCount = 11;
// The tile image is eight tiles wide, as every tile image is, with as many
// rows as the tiles need; the cells after the last tile stay empty.
inline constexpr std::int32_t kTileSheetColumns = 8;
inline constexpr std::int32_t kTileSheetRows = (kSampleTileCount + kTileSheetColumns - 1) / kTileSheetColumns;
inline constexpr std::int32_t kTileSheetCells = kTileSheetColumns * kTileSheetRows;

// Game.dat as the reader completes it.
GameInfo SampleGameInfo();

Database SampleSystemDatabase();
Database SampleUserDatabase();
Database SampleVariableDatabase();

// `startExtras` run after the field's pictures when "Start" is taken (at
// indent 1).
CommonEventList SampleCommonEvents(const CommandList& startExtras = {});

TileSet SampleTileSet();

// The field, in ascending event order.
MapData SampleFieldMap();

}  // namespace sample_game
