#pragma once
// The sample game's cut-scene: an invisible spot two tiles below the start,
// on the path south. Stepping on it dims the screen to a dusk tone, shows
// three sparks over one range of picture numbers in the middle of the
// screen, spreads them out with an ease-out (a quick move, then a slow one
// queued behind it), flashes them, and erases them after a delay before
// the tone returns.

#include <cstdint>
#include <vector>

#include "game/data/map/map_data.h"
#include "tools/sample_game/art/canvas.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kSparkPictureFile[] = "Picture/Spark.png";

MapEventData CutsceneSpot(std::int32_t id);

// A 32 x 32 four-pointed spark on a transparent ground.
Canvas DrawSparkPicture();

std::vector<GameFile> CutsceneFiles(const std::string& dataFolder);

}  // namespace sample_game
