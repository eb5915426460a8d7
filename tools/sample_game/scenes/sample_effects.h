#pragma once
// The sample game's screen effects: a sky panorama and a drifting mist fog
// (entries of the panorama-and-fog list), a dissolve rule for transitions
// (an entry of the transition list), and the commands the trapdoor and the
// stairs run around their transfers: going down dims the screen, brings in
// the mist and dissolves into the cellar; coming up flashes, lifts the tone
// and the mist, puts back the standard tiles (the glowing moss may have
// switched them) and fades plainly.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kSkyPanoramaFile[] = "Picture/Sky.png";
inline constexpr char kMistFogFile[] = "Fog/Mist.png";
inline constexpr char kDissolveRuleFile[] = "System/Dissolve.png";

// Entries of the system database's panorama-and-fog list and transition list.
inline constexpr std::int32_t kSkyPanorama = 1;
inline constexpr std::int32_t kMistFog = 2;
inline constexpr std::int32_t kDissolveTransition = 1;

// The sixth argument of the transfer command: bits 4-7 the transition kind.
inline constexpr std::int32_t kTransferWithTransition = 1 << 4;

// Opens a grate in the cellar's top wall: the cells hold no tile, so the
// sky panorama shows through.
void OpenSkyGrate(MapData& cellar);

// Commands run before the transfer down into the cellar, and back up.
CommandList GoingDownEffects();
CommandList GoingUpEffects();

// The sky and the mist (grey wisps, the rest black for the fog's alpha), as
// large as the game's screen; and the rule (a brightness ramp of rings from
// the centre), 640 x 480.
Canvas DrawSkyPanorama(int width, int height);
Canvas DrawMistFog(int width, int height);
Canvas DrawDissolveRule();

// The sky and the mist for a screen of that size.
std::vector<GameFile> ScreenSizedLayerFiles(const std::string& dataFolder, int width, int height);
// The sky and the mist for the sample game's 640 x 480 screen, and the rule.
std::vector<GameFile> EffectFiles(const std::string& dataFolder);

}  // namespace sample_game
