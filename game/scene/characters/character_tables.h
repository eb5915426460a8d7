#pragma once
// What the game data decides for every map character: its setting bytes,
// read safely (the characters built at program start may be made before
// the game information is).

#include <cstdint>

#include "game/data/files/game_info.h"

// Setting byte `index` of the game information; 0 while it has none.
std::int32_t CharacterGameSetting(GameInfoSetting index);
