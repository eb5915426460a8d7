/*
 * Gives the hook table a callable entry for each hook before a room fills in its part. Reads
 * answer with -1, false, null, 0 or a fixed text, and writes do nothing, so callers need no null
 * test on the function pointers.
 */
#include "game/data/variables/live_game_hooks.h"

#include "game/data/text/text_escapes.h"

namespace {

// The ground alone: no map is loaded, no character exists, nothing plays.
std::int32_t NoMap() { return -1; }
// Leaves the value untouched, so a caller must check the result before using it.
bool NoCharacterToRead(VariableIdRange, CharacterFieldAddress, std::int32_t*) { return false; }
bool NoCharacterToWrite(VariableIdRange, CharacterFieldAddress, std::int32_t) { return false; }
// GetStringVar turns this null into kNoStringValue.
const std::string* NoCharacterGraphic(VariableIdRange, std::int32_t) { return nullptr; }
bool NoCharacterToChoose(VariableIdRange, std::int32_t, std::string, bool) { return false; }
bool NoHeroBetweenTiles() { return false; }
std::int32_t NoScroll(bool) { return 0; }
void NoScrollToWrite(bool, std::int32_t) {}

void NoSoundToFade(bool, std::int32_t, std::int32_t) {}
std::int32_t NoFrequency(bool) { return 0; }
void NoSoundToRetune(bool, std::int32_t) {}
void NoSoundToFadeToMaster(bool, std::int32_t) {}

void NoFontCache() {}
std::string NoPicture(std::int32_t) { return kPictureNotFoundText; }

}  // namespace

// Constant initialisation puts these entries in place before any dynamic initialiser runs, so a
// room that overwrites its part from one can't have it reset afterwards, whatever order they run
// in.
constinit LiveGameHooks g_LiveGameHooks{
    .scene =
        {
            .currentMapId = &NoMap,
            .readCharacterField = &NoCharacterToRead,
            .writeCharacterField = &NoCharacterToWrite,
            .characterGraphic = &NoCharacterGraphic,
            .chooseCharacterGraphic = &NoCharacterToChoose,
            .updateHeroBetweenTiles = &NoHeroBetweenTiles,
            .readMapScroll = &NoScroll,
            .writeMapScroll = &NoScrollToWrite,
        },
    .sound =
        {
            .fadeCurrentVolume = &NoSoundToFade,
            .readFrequency = &NoFrequency,
            .writeFrequency = &NoSoundToRetune,
            .fadeToMasterVolume = &NoSoundToFadeToMaster,
        },
    .pictures =
        {
            .resetFontCache = &NoFontCache,
            .pictureText = &NoPicture,
        },
};
