#pragma once
// A walking character on a started software screen for the sprite tests: a
// 48 x 64 sheet of 16-pixel cells (three patterns, four directions, four
// directions only) whose every pixel tells its cell and place, the
// character at tile (4, 3) facing left on pattern 2.

#include <cstdint>
#include <vector>

#include "game/scene/drawing/character_sprite.h"
#include "game/shell/files/game_ini.h"
#include "tests/game/scene/drawing/tile_drawing_world.h"

namespace drawing_test {

// Pixel (px, py) of the cell in column c and row r of the test sheet.
inline std::uint32_t SheetColour(std::int32_t c, std::int32_t r, std::int32_t px, std::int32_t py) {
  return static_cast<std::uint32_t>(0x800000 | (r * 3 + c) << 12 | (py * 16 + px));
}

// One 8-bit channel of a colour (shift 16 red, 8 green, 0 blue).
inline int Channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

class CharacterSpriteTest : public TileDrawingTest {
 protected:
  CharacterSpriteTest() : savedIni_(g_GameIni) {
    std::vector<std::uint32_t> pixels(48 * 64);
    for (std::int32_t y = 0; y < 64; ++y) {
      for (std::int32_t x = 0; x < 48; ++x) pixels[y * 48 + x] = SheetColour(x / 16, y / 16, x % 16, y % 16);
    }
    WritePixels("CharaChip/Walker.png", 48, 64, pixels);
    world.UseMap(20, 15);
    character.ChooseCharacterGraphicMode("CharaChip/Walker.png");
    character.x = 8;
    character.y = 6;
    character.drawnX = character.x * kTile * 2;
    character.drawnY = character.y * kTile * 2;
    character.direction = 4;
    character.pattern = 2;
    character.eightDirectionGraphic = 0;
  }
  ~CharacterSpriteTest() override { g_GameIni = savedIni_; }

  MapCharacter character;

 private:
  GameIniSettings savedIni_;
};

}  // namespace drawing_test
