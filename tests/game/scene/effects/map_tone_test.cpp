// The map renderer under the screen tone: the panorama behind the tiles and
// the tiles themselves are drawn with the tone's darkening tint.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/effects/screen_tone.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/effects/effects_world.h"

namespace effects_test {
namespace {

constexpr std::int32_t kTile = drawing_test::kTile;
// A cell without a tile: the panorama shows there.
constexpr std::int32_t kNoTile = 100000;

std::uint32_t Sky(std::int32_t x, std::int32_t y) {
  return Pack(static_cast<std::uint32_t>(x % 250 + 5), static_cast<std::uint32_t>(y % 250 + 5), 200);
}

std::uint32_t Tinted(std::uint32_t colour, const ToneTint& tint) {
  return Pack(Channel(colour, 16) * static_cast<std::uint32_t>(tint.red) / 255,
              Channel(colour, 8) * static_cast<std::uint32_t>(tint.green) / 255,
              Channel(colour, 0) * static_cast<std::uint32_t>(tint.blue) / 255);
}

TEST_F(EffectsTest, TheMapAndItsPanoramaTakeTheTonesTint) {
  WriteBaseImage("MapChip/Base.png", 8);
  WriteImage("Picture/Sky.png", kScreenWidth, kScreenHeight, Sky);
  SetLayerImageEntry(0, "Picture/Sky.png", 0, 0, 0);
  g_CurrentMap.baseTileImageName = "MapChip/Base.png";
  g_CurrentMap.passability.assign(16 + 64, 0);
  // The left half tiled, the right half open to the sky.
  for (std::int32_t x = 0; x < 20; ++x) {
    for (std::int32_t y = 0; y < 15; ++y) {
      for (std::int32_t layer = 0; layer < 3; ++layer) g_CurrentMap.mapData.layers[layer].at(x, y) = kNoTile;
      if (x < 10) g_CurrentMap.mapData.layers[0].at(x, y) = (x + y) % 60;
    }
  }
  g_SystemState.panoramaImage = 0;
  RebuildSprites();
  SetMapViewOrigin(0, 0);
  StartScreenTone(g_SystemState, -100, -30, 0, 0);
  UpdateScreenToneAndFlash(g_SystemState);
  UpdateScreenToneAndFlash(g_SystemState);
  const ToneTint tint{155, 225, 255};
  DrawMap();
  ExpectScreen([&](std::int32_t x, std::int32_t y) {
    const std::int32_t cx = x / kTile;
    const std::int32_t cy = y / kTile;
    const std::uint32_t plain =
        cx < 10 ? drawing_test::BaseTileColour((cx + cy) % 60, x % kTile, y % kTile) : Sky(x, y);
    return Tinted(plain, tint);
  });
  FreeAllGraphics();
}

}  // namespace
}  // namespace effects_test
