#pragma once
// The drawing record of one map character: its sheet in the graphics cache,
// the cell of its direction and animation pattern, its shadow, and its
// drawing with its opacity and blend type, its flash and colour effect, the
// map zoom and a see-through lower half in a bush.

#include <cstdint>
#include <string>

#include "game/scene/map_character.h"

struct CharacterSprite {
  std::int32_t graphicSlot = -1;
  // 1-based (cell 0 of a slot is the whole image).
  std::int32_t cell = 0;
  std::int32_t shadowCell = 0;
  std::int32_t shadowSlot = -1;
  std::int32_t tileNumber = -1;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  // Half the width and the height of one cell of the shadow sheet.
  std::int32_t shadowOriginX = 0;
  std::int32_t shadowHeight = 0;
  std::string fileName;
  std::uint8_t loadFailed = 0;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t sheetMode = 0;
  std::int32_t columns = 6;
  std::int32_t shadowColumns = 0;
  std::uint8_t loaded = 0;
};

// Loads the character's sheet when its graphic changed (or `force`), its
// shadow when the sheet was loaded or the shadow number changed, and writes
// the cell size back into the character.
void RefreshCharacterGraphic(CharacterSprite& sprite, MapCharacter& character, bool force);
// The cell of the character's direction and pattern on the loaded sheet.
std::int32_t ChooseCharacterCell(const CharacterSprite& sprite, const MapCharacter& character);
// The cell of the shadow sheet for the character's direction and pattern
// (not yet held to the shadow sheet's cells).
std::int32_t ChooseShadowCell(const CharacterSprite& sprite, const MapCharacter& character);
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
// The screen rectangle (left, top, right, bottom, in data pixels before the
// screen zoom) of a shadow of half width `halfWidth` and height `height`
// under a foot line centred at (x, base) of a character `characterHeight`
// pixels above the ground: it narrows and shrinks as the character rises.
struct ShadowRect {
  std::int64_t left;
  std::int64_t top;
  std::int64_t right;
  std::int64_t bottom;
};
ShadowRect CharacterShadowRect(std::int64_t x, std::int64_t base, std::int64_t halfWidth, std::int64_t height,
                               std::int32_t characterHeight);
// Refreshes and draws the character into the current draw target.
void DrawCharacterSprite(CharacterSprite& sprite, MapCharacter& character);
