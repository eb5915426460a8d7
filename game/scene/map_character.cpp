/*
 * Gives a character its graphic mode, taken from the file name, and the settings read from the
 * game data. The constructor starts from an empty name and then applies the display settings. Both
 * methods may be called again later and overwrite the fields they decide.
 */
#include "game/scene/map_character.h"

#include <string_view>
#include <utility>

#include "game/pictures/text/text_resources.h"
#include "game/scene/characters/character_tables.h"

std::uint8_t g_CharacterGraphicsDirty = 0;

namespace {

bool Contains(std::string_view text, std::string_view a, std::string_view b) {
  return text.find(a) != std::string_view::npos || text.find(b) != std::string_view::npos;
}

constexpr std::int32_t kEightDirections = 8;
constexpr std::int32_t kThreePatterns = 3;
constexpr std::int32_t kFivePatterns = 5;

}  // namespace

MapCharacter::MapCharacter()
    : eightDirectionGraphic(CharacterGameSetting(kGameSettingCharacterFlag) == kEightDirections) {
  ChooseCharacterGraphicMode("");
  ResetCharacterDisplaySettings();
}

void MapCharacter::ResetCharacterDisplaySettings() {
  twoRowCollision = CharacterGameSetting(kGameSettingCharacterDisplay) == 1 ? 1 : 0;
  stepSize = CharacterGameSetting(kGameSettingMoveUnit) == 1 ? 2 : 1;
  const std::int32_t patterns = CharacterGameSetting(kGameSettingWalkPatterns);
  // Both columns become the middle one, counted from 0: 1 of 3, or 2 of 5. Other counts leave the
  // two fields as they were.
  if (patterns == kThreePatterns) patternBase = restPattern = 1;
  if (patterns == kFivePatterns) patternBase = restPattern = 2;
}

void MapCharacter::ChooseCharacterGraphicMode(std::string name) {
  graphicFileName = std::move(name);
  // Views the member, because `name` has been moved from and no longer reliably holds the text.
  const std::string_view text = graphicFileName;
  graphicMode = kNormalGraphic;
  // "T.png" counts only where it starts a character: inside a double-byte
  // character its first byte would be the second half of another letter.
  // The characters are those of the game's text code.
  std::size_t tileSheet = text.find("T.png");
  if (tileSheet == std::string_view::npos) tileSheet = text.find("T.PNG");
  if (tileSheet != std::string_view::npos && CharByteKindAt(text, tileSheet) == kSingleByteChar)
    graphicMode = kTileSheetGraphic;
  // Later matches win, so a name that contains several of these markers takes the mode tested
  // last; they may stand anywhere in the name.
  if (Contains(text, "TX.png", "TX.PNG")) graphicMode = kExtendedTileSheetGraphic;
  if (Contains(text, "$.png", "$.PNG")) graphicMode = kSingleImageGraphic;
}
