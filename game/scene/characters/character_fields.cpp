/*
 * Finds a character by event or party number and reads or writes its fields as plain integers. The
 * finders may return null while the field functions take references, so a caller has to check in
 * between. Tile coordinates are converted to and from half tiles on the way. Writing a position
 * leaves the drawn one behind, and UpdateCharacterMotion then walks the character there.
 */
#include "game/scene/characters/character_fields.h"

#include <algorithm>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"

namespace {

// Positions are kept in half tiles; a tile counts 2. Values outside the
// map wrap as 32-bit numbers instead of overflowing.
std::int32_t TilesToHalfTiles(std::int32_t tiles) {
  // Doubling in 64 bits keeps the product exact before it is cut: 1073741824 tiles become
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(tiles) * 2);
}

// Directions are 1-9; a four-direction character faces only 2, 4, 6 and 8,
// and nobody faces 5 (the middle of the keypad).
std::int16_t StoredDirection(const MapCharacter& character, std::int32_t value) {
  // With four directions, 0 is raised to 1 and, being odd, ends as 2; with eight it stays 1. 12 is
  // lowered to 9 and likewise becomes 2 or stays 9.
  const std::int32_t direction = std::clamp(value, 1, 9);
  if (!character.eightDirectionGraphic && direction % 2 == 1) return 2;
  if (direction == 5) return 2;
  return static_cast<std::int16_t>(direction);
}

}  // namespace

MapCharacter* FindEventFieldCharacter(std::int32_t eventId) { return g_CurrentMap.FindMapEventById(eventId); }

MapCharacter* FindPartyFieldCharacter(std::int32_t member) {
  if (member == 0) return &g_Hero;
  // The list leaves out the hero, so member 1 is entry 0 and a number equal to the size is still
  // valid.
  if (member < 0 || static_cast<std::size_t>(member) > g_Hero.partyMembers.size()) return nullptr;
  return &g_Hero.partyMembers[member - 1];
}

std::int32_t ReadCharacterField(const MapCharacter& character, CharacterField field) {
  switch (field) {
    case CharacterField::X:
      // The half tile is dropped: 7 reads as 3, and writing 3 back stores 6. The precise fields
      // keep it.
      return character.x / 2;
    case CharacterField::Y:
      return character.y / 2;
    case CharacterField::PreciseX:
      return character.x;
    case CharacterField::PreciseY:
      return character.y;
    case CharacterField::Height:
      return character.height;
    case CharacterField::ShadowNumber:
      return character.pageFlags.empty() ? 0 : character.pageFlags[0];
    case CharacterField::Direction:
      return character.direction;
    default:
      return 0;
  }
}

void WriteCharacterField(MapCharacter& character, CharacterField field, std::int32_t value) {
  switch (field) {
    case CharacterField::X:
      character.x = TilesToHalfTiles(value);
      break;
    case CharacterField::Y:
      character.y = TilesToHalfTiles(value);
      break;
    case CharacterField::PreciseX:
      character.x = value;
      break;
    case CharacterField::PreciseY:
      character.y = value;
      break;
    case CharacterField::Height:
      character.height = value;
      break;
    case CharacterField::ShadowNumber:
      // Reading takes an empty list as 0 without growing it; the first write makes the entry.
      if (character.pageFlags.empty()) character.pageFlags.resize(1);
      // Only the low byte is kept, so 300 is stored as 44.
      character.pageFlags[0] = static_cast<std::uint8_t>(value);
      break;
    case CharacterField::Direction:
      character.direction = StoredDirection(character, value);
      break;
    default:
      break;
  }
}
