#pragma once
// What the variable address space asks of the running game above the ground.
//
// Most variable IDs name stores of the ground (the variable store, the
// databases, the system state), but a few reach the rooms that stand on it:
// the fields of the current map's events and of the party, the map's number
// and scroll, the current BGM and BGS, the font cache, and the pictures that
// text escapes name. The map scene, the sound and the pictures each fill in
// their part of this table while the program starts (a static initialiser
// that the room's link options keep in every program linking it), so tests
// and the player read the same values. Until a room has filled in its part,
// the ground's own entries answer as if the room had nothing to give: no
// map, no characters, no sound, no pictures.

#include <cstdint>
#include <string>

#include "game/data/variables/variable_id.h"

// The map scene's part. A character is named as variable IDs name it: with
// `range` EventField, map event `character` of the current map; with
// PartyField, party member `character` (0 the hero).
struct SceneVariableHooks {
  // The current map's number; -1 when none is loaded.
  std::int32_t (*currentMapId)();
  // An integer field of a character (0 for the fields that hold none).
  // False, and nothing read or written, when the character does not exist.
  bool (*readCharacterField)(VariableIdRange range, CharacterFieldAddress address, std::int32_t* value);
  bool (*writeCharacterField)(VariableIdRange range, CharacterFieldAddress address, std::int32_t value);
  // The graphic file a character shows; null when it does not exist.
  const std::string* (*characterGraphic)(VariableIdRange range, std::int32_t character);
  // Makes a character show `name`; with `reloadAll` every character's
  // graphic is reloaded in the next frame. False when it does not exist.
  bool (*chooseCharacterGraphic)(VariableIdRange range, std::int32_t character, std::string name,
                                 bool reloadAll);
  // Whether the hero stands between tiles, worked out afresh.
  bool (*updateHeroBetweenTiles)();
  // The map scroll in pixels, horizontal or vertical (system variables 104
  // and 105); a write moves the live map's view.
  std::int32_t (*readMapScroll)(bool vertical);
  void (*writeMapScroll)(bool vertical, std::int32_t value);
};

// The sound's part: the current BGM (`bgs` false) or BGS.
struct SoundVariableHooks {
  // Starts a short fade of the playing sound's volume to `value` percent of
  // `masterVolume` percent, and keeps `value` as its entry volume.
  void (*fadeCurrentVolume)(bool bgs, std::int32_t value, std::int32_t masterVolume);
  // The playing sound's frequency in percent of its own; a write retunes it.
  std::int32_t (*readFrequency)(bool bgs);
  void (*writeFrequency)(bool bgs, std::int32_t value);
  // Fades the playing sound to `masterVolume` percent of its entry volume.
  void (*fadeToMasterVolume)(bool bgs, std::int32_t masterVolume);
};

// The pictures' part.
struct PictureVariableHooks {
  // Drops the fonts made so far (the font thickness changed).
  void (*resetFontCache)();
  // What "\pic[n]" becomes (GetPictureText).
  std::string (*pictureText)(std::int32_t number);
};

struct LiveGameHooks {
  SceneVariableHooks scene;
  SoundVariableHooks sound;
  PictureVariableHooks pictures;
};

extern LiveGameHooks g_LiveGameHooks;
