#pragma once
// Reading a save file back: the body of a save into a snapshot.

#include <cstddef>

#include "game/data/files/data_buffer.h"
#include "game/save/game_state.h"

// A stored title is compared by at most this many bytes (longer ones, of the
// save and of the game alike, are cut to it).
inline constexpr std::size_t kLongestComparedSaveTitle = 511;
// Bytes after the body (the closing marker counted) beyond which a save
// counts as damaged.
inline constexpr std::int32_t kMostBytesAfterSaveBody = 200;

// Gives `state` the fresh parts a load starts from, the variables sized
// for the game as it is now; the replay record is kept.
void ResetForLoad(GameState& state);

// Resets `state` and reads the state body at the position of `save` into
// it, the blocks in file order. Stops at the first block that fails, with
// `save` then marked damaged; false in that case.
bool ReadGameState(GameState& state, DataBuffer& save);
