#pragma once
// The hero's two companions: as soon as the player chooses "Start", a
// common event gives party members 1 and 2 their character sheets, and
// from then on they walk behind the hero, two steps apart.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "tools/sample_game/sample_game_files.h"

namespace sample_game {

inline constexpr char kFirstCompanionSheetFile[] = "CharaChip/Companion1.png";
inline constexpr char kSecondCompanionSheetFile[] = "CharaChip/Companion2.png";

// Normal variable 90: 0 until the companions have joined.
inline constexpr std::int32_t kCompanionsJoinedVariable = 2000090;

// The common event that makes them join, numbered `id`; it starts by itself
// once the title's event has ended, and only once.
CommonEventRecord CompanionsJoin(std::int32_t id);

// The two sheets, below the data folder.
std::vector<GameFile> CompanionFiles(const std::string& dataFolder);

}  // namespace sample_game
