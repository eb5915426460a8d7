/*
 * Chooses directions for steps and turns that depend on chance, on the present facing or on where
 * another character stands. Chasing and fleeing share the same path: measure the signed distance,
 * turn its signs into directions, then try a diagonal or one axis after the other. The game's
 * movement setting picks between eight and four ways, while turning left or right goes by the
 * character's graphic instead. Steps taken through a stepper passed in keep its touch test;
 * fleeing and stepping back are plain steps.
 */
#include "game/scene/routes/route_steps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/data/files/game_info.h"
#include "game/scene/character_facing.h"
#include "game/scene/characters/character_tables.h"
#include "game/scene/characters/step_directions.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/scene/routes/route_stepper.h"
#include "game/shell/state/game_random.h"

namespace {

constexpr std::int32_t kEightWays = 8;
constexpr std::int32_t kFourWays = 4;
// From this version on, stepping away with eight ways may take diagonals.
constexpr std::int32_t kDiagonalFleeVersion = 220;

// For a setting that is neither 8 nor 4, the random step, the step toward a position and the
// random facing do nothing, whereas StepAwayFromHero falls back to one axis at a time.
std::int32_t MoveWays() { return CharacterGameSetting(kGameSettingMoveDirections); }

std::uint32_t RandomDraw() { return GameRandom(kGameRandomDraw); }
bool RandomBit() { return (RandomDraw() & 1U) != 0; }

// The distance from a target to the character in half tiles (character
// minus target), the shorter way across the edge of a looping map.
struct Distance {
  std::int64_t dx;
  std::int64_t dy;
};

// The sign tells the side: a character at x 4 with its target at x 10 gets dx -6, so the target
// lies to the right. On a looping map the shorter way may reverse that.
Distance DistanceFrom(const MapCharacter& character, std::int32_t targetX, std::int32_t targetY) {
  return {ShorterDistanceAcross(static_cast<std::int64_t>(character.x) - targetX, GetMapWidth(),
                                g_CurrentMap.loopX != 0),
          ShorterDistanceAcross(static_cast<std::int64_t>(character.y) - targetY, GetMapHeight(),
                                g_CurrentMap.loopY != 0)};
}

// With four ways, the two axes one after the other: the one chosen first,
// and when its step did not start the other one, if there is a distance
// to cover on it.
void StepAlongAxes(const RouteStepper& stepper, bool horizontalFirst, std::int32_t horizontal,
                   std::int32_t vertical, const Distance& d) {
  if (horizontalFirst) {
    // The second axis is tried only when the first step returns false, so at most one step is
    // taken in a call.
    if (!stepper.Step(horizontal, true) && d.dy != 0) stepper.Step(vertical, true);
  } else {
    if (!stepper.Step(vertical, true) && d.dx != 0) stepper.Step(horizontal, true);
  }
}

// On equal distances a random bit makes one of the two count one more.
void BreakTie(std::int64_t& absX, std::int64_t& absY) {
  // Works on the caller's copies, so the real distances stay as they were. With 4 and 4, a set bit
  // gives 4 and 5, and the vertical axis goes first.
  if (absX != absY) return;
  if (RandomBit()) {
    ++absY;
  } else {
    ++absX;
  }
}

// The diagonal whose horizontal part is `right` and vertical part `down`.
std::int32_t Diagonal(bool right, bool down) {
  if (right) return down ? 3 : 9;
  return down ? 1 : 7;
}

// The table is indexed by the present facing, and a 0 entry means no turn. The range test comes
// first because it protects the lookup.
void FaceTurned(MapCharacter& character, const std::array<std::int16_t, 10>& next) {
  const std::int16_t direction = character.direction;
  if (direction < 0 || static_cast<std::size_t>(direction) >= next.size() || next[direction] == 0) return;
  character.Face(next[direction]);
}

// Clockwise on the screen: down, down-left, left, up-left, up, ...
constexpr std::array<std::int16_t, 10> kClockwiseEight{0, 4, 1, 2, 7, 0, 3, 8, 9, 6};
// Runs 2, 4, 8, 6 and back to 2; the diagonal entries are 0, which leaves such a facing alone.
constexpr std::array<std::int16_t, 10> kClockwiseFour{0, 0, 4, 0, 8, 0, 2, 0, 6, 0};
// Each anticlockwise table undoes its clockwise partner: 2 goes to 1 above, and 1 goes back to 2
// here. A change to one needs the same change in the other.
constexpr std::array<std::int16_t, 10> kAnticlockwiseEight{0, 2, 3, 6, 1, 0, 9, 4, 7, 8};
constexpr std::array<std::int16_t, 10> kAnticlockwiseFour{0, 0, 6, 0, 2, 0, 8, 0, 4, 0};

}  // namespace

void StepRandomDirection(const RouteStepper& stepper) {
  // The straight directions must stay in the first four places, because the four-way draw masks
  // with 3 and reaches only those.
  static constexpr std::array<std::int32_t, 8> kEight{2, 4, 6, 8, 1, 3, 7, 9};
  const std::int32_t ways = MoveWays();
  if (ways == kEightWays) {
    stepper.Step(kEight[RandomDraw() & 7U], false);
  } else if (ways == kFourWays) {
    stepper.Step(kEight[RandomDraw() & 3U], false);
  }
}

