#pragma once
// The walking character of character_sprite_fixture.h with shadows on:
// two shadow sheets named by the system database's shadow type, every cell
// of one colour, and the character on shadow number 0.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "tests/game/scene/drawing/character_sprite_fixture.h"

namespace drawing_test {

inline constexpr std::int32_t kShadowType = 9;

// Every pixel of the shadow cell in column c and row r.
inline std::uint32_t ShadowColour(std::int32_t c, std::int32_t r, std::int32_t sheet) {
  return static_cast<std::uint32_t>(0x300000 | sheet << 12 | r << 4 | c);
}

class CharacterWithShadowTest : public CharacterSpriteTest {
 protected:
  CharacterWithShadowTest() {
    g_GameInfo.settingBytes[kGameSettingSpriteDrawing] = 1;
    g_SystemDatabase.types.resize(kShadowType + 1);
    g_SystemDatabase.typeInfos.resize(kShadowType + 1);
    g_SystemDatabase.types[kShadowType].itemCodes = {2000};
    g_SystemDatabase.types[kShadowType].data.clear();
    AddShadowSheet("Shadow0.png");
    AddShadowSheet("Shadow1.png");
    character.pageFlags[0] = 0;
  }

  // A 3 x 4 sheet of 16-pixel cells, each of one colour, as the next entry
  // of the shadow type.
  void AddShadowSheet(const std::string& name) {
    DatabaseType& type = g_SystemDatabase.types[kShadowType];
    const std::int32_t sheet = static_cast<std::int32_t>(type.data.size());
    std::vector<std::uint32_t> pixels(48 * 64);
    for (std::int32_t y = 0; y < 64; ++y)
      for (std::int32_t x = 0; x < 48; ++x) pixels[y * 48 + x] = ShadowColour(x / 16, y / 16, sheet);
    WritePixels("CharaChip/" + name, 48, 64, pixels);
    type.data.emplace_back();
    type.data.back().strings = {"CharaChip/" + name};
  }
};

}  // namespace drawing_test
