#pragma once
// The hero: the character the player moves, leading the party members who
// follow it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/scene/map_character.h"

// The party always has this many member slots.
inline constexpr std::size_t kPartySlotCount = 5;
// The hero's trail holds this many steps for the followers, and one more
// while the newest waits to be used.
inline constexpr std::size_t kTrailLength = 100;

struct Hero : MapCharacter {
  // The hero as the party leader (sliding along walls on diagonals), with
  // every party slot holding a member that passes through everything.
  Hero();

  // The tile position changed during this frame's input; cleared when the
  // touch triggers under the hero are tested.
  std::uint8_t stepped = 0;
  // The party members repeat the hero's last step at once instead of
  // walking its trail (the party-member command sets and clears it), and
  // the step they repeat.
  std::uint8_t followersCopyAtOnce = 0;
  std::int32_t lastCopiedStep = 0;
  // Party member n (1 to kPartySlotCount) is entry n - 1.
  std::vector<MapCharacter> partyMembers;
};

extern Hero g_Hero;

// The trail entry that party member `member` (from 0) repeats, `spacing`
// steps per member behind the hero: spacing x (member + 1), at least one
// step, and never beyond the trail's last entry (the spacing is a game
// setting that nothing limits); -1 for an empty trail.
std::int32_t FollowerTrailIndex(std::int32_t spacing, std::int32_t member, std::size_t trailSize);

// Places the hero at (x, y), in tiles (`halfTiles` 0) or half tiles (1),
// and centres the view on it.
void PlaceHeroAt(Hero& hero, std::int32_t x, std::int32_t y, std::int32_t halfTiles);

// The hero's frame: a step by the direction keys while it stands and no
// event, route, window or transition holds it; its motion and the party's;
// the view following it once it passes the screen's centre line; the wrap
// around a looping map; its own and its forced move route; the touch
// triggers under it once it stands; and the confirm key's check of the
// events under and in front of it. Returns whether the confirm key started
// an event in front of the hero.
bool UpdateHero();
