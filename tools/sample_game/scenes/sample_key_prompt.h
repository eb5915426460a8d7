#pragma once
// A sign on the meadow that asks for keys: read with the confirm key, it
// asks for a letter or number key and says which key code came, then for an
// arrow key and says which direction came, then opens a text input that
// starts with a word and shows the word accepted.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// Where the sign stands, in tiles: beside the path south of the start, east
// of it.
inline constexpr std::int32_t kKeyPromptX = 21;
inline constexpr std::int32_t kKeyPromptY = 19;
// The normal variables that receive the key code and the direction.
inline constexpr std::int32_t kPromptKeyVariable = 2000040;
inline constexpr std::int32_t kPromptDirectionVariable = 2000041;
// The string variable that receives the typed word.
inline constexpr std::int32_t kPromptWordVariable = 3000004;

// `id` is the event's number on its map.
MapEventData KeyPromptSign(std::int32_t id);

}  // namespace sample_game
