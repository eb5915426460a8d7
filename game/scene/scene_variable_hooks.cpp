// The map scene's part of the variable address space: the current map's
// number and scroll, the fields and graphics of its events and of the party,
// and the hero's place between tiles. Put in place while the program
// starts, before any variable is read: every program that links game_scene
// keeps this file (see its CMakeLists.txt).

#include <string>
#include <utility>

#include "game/data/variables/live_game_hooks.h"
#include "game/scene/characters/character_fields.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll_variables.h"
#include "game/scene/map_character.h"

namespace {

std::int32_t CurrentMapId() { return g_CurrentMap.mapId; }

MapCharacter* CharacterOf(VariableIdRange range, std::int32_t character) {
  return range == VariableIdRange::PartyField ? FindPartyFieldCharacter(character)
                                              : FindEventFieldCharacter(character);
}

bool ReadField(VariableIdRange range, CharacterFieldAddress address, std::int32_t* value) {
  const MapCharacter* character = CharacterOf(range, address.character);
  if (character == nullptr) return false;
  *value = ReadCharacterField(*character, address.field);
  return true;
}

bool WriteField(VariableIdRange range, CharacterFieldAddress address, std::int32_t value) {
  MapCharacter* character = CharacterOf(range, address.character);
  if (character == nullptr) return false;
  WriteCharacterField(*character, address.field, value);
  return true;
}

const std::string* CharacterGraphic(VariableIdRange range, std::int32_t character) {
  const MapCharacter* found = CharacterOf(range, character);
  return found != nullptr ? &found->graphicFileName : nullptr;
}

bool ChooseCharacterGraphic(VariableIdRange range, std::int32_t character, std::string name, bool reloadAll) {
  MapCharacter* found = CharacterOf(range, character);
  if (found == nullptr) return false;
  found->ChooseCharacterGraphicMode(std::move(name));
  if (reloadAll) g_CharacterGraphicsDirty = 1;
  return true;
}

bool UpdateHeroBetweenTiles() { return g_Hero.UpdateBetweenTilesFlag(); }

int InstallSceneVariableHooks() {
  g_LiveGameHooks.scene = SceneVariableHooks{
      .currentMapId = &CurrentMapId,
      .readCharacterField = &ReadField,
      .writeCharacterField = &WriteField,
      .characterGraphic = &CharacterGraphic,
      .chooseCharacterGraphic = &ChooseCharacterGraphic,
      .updateHeroBetweenTiles = &UpdateHeroBetweenTiles,
      .readMapScroll = &ReadMapScrollPixels,
      .writeMapScroll = &WriteMapScrollPixels,
  };
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallSceneVariableHooks();

}  // namespace

// Named by game_scene's link options so that the linker keeps this file in
// every program that links the room, and with it the hooks above.
extern "C" const int Game_SceneVariableHooksAnchor = 0;
