#pragma once
// A small open map for the character and frame tests: floor everywhere,
// walls where a test puts them, the hero and the view back at their start;
// everything is put back when the fixture goes.

#include <cstdint>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace scene_test {

// Tile chips: the floor lets everything through, a wall nothing.
inline constexpr std::int32_t kFloorChip = 0;
inline constexpr std::int32_t kWallChip = 1;

class TestMap {
 public:
  // A `width` x `height` map (tiles) of floor, number 1, tile size 32, frame
  // step 1, the default game information.
  TestMap(std::int32_t width, std::int32_t height);
  ~TestMap();
  TestMap(const TestMap&) = delete;
  TestMap& operator=(const TestMap&) = delete;

  // A wall on the tile that holds half tile (x, y).
  void PutWallAt(std::int32_t halfX, std::int32_t halfY);

 private:
  CurrentMap savedMap_;
  Hero savedHero_;
  GameInfo savedInfo_;
  SystemState savedState_;
  std::int32_t savedTileSize_;
  std::int32_t savedFrameStep_;
  std::int32_t savedScreenWidth_;
  std::int32_t savedScreenHeight_;
};

}  // namespace scene_test
