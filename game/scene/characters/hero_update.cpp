// The hero's frame: the direction keys step the hero, its drawn position
// walks, the party follows, the view follows it and wraps with it around a
// looping map, its routes run, and standing on, bumping into or checking an
// event asks for the event to start.

#include <cstdint>

#include "game/interpreter/event_interpreter.h"
#include "game/scene/characters/character_tables.h"
#include "game/scene/characters/forced_route.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map_queries.h"
#include "game/scene/party/hero_event_triggers.h"
#include "game/scene/party/party_followers.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int32_t kEightWays = 8;
constexpr std::int32_t kFourWays = 4;
constexpr std::int16_t kCustomRoute = 1;
// GameInput's button arrays start with the decision button.
constexpr std::size_t kDecisionButton = 0;
bool HeroMayGo(Direction way) {
  return g_GameInput.inputAllowed[kAllowUp + kHeroPermissionOffset + way] != 0;
}

bool HeroMayConfirm() { return g_GameInput.inputAllowed[kAllowDecision + kHeroPermissionOffset] != 0; }

std::int32_t RowOfDirection(std::int32_t d) {
  if (d == 1 || d == 2 || d == 3) return 1;
  if (d == 7 || d == 8 || d == 9) return -1;
  return 0;
}

std::int32_t ColumnOfDirection(std::int32_t d) {
  if (d == 3 || d == 6 || d == 9) return 1;
  if (d == 1 || d == 4 || d == 7) return -1;
  return 0;
}

// A step of the hero: events touched at the destination first, whether or
// not the step is taken.
void HeroStep(std::int32_t direction, bool turn) {
  TriggerEventsByTouchAt(g_Hero.x + ColumnOfDirection(direction) * g_Hero.stepSize,
                         g_Hero.y + RowOfDirection(direction) * g_Hero.stepSize);
  g_Hero.Step(direction, turn);
}

// A diagonal whose two parts are allowed, else the part that is: for 1, 3,
// 7 and 9 of the eight-way reading.
void StepDiagonalAsAllowed(std::int32_t diagonal, bool turn) {
  const Direction vertical = RowOfDirection(diagonal) > 0 ? kDirDown : kDirUp;
  const Direction horizontal = ColumnOfDirection(diagonal) < 0 ? kDirLeft : kDirRight;
  const bool verticalAllowed = HeroMayGo(vertical);
  const bool horizontalAllowed = HeroMayGo(horizontal);
  if (verticalAllowed && horizontalAllowed) {
    HeroStep(diagonal, turn);
  } else if (verticalAllowed) {
    HeroStep(vertical == kDirDown ? 2 : 8, turn);
  } else if (horizontalAllowed) {
    HeroStep(horizontal == kDirLeft ? 4 : 6, turn);
  }
}

void StepStraightAsAllowed(std::int32_t direction, bool turn) {
  const Direction way = direction == 2   ? kDirDown
                        : direction == 4 ? kDirLeft
                        : direction == 6 ? kDirRight
                                         : kDirUp;
  if (HeroMayGo(way)) HeroStep(direction, turn);
}

// An event, a forced route, a message or choice window, or a transition
// that holds the events keeps the player's hands off the hero.
bool HeroIsHeld() {
  return g_MainInterpreter.IsInterpreterRunning() || g_Hero.routeRunning != 0 ||
         g_RunState.windowFlags[0] != 0 || g_RunState.choiceFlags[1] != 0 || TransitionHoldsEvents();
}

void StepByDirectionKeys() {
  const bool turn = g_Hero.directionFixed == 0;
  const std::int32_t ways = CharacterGameSetting(kGameSettingMoveDirections);
  const std::int32_t direction = ways == kEightWays  ? g_GameInput.dir8
                                 : ways == kFourWays ? g_GameInput.dir4
                                                     : 0;
  if (ways == kEightWays && (direction == 1 || direction == 3 || direction == 7 || direction == 9)) {
    StepDiagonalAsAllowed(direction, turn);
  } else if (direction == 2 || direction == 4 || direction == 6 || direction == 8) {
    StepStraightAsAllowed(direction, turn);
  }
}

bool ViewIsLocked() { return g_SystemState.windowValues[0] != 0; }

// Once the hero passes the centre line of the screen (moved by the view
// offsets) in the way it walks, the view moves with it.
void FollowWithView(std::int32_t movedX, std::int32_t movedY) {
  if (ViewIsLocked()) return;
  std::int64_t sx = g_Hero.drawnX / 4 - g_CurrentMap.scrollX / 4;
  std::int64_t sy = g_Hero.drawnY / 4 - g_CurrentMap.scrollY / 4;
  const std::int64_t mapWidth = static_cast<std::int64_t>(GetMapWidth()) * g_TileSize;
  const std::int64_t mapHeight = static_cast<std::int64_t>(GetMapHeight()) * g_TileSize;
  while (g_CurrentMap.loopX != 0 && mapWidth > 0 && sx < 0) sx += mapWidth;
  while (g_CurrentMap.loopY != 0 && mapHeight > 0 && sy < 0) sy += mapHeight;
  // The line the view centres a character on, so that a hero placed by
  // CentreViewOn stands on it.
  const std::int64_t cx = ViewCentringOffset(false);
  const std::int64_t cy = ViewCentringOffset(true);
  if (movedY > 0 && sy * 4 > cy) ScrollMapDown(movedY);
  if (movedX < 0 && sx * 4 < cx) ScrollMapLeft(-movedX);
  if (movedX > 0 && sx * 4 > cx) ScrollMapRight(movedX);
  if (movedY < 0 && sy * 4 < cy) ScrollMapUp(-movedY);
}

