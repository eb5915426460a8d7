#pragma once
// Reading a save file back: the body of a save into a snapshot or into the
// running game.

#include <cstddef>
#include <string>

#include "game/data/files/data_buffer.h"
#include "game/save/game_state.h"

// A stored title is compared by at most this many bytes (longer ones, of the
// save and of the game alike, are cut to it).
inline constexpr std::size_t kLongestComparedSaveTitle = 511;
// Bytes after the body (the closing marker counted) beyond which a save
// counts as damaged.
inline constexpr std::int32_t kMostBytesAfterSaveBody = 200;

// Sets the damaged save at `path` aside under a new name and tells the
// player; `detail` is the report's second line.
void SetAsideBrokenSave(const std::string& path, const std::string& detail);

// Gives `state` the fresh parts a load starts from, the variables sized
// for the game as it is now; the replay record is kept.
void ResetForLoad(GameState& state);

// The objects the blocks of a state body are read into: a snapshot's own,
// or the running game's.
struct StateParts {
  CurrentMap& map;
  SystemState& system;
  VariableStore& variables;
  Hero& hero;
  PictureList& pictures;
  Database& variableDatabase;
};

// Reads the blocks of the state body before the replay block into `parts`,
// in file order; the variable store is linked to the system state once both
// are read. `live`: the parts are the running game's, and the map, the
// random state and the pictures' images are restored too. False at the first block that fails.
bool ReadStateBlocks(const StateParts& parts, bool live, DataBuffer& save);

// Resets `state` and reads the state body at the position of `save` into
// it, the blocks in file order. Stops at the first block that fails, with
// `save` then marked damaged; false in that case.
bool ReadGameState(GameState& state, DataBuffer& save);