void StepTowardPosition(const RouteStepper& stepper, std::int32_t targetX, std::int32_t targetY) {
  MapCharacter& character = stepper.character();
  const Distance d = DistanceFrom(character, targetX, targetY);
  // Already on the target, so there is no direction to choose and no step is tried.
  if (d.dx == 0 && d.dy == 0) return;
  // A distance of 0 also yields a direction here, but the branches below never step along an axis
  // without distance.
  const std::int32_t horizontal = d.dx <= 0 ? 6 : 4;
  const std::int32_t vertical = d.dy <= 0 ? 2 : 8;
  const std::int32_t ways = MoveWays();
  if (ways == kEightWays) {
    character.chaseSlide = 1;
    if (d.dx != 0 && d.dy != 0) {
      stepper.Step(Diagonal(d.dx <= 0, d.dy <= 0), true);
    } else {
      stepper.Step(d.dx != 0 ? horizontal : vertical, true);
    }
  } else if (ways == kFourWays) {
    std::int64_t absX = std::llabs(d.dx);
    std::int64_t absY = std::llabs(d.dy);
    BreakTie(absX, absY);
    // The longer axis goes first: with dx -6 and dy 2 the character tries right, then up if that
    // is refused.
    StepAlongAxes(stepper, absY < absX, horizontal, vertical, d);
  }
}

void StepTowardHero(const RouteStepper& stepper) { StepTowardPosition(stepper, g_Hero.x, g_Hero.y); }

void StepAwayFromHero(MapCharacter& character) {
  const RouteStepper stepper(character);
  const Distance d = DistanceFrom(character, g_Hero.x, g_Hero.y);
  if (d.dx == 0 && d.dy == 0) return;
  // The signs are read the opposite way from StepTowardPosition, so each axis leads away from the
  // hero.
  const std::int32_t horizontal = d.dx <= 0 ? 4 : 6;
  const std::int32_t vertical = d.dy <= 0 ? 8 : 2;
  std::int64_t absX = std::llabs(d.dx);
  std::int64_t absY = std::llabs(d.dy);
  // Both conditions are needed for diagonals; eight ways with a lower version value flees along
  // the axes below.
  if (MoveWays() == kEightWays && g_GameInfo.value(kGameValueCompatibilityVersion) >= kDiagonalFleeVersion) {
    character.chaseSlide = 1;
    // A diagonal is taken while neither distance is more than three times the other: 6 and 2 still
    // flee diagonally, 7 and 2 go straight along the longer axis.
    if (d.dx == 0 || d.dy == 0) {
      stepper.Step(d.dx == 0 ? vertical : horizontal, true);
    } else if (absX * 3 >= absY && absY * 3 >= absX) {
      stepper.Step(Diagonal(d.dx > 0, d.dy > 0), true);
    } else {
      stepper.Step(absX > absY ? horizontal : vertical, true);
    }
    return;
  }
  BreakTie(absX, absY);
  StepAlongAxes(stepper, absX > absY, horizontal, vertical, d);
}

void StepForward(const RouteStepper& stepper) { stepper.Step(stepper.character().direction, false); }

void StepBackward(MapCharacter& character) {
  // Fixing the direction during the step keeps the facing. The former value is put back rather
  // than 0, so a character whose direction was already fixed stays that way.
  const std::uint8_t wasFixed = character.directionFixed;
  character.directionFixed = 1;
  character.Step(OppositeDirection(character.direction), false);
  character.directionFixed = wasFixed;
}

MapCharacter* RouteTargetCharacter(std::int32_t id) {
  if (id == kHeroCharacterId) return &g_Hero;
  if (id >= 0) return g_CurrentMap.FindMapEventById(id);
  if (id <= kFirstPartyMemberId) {
    // Counts down from the first member's ID: -5 gives -3 + 5 = 2, the member at index 2. The
    // 64-bit subtraction keeps the lowest 32-bit ID from overflowing.
    const std::int64_t member = static_cast<std::int64_t>(kFirstPartyMemberId) - id;
    if (member < static_cast<std::int64_t>(g_Hero.partyMembers.size())) {
      return &g_Hero.partyMembers[static_cast<std::size_t>(member)];
    }
    return nullptr;
  }
  return nullptr;
}

void TurnRight(MapCharacter& character) {
  FaceTurned(character, character.eightDirectionGraphic != 0 ? kClockwiseEight : kClockwiseFour);
}

void TurnLeft(MapCharacter& character) {
  FaceTurned(character, character.eightDirectionGraphic != 0 ? kAnticlockwiseEight : kAnticlockwiseFour);
}

void TurnLeftOrRight(MapCharacter& character) {
  if (RandomBit()) {
    TurnLeft(character);
  } else {
    TurnRight(character);
  }
}

void FaceRandomDirection(MapCharacter& character) {
  // As in StepRandomDirection, the four straight facings come first so that the mask of 3 picks
  // only among them.
  static constexpr std::array<std::int16_t, 8> kFacings{8, 6, 4, 2, 1, 3, 7, 9};
  const std::int32_t ways = MoveWays();
  if (ways == kEightWays) {
    character.Face(kFacings[RandomDraw() & 7U]);
  } else if (ways == kFourWays) {
    character.Face(kFacings[RandomDraw() & 3U]);
  }
}
