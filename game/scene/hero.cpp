/*
 * Creates the one hero with its numbered party slots and keeps the trail of step directions: a new
 * step goes in at the front, so a follower's index counts back from the newest step.
 */
#include "game/scene/hero.h"

#include <algorithm>

Hero g_Hero;

Hero::Hero() : partyMembers(kPartySlotCount) {
  id = kHeroCharacterId;
  partyLeader = 1;
  slideOnDiagonals = 1;
  for (std::size_t n = 0; n < partyMembers.size(); ++n) {
    partyMembers[n].id = kFirstPartyMemberId - static_cast<std::int32_t>(n);
    partyMembers[n].partyMember = 1;
    partyMembers[n].passThrough = 1;
  }
}

std::int32_t FollowerTrailIndex(std::int32_t spacing, std::int32_t member, std::size_t trailSize) {
  if (trailSize == 0) return -1;
  const std::int64_t index =
      static_cast<std::int64_t>(std::max(spacing, 1)) * (static_cast<std::int64_t>(member) + 1);
  // Spacing 3 and member 1 give 3 x 2 = 6; a trail of 5 entries limits that to 4, its oldest step.
  return static_cast<std::int32_t>(std::min<std::int64_t>(index, static_cast<std::int64_t>(trailSize) - 1));
}

void RecordTrailStep(MapCharacter& leader, std::int32_t stepDirection) {
  // Only the hero leads a party; while its members copy its steps at once
  // the trail stays as it is.
  if (&leader == &g_Hero && g_Hero.followersCopyAtOnce != 0) {
    g_Hero.lastCopiedStep = stepDirection;
  } else {
    leader.trail.insert(leader.trail.begin(), stepDirection);
    if (leader.trail.size() > kTrailLength + 1) leader.trail.resize(kTrailLength + 1);
  }
  leader.trailChanged = 1;
}
