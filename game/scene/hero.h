#pragma once
// The hero: the character the player moves, leading the party members who
// follow it.

#include <cstddef>
#include <vector>

#include "game/scene/map_character.h"

// The party always has this many member slots.
inline constexpr std::size_t kPartySlotCount = 5;

struct Hero : MapCharacter {
  // The hero as the party leader, with every party slot holding a member.
  Hero();

  // Party member n (1 to kPartySlotCount) is entry n - 1.
  std::vector<MapCharacter> partyMembers;
};

extern Hero g_Hero;
