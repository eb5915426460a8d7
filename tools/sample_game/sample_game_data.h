#pragma once
// The sample game's data as records in code: its basic information, the
// three databases, the common events of its title screen, its tile set and
// its one map. The generator writes them through the test kit's writers, and
// the tests compare what the game's readers make of those files with these
// records.

#include <cstdint>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/map/map_data.h"
#include "game/scene/tile_set.h"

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
};
inline constexpr std::int32_t kSampleTileCount = 8;

// Game.dat as the reader completes it.
GameInfo SampleGameInfo();

Database SampleSystemDatabase();
Database SampleUserDatabase();
Database SampleVariableDatabase();

CommonEventList SampleCommonEvents();

TileSet SampleTileSet();

// The field, in ascending event order.
MapData SampleFieldMap();

}  // namespace sample_game
