#pragma once
// The sample game on a 320 x 240 screen, which the player shows magnified
// twice: only the files in which it differs from the sample game, to be
// laid over a copy of it. Its Game.dat names the smaller screen (the tiles
// stay 32 pixels), its sky and mist are as large as that screen, and its
// common events add a lantern picture in each corner of the screen when
// "Start" is taken.

#include <vector>

#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

std::vector<GameFile> SmallScreenFiles();

}  // namespace sample_game
