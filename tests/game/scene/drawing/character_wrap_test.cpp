// Characters on a looping map: a sprite scrolled off one side comes back
// where the wrap rule puts it, compared pixel by pixel with its cell placed
// at the screen position worked out by hand from the rule: left of the
// screen, whole map widths are added; beyond the screen's width plus half
// of what the map is wider than the screen, one map width is taken off;
// vertically one map height is taken off below the map's height and added
// at or above the top.

#include <gtest/gtest.h>

#include "game/scene/current_map.h"
#include "game/scene/drawing/character_sprite.h"
#include "tests/game/scene/drawing/character_sprite_fixture.h"

namespace drawing_test {
namespace {

TEST_F(CharacterSpriteTest, ASpriteOnALoopingMapIsDrawnWhereTheWrapPutsIt) {
  struct Case {
    const char* name;
    std::int32_t mapWidth;  // tiles
    std::int32_t mapHeight;
    std::int32_t loopX;
    std::int32_t loopY;
    std::int32_t drawnX;  // quarter pixels
    std::int32_t drawnY;
    std::int32_t scrollX;
    std::int32_t scrollY;
    // The foot line's centre on the screen (the cell's bottom middle).
    std::int32_t footX;
    std::int32_t footY;
  };
  // Screen x = ceil((drawn x - scroll x) / 4) + 8, screen y likewise + 16.
  const Case cases[] = {
      {"no loop: left of the screen", 15, 12, 0, 0, 0, 192, 4 * 40, 0, -32, 64},
      {"left of the screen: one map width on", 15, 12, 1, 0, 0, 192, 4 * 40, 0, -32 + 240, 64},
      {"far left: whole map widths on", 15, 12, 1, 0, 0, 192, 4 * 508, 0, -500 + 3 * 240, 64},
      {"inside a small map's screen: stays", 15, 12, 1, 0, 4 * 292, 192, 0, 0, 300, 64},
      {"past the wide map's limit: one map width back", 25, 12, 1, 0, 4 * 387, 192, 0, 0, 395 - 400, 64},
      {"inside the wide map's limit: stays", 25, 12, 1, 0, 4 * 298, 192, 0, 0, 306, 64},
      // The limit is the screen's width plus half the map's excess (40):
      // a sprite just past the screen's edge stays there, half in view.
      {"past the screen's edge, inside the limit: stays", 25, 12, 1, 0, 4 * 317, 192, 0, 0, 325, 64},
      {"above the screen: one map height down", 20, 10, 0, 1, 256, 0, 0, 4 * 30, 72, -14 + 160},
      {"below the map's height: one map height up", 20, 10, 0, 1, 256, 4 * 154, 0, 0, 72, 170 - 160},
      {"at the top: one map height down", 20, 10, 0, 1, 256, -64, 0, 0, 72, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(c.mapWidth, c.mapHeight);
    g_CurrentMap.loopX = c.loopX;
    g_CurrentMap.loopY = c.loopY;
    g_CurrentMap.scrollX = c.scrollX;
    g_CurrentMap.scrollY = c.scrollY;
    character.drawnX = c.drawnX;
    character.drawnY = c.drawnY;
    ClearScreen();
    CharacterSprite sprite;
    DrawCharacterSprite(sprite, character);
    const std::int32_t left = c.footX - 8;
    const std::int32_t top = c.footY - 16;
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      if (x >= left && x < left + 16 && y >= top && y < top + 16) return SheetColour(2, 1, x - left, y - top);
      return kBackground;
    });
  }
}

}  // namespace
}  // namespace drawing_test
