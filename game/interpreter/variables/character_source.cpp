// Command 124's character fields: where a character stands, how it looks and
// whether it moves, and what a map event's active page says.

#include <cstdint>

#include "game/data/files/game_info.h"
#include "game/interpreter/variables/extended_value_sources.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"

namespace {

// The compatibility version from which an event without an active page has
// no trigger kind.
constexpr std::int16_t kNoPageTriggerVersion = 230;

// The C remainder (the sign of `value`), in 64 bits; 0 without a size (no
// map loaded).
std::int32_t Remainder(std::int64_t value, std::int64_t size) {
  return size <= 0 ? 0 : static_cast<std::int32_t>(value % size);
}

// A resolved character is the hero, a party member or one of the current
// map's events.
const MapEvent* AsMapEvent(const MapCharacter& character) {
  if (character.partyLeader != 0 || character.partyMember != 0) return nullptr;
  return static_cast<const MapEvent*>(&character);
}

bool IsOnScreen(const MapCharacter& character) {
  const std::int64_t tile = g_TileSize;
  const std::int64_t sx = Remainder(character.CharacterScreenX(true), GetMapWidth() * tile);
  const std::int64_t sy = Remainder(character.CharacterScreenY(true), GetMapHeight() * tile);
  const std::int64_t width = g_GameInfo.value(kGameValueScreenWidth);
  const std::int64_t height = g_GameInfo.value(kGameValueScreenHeight);
  return -tile < sx && sx < width + tile && -tile < sy && sy < height + 2 * tile;
}

// The page flag byte `index` of the active page, when it has all three.
std::int32_t PageFlag(const MapEvent& event, std::size_t index) {
  if (event.activePage < 0 || event.pageFlags.size() < 3) return 0;
  return event.pageFlags[index];
}

std::int32_t AnimationPattern(const MapCharacter& character) {
  const bool busy = character.IsCharacterBusy();
  switch (character.graphicMode) {
    case kNormalGraphic:
      return character.pattern;
    case kTileSheetGraphic:
      return busy ? character.pattern + 1 : 0;
    case kExtendedTileSheetGraphic:
      return character.pattern + (busy ? g_GameInfo.setting(kGameSettingWalkPatterns) : 0);
    default:
      return 0;
  }
}

std::int32_t MapEventField(const MapEvent& event, std::int32_t field) {
  switch (field) {
    case 12:
      return event.activePage + 1;
    case 13:
      if (event.activePage < 0 && g_GameInfo.value(kGameValueCompatibilityVersion) >= kNoPageTriggerVersion) {
        return -1;
      }
      return event.triggerKind;
    case 14:
      return PageFlag(event, 1);
    case 15:
      return PageFlag(event, 2);
    default:
      return 0;
  }
}

}  // namespace

std::int32_t CharacterSourceValue(EventInterpreter& interpreter, std::int32_t characterOperand,
                                  std::int32_t field) {
  MapCharacter* character = interpreter.ResolveCharacterTarget(characterOperand);
  if (character == nullptr) return -1;
  const MapEvent* event = AsMapEvent(*character);
  const std::int64_t width = GetMapWidth();
  const std::int64_t height = GetMapHeight();
  if ((field == 16 || field == 17) && event != nullptr && event->activePage < 0) return 0;
  switch (field) {
    case 0:
      return Remainder(character->x / 2 + width, width);
    case 1:
      return Remainder(character->y / 2 + height, height);
    case 2:
      return Remainder(character->x + 2 * width, 2 * width);
    case 3:
      return Remainder(character->y + 2 * height, 2 * height);
    case 4:
      return character->height;
    case 5:
      return character->direction;
    case 6:
      return character->CharacterScreenX(g_CurrentMap.loopX != 0);
    case 7:
      return character->CharacterScreenY(g_CurrentMap.loopY != 0);
    case 8:
      return character->pageFlags.empty() ? -1 : character->pageFlags[0];
    case 9:
      return character->GetCharacterTileTag();
    case 10:
      return character->id;
    case 11:
      return IsOnScreen(*character) ? 1 : 0;
    case 16:
      return AnimationPattern(*character);
    case 17:
      if (character->partyLeader != 0) return character->IsCharacterBusy() ? 1 : 0;
      return character->UpdateBetweenTilesFlag() ? 1 : 0;
    default:
      return event != nullptr ? MapEventField(*event, field) : 0;
  }
}
