// Character sprites under the map zoom and tile graphics: a zoomed sprite
// in a bush and with a flash (pixels against the sheet stretched by hand),
// the horizontal view of the extended tile mode, and a character shown as a
// tile of the tile set, loaded or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/scene/current_map.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/drawing/character_sprite_fixture.h"

namespace drawing_test {
namespace {

// Zoom 200 about the anchor (72, 64): the 16 x 16 cell doubles into
// (56, 32)-(88, 64), the bottom half tile into rows 48-63.
class ZoomedSpriteTest : public CharacterSpriteTest {
 protected:
  ZoomedSpriteTest() {
    g_CurrentMap.zoom.zoom = 200;
    g_CurrentMap.zoom.centreX = 72;
    g_CurrentMap.zoom.centreY = 64;
  }

  // The sheet pixel that a nearest-point doubling puts at screen (x, y).
  static std::uint32_t Doubled(std::int32_t x, std::int32_t y) {
    return SheetColour(2, 1, (x - 56) / 2, (y - 32) / 2);
  }
  static bool InCell(std::int32_t x, std::int32_t y) { return x >= 56 && x < 88 && y >= 32 && y < 64; }
};

TEST_F(ZoomedSpriteTest, InABushTheZoomedBottomHalfTileShowsThrough) {
  world.SetChip(0, 4, 3, 9);
  world.SetChip(0, 5, 3, 9);
  world.Passability(9 + 16) = 0x40;
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  for (std::int32_t y = 24; y < 72; ++y) {
    for (std::int32_t x = 48; x < 96; ++x) {
      const std::uint32_t got = ScreenPixel(x, y);
      if (!InCell(x, y)) {
        ASSERT_EQ(got, kBackground) << x << ", " << y;
        continue;
      }
      const std::uint32_t opaque = Doubled(x, y);
      if (y < 48) {
        ASSERT_EQ(got, opaque) << x << ", " << y;
        continue;
      }
      for (const int shift : {16, 8, 0})
        ASSERT_NEAR(Channel(got, shift), Channel(opaque, shift) * 85 / 255, 1)
            << x << ", " << y << " " << shift;
    }
  }
}

// Red 200, green 100, blue 0 at half its time: +127 red (added by the
// second drawing), blue darkened to 128 / 255 by the first.
TEST_F(ZoomedSpriteTest, AZoomedSpriteShowsItsFlash) {
  character.SetCharacterFlash(200 | 100 << 8 | 0 << 16, 20);
  character.flashRemaining = 10;
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  for (std::int32_t y = 32; y < 64; y += 3) {
    for (std::int32_t x = 56; x < 88; x += 3) {
      const std::uint32_t got = ScreenPixel(x, y);
      const std::uint32_t plain = Doubled(x, y);
      EXPECT_NEAR(Channel(got, 16), std::min(255, Channel(plain, 16) + Channel(plain, 16) * 127 / 255), 2);
      EXPECT_NEAR(Channel(got, 8), Channel(plain, 8), 1);
      EXPECT_NEAR(Channel(got, 0), Channel(plain, 0) * 128 / 255, 2);
    }
  }
}

// Zoomed out to 50 % about (160, 120), a character at x 408 (beyond the
// right edge unzoomed) is drawn at x 284 by the extended tile mode, whose
// view widens with the zoom; the standard mode's view does not.
TEST_F(CharacterSpriteTest, TheExtendedModesViewFollowsTheZoom) {
  world.UseMap(40, 15);
  character.x = 50;
  character.drawnX = character.x * kTile * 2;
  g_CurrentMap.zoom.zoom = 50;
  g_CurrentMap.zoom.centreX = 160;
  g_CurrentMap.zoom.centreY = 120;
  const auto drawnPixels = [&] {
    std::int32_t count = 0;
    for (std::int32_t y = 84; y < 92; ++y)
      for (std::int32_t x = 280; x < 288; ++x) count += ScreenPixel(x, y) != kBackground;
    return count;
  };
  for (const std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ClearScreen();
    g_SystemState.tileSetValue = mode;
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
    EXPECT_EQ(drawnPixels(), mode == 1 ? 64 : 0);
  }
}

// A character shown as tile 3 of the tile set draws that tile above its
// foot line; when the tile set's image is missing it draws nothing (with a
// report) until its sprite is made again.
TEST_F(CharacterSpriteTest, ATileGraphicDrawsItsTileOrNothingWhenTheImageIsMissing) {
  character.graphicNumber = 3;
  g_CurrentMap.baseTileImageName = "MapChip/Base.png";
  CharacterSprite missing;
  DrawCharacterSprite(missing, character);
  EXPECT_EQ(missing.loadFailed, 1);
  EXPECT_EQ(world.recorder.reports().size(), 1u);
  ExpectScreen([](std::int32_t, std::int32_t) { return kBackground; });

  WriteBaseImage("MapChip/Base.png", 2);
  DrawCharacterSprite(missing, character);
  ExpectScreen([](std::int32_t, std::int32_t) { return kBackground; });

  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  EXPECT_EQ(character.cellHeight, kTile);
  ExpectScreen([](std::int32_t x, std::int32_t y) {
    if (x >= 64 && x < 80 && y >= 48 && y < 64) return BaseTileColour(3, x - 64, y - 48);
    return kBackground;
  });
}

}  // namespace
}  // namespace drawing_test
