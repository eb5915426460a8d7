// Character sprites: the cell of each sheet mode, direction and pattern
// (worked out by hand from the sheet layouts), and the sprite's pixels on
// the screen against the sheet's cell placed at the character's anchor.

#include "game/scene/drawing/character_sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/game/scene/drawing/character_sprite_fixture.h"

namespace drawing_test {
namespace {

// `got` is `opaque` drawn at `alpha` over the black screen: each channel
// within one step of alpha/255 of the cell's.
void ExpectBlendedOverBlack(std::uint32_t got, std::uint32_t opaque, int alpha) {
  for (const int shift : {16, 8, 0}) {
    const int want = static_cast<int>((opaque >> shift) & 0xFF) * alpha / 255;
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), want, 1) << "alpha " << alpha << ", shift " << shift;
  }
}

TEST(CharacterCell, EachSheetModeDirectionAndPattern) {
  struct Case {
    const char* name;
    std::int32_t sheetMode;
    std::int32_t columns;
    bool eightDirections;
    std::int16_t direction;
    std::int16_t pattern;
    bool busy;
    std::int32_t cell;
  };
  // Three walking patterns; four-direction sheets have half the columns.
  const Case cases[] = {
      {"PlainDown", 0, 3, false, 2, 1, false, 2},
      {"PlainUp", 0, 3, false, 8, 2, true, 12},
      {"TileSheetStanding", 1, 4, false, 4, 1, false, 5},
      {"TileSheetWalking", 1, 4, false, 4, 1, true, 7},
      {"ExtendedSheetStanding", 2, 6, false, 6, 1, false, 14},
      {"ExtendedSheetWalking", 2, 6, false, 6, 1, true, 17},
      {"SingleImage", -1, 1, false, 8, 2, true, 1},
      {"DiagonalUpLeftRightHalfRow2", 0, 6, true, 7, 0, false, 16},
      {"DiagonalDownLeft", 0, 6, true, 1, 2, false, 6},
      {"DiagonalUpRight", 0, 6, true, 9, 1, false, 23},
      {"EightDirectionsEvenDirection", 0, 6, true, 6, 1, false, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterSprite sprite;
    sprite.sheetMode = c.sheetMode;
    sprite.columns = c.columns;
    MapCharacter character;
    character.eightDirectionGraphic = c.eightDirections ? 1 : 0;
    character.direction = c.direction;
    character.pattern = c.pattern;
    character.moving = c.busy ? 1 : 0;
    EXPECT_EQ(ChooseCharacterCell(sprite, character), c.cell);
  }
}

TEST(CharacterEffect, FlashAndColourEffectLevels) {
  MapCharacter character;
  EXPECT_FALSE(CharacterEffectColour(character).active);
  // Red 200, green 100, blue 0 (stored + 100, red in the lowest byte).
  character.SetCharacterFlash(200 | 100 << 8 | 0 << 16, 20);
  character.flashRemaining = 10;
  EffectColour effect = CharacterEffectColour(character);
  EXPECT_TRUE(effect.active);
  EXPECT_EQ(effect.red, 127);  // trunc(100 x 500 / 1000 x 2.55)
  EXPECT_EQ(effect.green, 0);
  EXPECT_EQ(effect.blue, -127);
  // A colour effect halfway through its period in mode 0 adds half its colour.
  character.flashRemaining = 0;
  character.SetCharacterColourEffect(150 | 100 << 8 | 100 << 16, 0, 40);
  character.colourEffectPhase = 20;
  effect = CharacterEffectColour(character);
  EXPECT_EQ(effect.red, 63);  // trunc(50 x 500 / 1000 x 2.55)
  EXPECT_EQ(effect.green, 0);
}

TEST_F(CharacterSpriteTest, AnOpaqueSpriteShowsItsCellAtTheAnchor) {
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  EXPECT_EQ(character.cellWidth, 16);
  EXPECT_EQ(character.cellHeight, 16);
  // Tile (4, 3): the foot line's centre at (72, 64), the cell above it.
  ExpectScreen([](std::int32_t x, std::int32_t y) {
    if (x >= 64 && x < 80 && y >= 48 && y < 64) return SheetColour(2, 1, x - 64, y - 48);
    return kBackground;
  });
}

TEST_F(CharacterSpriteTest, SoftwareDrawingModeBlendsAnOpaqueSprite) {
  g_GameIni.SoftModeFlag = 1;
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  const std::uint32_t opaque = SheetColour(2, 1, 5, 5);
  const std::uint32_t got = ScreenPixel(64 + 5, 48 + 5);
  EXPECT_NE(got, opaque);
  ExpectBlendedOverBlack(got, opaque, 254);
}

// Standing in a bush, an opaque sprite shows its bottom half tile at a
// third of its opacity and the rest unchanged.
TEST_F(CharacterSpriteTest, InABushTheBottomHalfTileShowsThrough) {
  world.SetChip(0, 4, 3, 9);
  world.SetChip(0, 5, 3, 9);
  world.Passability(9 + 16) = 0x40;
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  for (std::int32_t py = 0; py < 16; ++py) {
    SCOPED_TRACE(py);
    const std::uint32_t opaque = SheetColour(2, 1, 5, py);
    const std::uint32_t got = ScreenPixel(64 + 5, 48 + py);
    if (py < 8) {
      EXPECT_EQ(got, opaque);
      continue;
    }
    ExpectBlendedOverBlack(got, opaque, 85);
  }
}

// The opacity shift that the character effect command starts (and a save
// keeps), drawn. The reference is the rule written out on its own: the
// character's opacity, held to 254 in software drawing mode, plus
// target - (target - start) x remaining / max(1, total); nothing shows at 0
// or below, 255 and more draws the cell as it is, anything between blends it
// at that alpha.
TEST_F(CharacterSpriteTest, TheOpacityShiftIsAddedToTheDrawnOpacity) {
  struct Case {
    const char* name;
    std::int16_t opacity;
    std::int32_t softMode;
    std::int32_t target, start, remaining, total;
  };
  const Case cases[] = {
      {"HalfwayDown", 255, 0, -160, 0, 4, 8},
      {"RunOut", 255, 0, -100, 0, 0, 10},
      {"FromAStartTowardNone", 255, 0, 0, -200, 5, 10},
      {"UpFromHalf", 128, 0, 100, 0, 0, 0},
      {"PastOpaque", 255, 0, 60, 0, 3, 6},
      {"SoftwareModeShiftedBackToOpaque", 255, 1, 1, 0, 0, 0},
      {"SoftwareModeHalfway", 255, 1, -100, 0, 1, 2},
      {"DownToNothing", 200, 0, -200, 0, 0, 5},
      {"BelowNothing", 100, 0, -150, 0, 0, 5},
  };
  const std::uint32_t opaque = SheetColour(2, 1, 5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameIni.SoftModeFlag = c.softMode;
    character.opacity = c.opacity;
    character.opacityShiftTarget = c.target;
    character.opacityShiftStart = c.start;
    character.opacityShiftRemaining = c.remaining;
    character.opacityShiftTotal = c.total;
    ClearScreen();
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
    const int drawn = std::min<int>(c.opacity, 255 - c.softMode) +
                      (c.target - (c.target - c.start) * c.remaining / (c.total < 1 ? 1 : c.total));
    const std::uint32_t got = ScreenPixel(64 + 5, 48 + 5);
    if (drawn <= 0) {
      EXPECT_EQ(got, kBackground);
    } else if (drawn >= 255) {
      EXPECT_EQ(got, opaque);
    } else {
      ExpectBlendedOverBlack(got, opaque, drawn);
    }
  }
}

}  // namespace
}  // namespace drawing_test
