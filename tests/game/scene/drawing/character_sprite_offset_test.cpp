// Character sprites moved by the characters' y offset (system variable
// 49), which may name a place the whole int range beyond the screen, drawn
// unmagnified and magnified twice: standing, risen over its shadow and in
// a bush, every pixel of the screen against the sprite's place worked out
// in 64 bits. Also map zooms at either end of the int range: about the
// screen's corner they fling the sprite and its shadow far off the screen,
// about the foot of the cell they spread its edge rows and the shadow over
// it, each pixel against the sprite's place worked out in 128 bits.

#include <gtest/gtest.h>

#include <algorithm>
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

using Wide = __int128;

// One axis of a stretched rectangle, from its first corner to its second.
struct Span {
  Wide from;
  Wide to;

  // The pixels from the nearer to the farther corner, the farther excluded.
  bool Covers(Wide p) const { return std::min(from, to) <= p && p < std::max(from, to); }
  // The source pixel of `size` that a nearest-point stretch shows at p,
  // counted from the far end when the corners are swapped.
  std::int32_t Source(Wide p, std::int32_t size) const {
    const Wide near = std::min(from, to);
    const auto i = static_cast<std::int32_t>((p - near) * size / (std::max(from, to) - near));
    return from <= to ? i : size - 1 - i;
  }
};

// The risen character under the map zoom `zoom` about (cx, cy), magnified
// z times: the foot line centre (72, 64), the cell's bottom edge 16 pixels
// above it, each moved by v + (v - centre) x (zoom - 100) / 100; the cell's
// half width 8 and height 16 and the shadow's alike times zoom / 100; the
// shadow inset by min(2, half its half width) at top and bottom and by
// min(4, 4/5 of it) at the sides, drawn first, the cell over it.
std::uint32_t ZoomedRisenSprite(std::int32_t x, std::int32_t y, Wide zoom, Wide cx, Wide cy, Wide z) {
  const auto moved = [&](Wide v, Wide centre) { return v + (v - centre) * (zoom - 100) / 100; };
  const Wide footX = moved(72, cx);
  const Wide cellBottom = moved(48, cy);
  const Wide base = moved(64, cy);
  const Wide half = 8 * zoom / 100;
  const Wide height = 16 * zoom / 100;
  const Span cellX{(footX - half) * z, (footX + half) * z};
  const Span cellY{(cellBottom - height) * z, cellBottom * z};
  if (cellX.Covers(x) && cellY.Covers(y)) return SheetColour(2, 1, cellX.Source(x, 16), cellY.Source(y, 16));
  const Wide a = std::min<Wide>(2, half / 2);
  const Wide b = std::min<Wide>(4, half * 4 / 5);
  const Span shadowX{(footX - half + b) * z, (footX + half - b) * z};
  const Span shadowY{(base - height + a) * z, (base - a) * z};
  if (shadowX.Covers(x) && shadowY.Covers(y)) return ShadowColour(2, 1, 0);
  return kBackground;
}

// Zoomed about the top-left corner, the foot line's centre (72, 64) moves
// to about 72 x zoom / 100 each way and the cell grows (or turns over)
// with it: at either end of the int range the sprite and its shadow lie
// far beyond the screen. Zoomed about the middle of the cell's bottom edge
// that edge stays, and the cell and the shadow grow over the whole screen
// or turn over below it: the screen shows the cell's bottom row split at
// its middle, over the shadow or alone.
TEST_F(CharacterSpriteOffsetTest, MapZoomsAtEitherEndOfTheRangeFlingTheSpriteOffOrSpreadItsEdge) {
  Take({"risen over its shadow", 16, true, false});
  struct Centre {
    std::int32_t x;
    std::int32_t y;
  };
  for (const std::int32_t zoom : {1, 2}) {
    if (zoom == 2) MagnifyTwice();
    for (const Centre centre : {Centre{0, 0}, Centre{72, 48}}) {
      for (const std::int32_t mapZoom : {INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", map zoom " << mapZoom << " about (" << centre.x
                                        << ", " << centre.y << ")");
        g_CurrentMap.zoom.zoom = mapZoom;
        g_CurrentMap.zoom.centreX = centre.x;
        g_CurrentMap.zoom.centreY = centre.y;
        ClearScreen();
        CharacterSprite sprite;
        DrawCharacterSprite(sprite, character);
        ExpectScreen(
            [&](std::int32_t x, std::int32_t y) {
              return ZoomedRisenSprite(x, y, mapZoom, centre.x, centre.y, zoom);
            },
            zoom * kScreenWidth, zoom * kScreenHeight);
      }
    }
  }
}

}  // namespace
}  // namespace drawing_test
