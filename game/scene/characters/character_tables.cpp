// The seven-entry tables that a character's levels index: movement speeds
// from the game information, walking-animation intervals. Event data and
// move routes may set any level; every read holds it to the table.

#include "game/scene/characters/character_tables.h"

#include <algorithm>
#include <array>

#include "game/scene/map_character.h"

namespace {

constexpr std::int32_t kLevelCount = kSpeedLevelCount;
constexpr std::int32_t kFivePatterns = 5;

// Sixtieths per change of the walking column, for three walking patterns.
constexpr std::array<std::int32_t, kLevelCount> kThreePatternIntervals{0, 6, 10, 16, 24, 60, 84};

std::array<std::int32_t, kLevelCount> g_AnimationIntervals = kThreePatternIntervals;
bool g_WalkPatternTimingApplied = false;

}  // namespace

std::int32_t CharacterGameSetting(GameInfoSetting index) {
  if (g_GameInfo.settingBytes.size() <= index) return 0;
  return g_GameInfo.settingBytes[index];
}

std::int32_t SpeedLevel(std::int32_t level) { return std::clamp(level, 0, kLevelCount - 1); }

bool AutonomousMoveIsDue(const MapCharacter& character) {
  const std::int32_t level = SpeedLevel(character.moveFrequency);
  return level * level * 20 < character.stepCounter;
}

std::int32_t MoveSpeedValue(std::int32_t level, bool party) {
  const std::size_t index = static_cast<std::size_t>(1 + 2 * SpeedLevel(level) + (party ? 0 : 1));
  if (g_GameInfo.shortValues.size() <= index) return 0;
  return g_GameInfo.shortValues[index];
}

std::int32_t AnimationInterval(std::int32_t level) {
  return g_AnimationIntervals[static_cast<std::size_t>(SpeedLevel(level))];
}

// With five walking patterns a cycle has more columns to show, so each is
// shown for a shorter time.
void ApplyWalkPatternTiming() {
  if (g_WalkPatternTimingApplied) return;
  g_WalkPatternTimingApplied = true;
  if (CharacterGameSetting(kGameSettingWalkPatterns) != kFivePatterns) return;
  for (std::size_t level = 1; level <= 4; ++level) g_AnimationIntervals[level] /= 2;
  g_AnimationIntervals[5] = g_AnimationIntervals[5] * 2 / 3;
  g_AnimationIntervals[6] = g_AnimationIntervals[6] * 3 / 4;
}

void ResetAnimationIntervals() {
  g_AnimationIntervals = kThreePatternIntervals;
  g_WalkPatternTimingApplied = false;
}
