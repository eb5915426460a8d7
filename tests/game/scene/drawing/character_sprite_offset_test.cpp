// Character sprites moved by the characters' y offset (system variable
// 49), which may name a place the whole int range beyond the screen, drawn
// unmagnified and magnified twice: standing, risen over its shadow and in
// a bush, every pixel of the screen against the sprite's place worked out
// in 64 bits. Also map zooms at either end of the int range, which fling
// the sprite and its shadow far off the screen.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/scene/current_map.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/drawing/character_shadow_fixture.h"

namespace drawing_test {
namespace {

struct Form {
  const char* name;
  std::int32_t height;
  bool shadow;
  bool inBush;
};

class CharacterSpriteOffsetTest : public CharacterWithShadowTest {
 protected:
  // The bush stays for the forms after it.
  void Take(const Form& form) {
    character.height = form.height;
    character.pageFlags[0] = form.shadow ? 0 : 255;
    character.rememberedShadowNumber = -1;
    if (form.inBush) {
      world.SetChip(0, 4, 3, 9);
      world.SetChip(0, 5, 3, 9);
      world.Passability(9 + 16) = 0x40;
    }
  }

  // Every pixel of the magnified screen against the reference: the cell
  // (column 2, row 1 of the sheet) above the foot line's centre (72, 64)
  // lifted by the character's height and moved down by `offset`, its
  // bottom half tile at a third of its opacity in a bush; the shadow
  // narrowed by the height (the rectangles of the shadow test) and moved
  // likewise.
  void ExpectSprite(const Form& form, std::int64_t offset, std::int32_t zoom) {
    const std::int64_t top = 48 - form.height + offset;
    for (std::int32_t y = 0; y < zoom * kScreenHeight; ++y) {
      for (std::int32_t x = 0; x < zoom * kScreenWidth; ++x) {
        const std::int64_t gx = x / zoom;
        const std::int64_t gy = y / zoom;
        const std::uint32_t got = ScreenPixel(x, y);
        std::uint32_t want = kBackground;
        int alpha = 255;
        if (gx >= 64 && gx < 80 && gy >= top && gy < top + 16) {
          want = SheetColour(2, 1, static_cast<std::int32_t>(gx - 64), static_cast<std::int32_t>(gy - top));
          if (form.inBush && gy - top >= 8) alpha = 85;
        } else if (form.shadow && form.height == 16 && gx >= 68 && gx < 76 && gy >= 50 + offset &&
                   gy < 62 + offset) {
          want = ShadowColour(2, 1, 0);
        }
        if (alpha == 255) {
          ASSERT_EQ(got, want) << "pixel (" << x << ", " << y << ")";
          continue;
        }
        for (const int shift : {16, 8, 0})
          ASSERT_NEAR(Channel(got, shift), Channel(want, shift) * alpha / 255, 1) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
};

TEST_F(CharacterSpriteOffsetTest, OffsetsFarBeyondTheScreenLightNothingAtEitherMagnification) {
  const Form forms[] = {
      {"standing", 0, false, false},
      {"risen over its shadow", 16, true, false},
      {"in a bush", 0, false, true},  // last: the bush stays
  };
  const std::int32_t offsets[] = {0, (1 << 30) + 100, INT32_MAX - 100, INT32_MAX, -(1 << 30) - 100, INT32_MIN};
  for (const Form& form : forms) {
    Take(form);
    for (const std::int32_t zoom : {1, 2}) {
      if (zoom == 2) {
        MagnifyTwice();
      } else {
        g_ScreenWidth = kScreenWidth;
        g_ScreenHeight = kScreenHeight;
        g_ScreenZoom = 1;
      }
      for (const std::int32_t offset : offsets) {
        SCOPED_TRACE(testing::Message() << form.name << ", zoom " << zoom << ", offset " << offset);
        g_SystemState.characterOffsetY = offset;
        ClearScreen();
        CharacterSprite sprite;
        DrawCharacterSprite(sprite, character);
        ExpectSprite(form, offset, zoom);
      }
    }
  }
}

// Zoomed about the top-left corner, the foot line's centre (72, 64) moves
// to about 72 x zoom / 100 each way and the cell grows (or turns over)
// with it: at either end of the int range the sprite and its shadow lie
// far beyond the screen.
TEST_F(CharacterSpriteOffsetTest, MapZoomsAtEitherEndOfTheRangeLightNothing) {
  Take({"risen over its shadow", 16, true, false});
  g_CurrentMap.zoom.centreX = 0;
  g_CurrentMap.zoom.centreY = 0;
  for (const std::int32_t zoom : {1, 2}) {
    if (zoom == 2) MagnifyTwice();
    for (const std::int32_t mapZoom : {INT32_MAX, INT32_MIN}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", map zoom " << mapZoom);
      g_CurrentMap.zoom.zoom = mapZoom;
      ClearScreen();
      CharacterSprite sprite;
      DrawCharacterSprite(sprite, character);
      ExpectScreen([](std::int32_t, std::int32_t) { return kBackground; }, zoom * kScreenWidth,
                   zoom * kScreenHeight);
    }
  }
}

}  // namespace
}  // namespace drawing_test
