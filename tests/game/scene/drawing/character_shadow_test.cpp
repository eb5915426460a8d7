// Character sprites' shadows: the shadow sheet named by the system
// database, the cell of the character's direction and pattern, and the
// rectangle that narrows and shrinks as the character rises, checked pixel
// by pixel against rectangles worked out from the character's height.

#include <gtest/gtest.h>

#include "game/data/files/game_info.h"
#include "tests/game/scene/drawing/character_shadow_fixture.h"

namespace drawing_test {
namespace {

class CharacterShadowTest : public CharacterWithShadowTest {
 protected:
  // The screen with the sprite's cell (column 2, row 1 of the sheet) lifted
  // by the character's height and the given shadow rectangle below it.
  void ExpectSpriteOverShadow(std::int32_t height, std::uint32_t shadow, ShadowRect rect) {
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      const std::int32_t top = 48 - height;
      if (x >= 64 && x < 80 && y >= top && y < top + 16) return SheetColour(2, 1, x - 64, y - top);
      if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return shadow;
      return kBackground;
    });
  }
};

// The foot line's centre is (72, 64); the shadow cell is 16 x 16, so its
// half width is 8. Rising by h pixels takes min(h / 8, 4) off the top and
// bottom and min(h / 4, 6) off each side.
TEST_F(CharacterShadowTest, TheShadowNarrowsAndShrinksAsTheCharacterRises) {
  struct Case {
    std::int32_t height;
    ShadowRect rect;
  };
  const Case cases[] = {
      {16, {72 - 8 + 4, 64 - 16 + 2, 72 + 8 - 4, 64 - 2}},
      {20, {72 - 8 + 5, 64 - 16 + 2, 72 + 8 - 5, 64 - 2}},
      {40, {72 - 8 + 6, 64 - 16 + 4, 72 + 8 - 6, 64 - 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    ClearScreen();
    character.height = c.height;
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
    // Facing left (row 1) on pattern 2 (column 2).
    ExpectSpriteOverShadow(c.height, ShadowColour(2, 1, 0), c.rect);
  }
}

TEST_F(CharacterShadowTest, NoShadowWithoutANumberAnEntryOrTheSwitch) {
  struct Case {
    const char* name;
    std::uint8_t number;
    std::int8_t shadowSwitch;
  };
  const Case cases[] = {
      {"NumberMinusOne", 255, 1},
      {"NoSuchEntry", 7, 1},
      {"ShadowsSwitchedOff", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen();
    character.pageFlags[0] = c.number;
    character.rememberedShadowNumber = -1;
    g_GameInfo.settingBytes[kGameSettingSpriteDrawing] = c.shadowSwitch;
    character.height = 16;
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
    ExpectSpriteOverShadow(16, 0, {0, 0, 0, 0});
  }
}

// A changed shadow number is seen by the next drawing without a change of
// the sheet; an eight-direction character facing up-left takes row 2 of the
// right half of the shadow sheet.
TEST_F(CharacterShadowTest, AChangedShadowNumberAndADiagonalPickTheirCell) {
  character.height = 16;
  CharacterSprite sprite;
  DrawCharacterSprite(sprite, character);
  EXPECT_EQ(character.rememberedShadowNumber, 0);
  ClearScreen();
  character.pageFlags[0] = 1;
  DrawCharacterSprite(sprite, character);
  EXPECT_EQ(character.rememberedShadowNumber, 1);
  ExpectSpriteOverShadow(16, ShadowColour(2, 1, 1), {68, 50, 76, 62});

  MapCharacter diagonal = character;
  diagonal.eightDirectionGraphic = 1;
  diagonal.direction = 7;
  diagonal.pattern = 0;
  CharacterSprite eightWay;
  RefreshCharacterGraphic(eightWay, diagonal, true);
  // Six shadow columns: row 2, column 0 + 3.
  EXPECT_EQ(eightWay.shadowColumns, 6);
  EXPECT_EQ(ChooseShadowCell(eightWay, diagonal), 2 * 6 + 1 + 0 + 3);
}

}  // namespace
}  // namespace drawing_test
