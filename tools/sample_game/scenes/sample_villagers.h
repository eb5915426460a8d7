#pragma once
// The villagers of the meadow, just above where a new game starts: one
// talks through two messages and says something else once met (its second
// page), the other asks a question with a choice window (cancel allowed)
// and answers by the choice. Beside them a chest opens at a touch.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// Choices: bits 0-3 the count, bits 4-7 the cancel choice plus 2; the
// chosen line n reaches its case label as n + 2.
inline constexpr std::int32_t kTwoChoicesCancelSecond = 0x32;
inline constexpr std::int32_t kFirstChoiceCase = 2;
inline constexpr std::int32_t kSecondChoiceCase = 3;

// Set to 1 by the first talk with the talking villager; its second page
// holds from then on.
inline constexpr std::int32_t kVillagerMetVariable = 2000001;

// `id` is the event's number on its map.
MapEventData TalkingVillager(std::int32_t id);
MapEventData AskingVillager(std::int32_t id);
// A chest beside the path, three tiles left of the start, that opens when
// the hero walks into it (a touch trigger).
MapEventData Chest(std::int32_t id);

}  // namespace sample_game