// One axis of the wrap: a position beyond the map (`halfTiles` wide) is
// brought back in by whole map sizes, and so are the drawn position and,
// unless the view is locked, the view: nothing on the screen changes.
void WrapAxis(std::int32_t& position, std::int32_t& drawn, std::int32_t& scroll, std::int64_t halfTiles) {
  if (halfTiles <= 0 || (position >= 0 && position < halfTiles)) return;
  const std::int64_t unit = static_cast<std::int64_t>(g_TileSize) * 2;
  const std::int64_t wrapped = ((position % halfTiles) + halfTiles) % halfTiles;
  const std::int64_t shift = (wrapped - position) * unit;
  position = static_cast<std::int32_t>(wrapped);
  drawn = static_cast<std::int32_t>(wrapped * unit);
  if (!ViewIsLocked()) scroll = static_cast<std::int32_t>(scroll + shift);
}

// The hero wraps around a looping map once it stands on its tile beyond
// the edge.
void WrapOnLoopingMap() {
  const std::int64_t unit = static_cast<std::int64_t>(g_TileSize) * 2;
  if (g_Hero.drawnX != g_Hero.x * unit || g_Hero.drawnY != g_Hero.y * unit) return;
  if (g_CurrentMap.loopX != 0)
    WrapAxis(g_Hero.x, g_Hero.drawnX, g_CurrentMap.scrollX, static_cast<std::int64_t>(GetMapWidth()) * 2);
  if (g_CurrentMap.loopY != 0)
    WrapAxis(g_Hero.y, g_Hero.drawnY, g_CurrentMap.scrollY, static_cast<std::int64_t>(GetMapHeight()) * 2);
}

// The hero's own route (move type 1) at its move frequency while events
// let it move, then the forced route of an event command.
void RunHeroRoutes() {
  const bool mayMove = g_SystemState.moveDuringEvents != 0 || !g_MainInterpreter.IsInterpreterRunning();
  if (mayMove && AutonomousMoveIsDue(g_Hero) && g_Hero.moveType == kCustomRoute) RunForcedMoveRoute(g_Hero);
  if (g_Hero.routeRunning != 0) RunForcedMoveRoute(g_Hero);
}

}  // namespace

bool UpdateHero() {
  const bool wasMoving = g_Hero.UpdateBetweenTilesFlag();
  const std::int32_t oldX = g_Hero.x;
  const std::int32_t oldY = g_Hero.y;
  if (g_Hero.rememberedShadowNumber != g_SystemState.heroShadowNumber) {
    if (g_Hero.pageFlags.empty()) g_Hero.pageFlags.resize(1);
    g_Hero.pageFlags[0] = static_cast<std::uint8_t>(g_SystemState.heroShadowNumber);
  }
  if (!wasMoving && !HeroIsHeld()) StepByDirectionKeys();
  const std::int32_t drawnX = g_Hero.drawnX;
  const std::int32_t drawnY = g_Hero.drawnY;
  if (g_Hero.x != oldX || g_Hero.y != oldY) g_Hero.stepped = 1;
  g_Hero.UpdateCharacterMotion();
  UpdatePartyFollowers();
  FollowWithView(g_Hero.drawnX - drawnX, g_Hero.drawnY - drawnY);
  WrapOnLoopingMap();
  RunHeroRoutes();
  if (g_Hero.UpdateBetweenTilesFlag()) return false;
  // Arriving on a tile starts the hero-touch events under the hero; an
  // event-touch event starts whenever the hero stands against it.
  if (wasMoving || g_Hero.stepped != 0) {
    g_Hero.stepped = 0;
    TriggerEventsUnderHero(TriggerKindBit(kTriggerHeroTouch) | TriggerKindBit(kTriggerEventTouch));
  } else {
    TriggerEventsUnderHero(TriggerKindBit(kTriggerEventTouch));
  }
  if (g_Hero.UpdateBetweenTilesFlag()) return false;
  if (HeroIsHeld() || !HeroMayConfirm() || g_GameInput.gameButtonPressed[kDecisionButton] == 0) return false;
  TriggerEventsUnderHero(TriggerKindBit(kTriggerConfirmKey));
  return TriggerEventsInFront(TriggerKindBit(kTriggerConfirmKey));
}
