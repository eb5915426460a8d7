#pragma once
// The drawing record of one map character: its sheet in the graphics cache,
// the cell of its direction and animation pattern, and its drawing with its
// opacity and blend type and the map zoom.

#include <cstdint>
#include <string>

#include "game/scene/map_character.h"

struct CharacterSprite {
  std::int32_t graphicSlot = -1;
  // 1-based (cell 0 of a slot is the whole image).
  std::int32_t cell = 0;
  std::int32_t tileNumber = -1;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::string fileName;
  std::uint8_t loadFailed = 0;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t sheetMode = 0;
  std::int32_t columns = 6;
  std::uint8_t loaded = 0;
};

// Loads the character's sheet when its graphic changed (or `force`), and
// writes the cell size back into the character.
void RefreshCharacterGraphic(CharacterSprite& sprite, MapCharacter& character, bool force);
// The cell of the character's direction and pattern on the loaded sheet.
std::int32_t ChooseCharacterCell(const CharacterSprite& sprite, const MapCharacter& character);
// The colour a flash and a colour effect add to the character this frame,
// each component -255..255 (negative darkens); none when neither runs.
struct EffectColour {
  bool active = false;
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};
EffectColour CharacterEffectColour(const MapCharacter& character);
// Whether a character standing at half-tile (x, y) is in a bush: on layer
// 2, 1 or 0 both tiles under the lower half of its footprint are bush tiles.
bool IsBushTileAt(std::int32_t x, std::int32_t y);
// Refreshes and draws the character into the current draw target.
void DrawCharacterSprite(CharacterSprite& sprite, MapCharacter& character);
