/*
 * Swaps the game's global state for a small test map while a fixture object lives, then copies the
 * saved values back, so nested fixtures must end in reverse order.
 */
#include "tests/game/scene/characters/test_map.h"

#include "game/data/map/map_data.h"
#include "game/scene/characters/character_tables.h"

namespace scene_test {

namespace {

// Tile indexes of base tiles are their chip + 16.
constexpr std::size_t kFloorIndex = 16;
constexpr std::size_t kWallIndex = 17;
constexpr std::int32_t kBlockedEverywhere = 0x0F;

}  // namespace

// The initialisers copy the globals before the body overwrites them; moving a copy into the body
// could save test values instead.
TestMap::TestMap(std::int32_t width, std::int32_t height)
    : savedMap_(g_CurrentMap),
      savedHero_(g_Hero),
      savedInfo_(g_GameInfo),
      savedState_(g_SystemState),
      savedTileSize_(g_TileSize),
      savedFrameStep_(g_FrameStep),
      savedScreenWidth_(g_ScreenWidth),
      savedScreenHeight_(g_ScreenHeight) {
  g_GameInfo = GameInfo();
  g_TileSize = 32;
  g_FrameStep = 1;
  g_ScreenWidth = 640;
  g_ScreenHeight = 480;
  g_SystemState.stepScales = {100, 100};
  ResetAnimationIntervals();
  g_CurrentMap = CurrentMap();
  g_CurrentMap.mapId = 1;
  g_CurrentMap.mapData.header.width = width;
  g_CurrentMap.mapData.header.height = height;
  ResetMapLayers(g_CurrentMap.mapData, true, 0, 0);
  for (std::int32_t& chip : g_CurrentMap.mapData.layers[0].chips) chip = kFloorChip;
  // Makes 18 entries, 0 to 17, so the wall's index is the last valid one.
  g_CurrentMap.passability.assign(kWallIndex + 1, 0);
  g_CurrentMap.passability[kFloorIndex] = 0;
  g_CurrentMap.passability[kWallIndex] = kBlockedEverywhere;
  g_Hero = Hero();
}

TestMap::~TestMap() {
  g_CurrentMap = savedMap_;
  g_Hero = savedHero_;
  g_GameInfo = savedInfo_;
  g_SystemState = savedState_;
  g_TileSize = savedTileSize_;
  g_FrameStep = savedFrameStep_;
  g_ScreenWidth = savedScreenWidth_;
  g_ScreenHeight = savedScreenHeight_;
  // The intervals have no saved copy, so they are reset, not restored.
  ResetAnimationIntervals();
}

void TestMap::PutWallAt(std::int32_t halfX, std::int32_t halfY) {
  // Half tiles 4 and 5 both give tile 2; -1 gives tile 0, as division truncates toward zero.
  g_CurrentMap.mapData.layers[0].at(halfX / 2, halfY / 2) = kWallChip;
}

}  // namespace scene_test
