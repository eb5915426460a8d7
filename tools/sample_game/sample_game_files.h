#pragma once
// Every file of the sample game, by its path below the game's folder: the
// data files written through the test kit's writers, and the pictures and
// sounds the generator draws and synthesises. There is no Game.ini: the
// player writes one at its first clean shutdown.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/commands/event_command.h"

namespace sample_game {

// The data folder below the game's folder.
inline constexpr char kDataFolder[] = "Data/";

struct GameFile {
  std::string path;  // relative, with "/"
  std::vector<std::uint8_t> bytes;
};

std::vector<GameFile> SampleGameFiles();
// Data/BasicData/Game.dat holding `info`.
GameFile GameDatFile(const GameInfo& info);
// The common events, with `startExtras` run after the field's pictures when
// "Start" is taken.
GameFile CommonEventGameFile(const CommandList& startExtras);

}  // namespace sample_game
