#include "game/scene/party/party_followers.h"

#include <cstdint>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// Shadow settings of a member: this takes the hero's, anything lower shows
// none.
constexpr std::int32_t kHeroShadowSetting = -1;
constexpr std::uint8_t kNoShadow = 255;

std::uint8_t MemberShadow(std::size_t member) {
  const std::vector<std::int32_t>& settings = g_SystemState.partyShadowNumbers;
  // A party that a load made larger than the settings list takes the
  // hero's shadow for the members beyond it.
  const std::int32_t setting = member < settings.size() ? settings[member] : kHeroShadowSetting;
  if (setting == kHeroShadowSetting) return static_cast<std::uint8_t>(g_SystemState.heroShadowNumber);
  if (setting < kHeroShadowSetting) return kNoShadow;
  return static_cast<std::uint8_t>(setting);
}

// The step member `member` repeats this frame; 0 (no step) while the trail
// is too short to hold it.
std::int32_t StepToRepeat(std::size_t member) {
  if (g_Hero.followersCopyAtOnce != 0) return g_Hero.lastCopiedStep;
  const std::int32_t index = FollowerTrailIndex(g_SystemState.followerDistance,
                                                static_cast<std::int32_t>(member), g_Hero.trail.size());
  return index < 0 ? 0 : g_Hero.trail[static_cast<std::size_t>(index)];
}

// A member standing on a tile beyond the edge of a looping map comes back in
// on the other side.
void WrapOnLoopingMap(MapCharacter& member) {
  const std::int64_t unit = static_cast<std::int64_t>(g_TileSize) * 2;
  if (member.drawnX != member.x * unit || member.drawnY != member.y * unit) return;
  const std::int64_t columns = static_cast<std::int64_t>(GetMapWidth()) * 2;
  const std::int64_t rows = static_cast<std::int64_t>(GetMapHeight()) * 2;
  if (g_CurrentMap.loopX != 0 && columns > 0 && (member.x < 0 || member.x >= columns)) {
    member.x = static_cast<std::int32_t>(((member.x % columns) + columns) % columns);
    member.drawnX = static_cast<std::int32_t>(member.x * unit);
  }
  if (g_CurrentMap.loopY != 0 && rows > 0 && (member.y < 0 || member.y >= rows)) {
    member.y = static_cast<std::int32_t>(((member.y % rows) + rows) % rows);
    member.drawnY = static_cast<std::int32_t>(member.y * unit);
  }
}

}  // namespace

void UpdatePartyFollowers() {
  const bool follow = g_SystemState.partyFlag != 0;
  for (std::size_t n = 0; n < g_Hero.partyMembers.size(); ++n) {
    MapCharacter& member = g_Hero.partyMembers[n];
    if (follow) member.moveSpeed = g_Hero.moveSpeed;
    if (member.pageFlags.empty()) member.pageFlags.resize(1);
    member.pageFlags[0] = MemberShadow(n);
    // Directions other than the eight (0 among them) move nothing.
    if (follow && g_Hero.trailChanged != 0) member.Step(StepToRepeat(n), true);
    member.UpdateCharacterMotion();
    WrapOnLoopingMap(member);
  }
  if (g_Hero.trailChanged != 0 && g_Hero.followersCopyAtOnce == 0 && !g_Hero.trail.empty())
    g_Hero.trail.pop_back();
  g_Hero.trailChanged = 0;
}

void GatherPartyOnHero() {
  for (MapCharacter& member : g_Hero.partyMembers) {
    member.x = g_Hero.x;
    member.y = g_Hero.y;
    member.drawnX = g_Hero.drawnX;
    member.drawnY = g_Hero.drawnY;
  }
  g_Hero.trail.assign(kTrailLength, 0);
}
