// A map event's frame: the erase fade, the motion, the page's autonomous
// movement, the wrap on a looping map, the event's own triggers and the
// step of its parallel page.

#include <cstdint>

#include "game/scene/current_map.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/events/map_event_pages.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/scene/routes/autonomous_movement.h"
#include "game/scene/routes/route_runner.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// The fade of the erase command; once it has run out the event is erased
// and blank until its map is loaded again.
void AdvanceEraseFade(MapEvent& event) {
  if (event.eraseTotal == -1 || event.erased != 0) return;
  if (event.eraseRemaining <= 0) {
    event.erased = 1;
    SelectEventPage(event);
  }
  event.eraseRemaining -= g_FrameStep;
  const std::int64_t total = event.eraseTotal == 0 ? 1 : event.eraseTotal;
  event.opacity = static_cast<std::int16_t>(static_cast<std::int64_t>(event.eraseStartOpacity) *
                                            event.eraseRemaining / total);
}

void MoveAutonomously(MapEvent& event) {
  if (g_SystemState.moveDuringEvents == 0 && g_MainInterpreter.IsInterpreterRunning()) return;
  if (!AutonomousMoveIsDue(event)) return;
  switch (event.moveType) {
    case kMoveCustomRoute:
      RunCustomMoveRoute(event);
      break;
    case kMoveRandom:
      MoveRandomly(event);
      break;
    case kMoveTowardHero:
      MoveTowardHero(event);
      break;
    default:
      break;
  }
}

// Brings a position that left the map on a looping axis back by whole map
// sizes: horizontally as soon as the step starts, vertically once it has
// arrived.
void WrapOnLoopingMap(MapEvent& event) {
  const std::int32_t halfWidth = 2 * GetMapWidth();
  const std::int32_t halfHeight = 2 * GetMapHeight();
  const std::int32_t halfTile = g_TileSize * 2;
  if (g_CurrentMap.loopX != 0 && halfWidth > 0) {
    const std::int32_t target = event.x * halfTile;
    if ((event.x < 0 && event.drawnX >= target) || (event.x >= halfWidth && event.drawnX <= target)) {
      while (event.x < 0) {
        event.x += halfWidth;
        event.drawnX += halfWidth * halfTile;
      }
      while (event.x >= halfWidth) {
        event.x -= halfWidth;
        event.drawnX -= halfWidth * halfTile;
      }
    }
  }
  if (g_CurrentMap.loopY != 0 && halfHeight > 0) {
    const std::int32_t target = event.y * halfTile;
    if ((event.y < 0 && event.drawnY <= target) || (event.y >= halfHeight && event.drawnY >= target)) {
      while (event.y < 0) {
        event.y += halfHeight;
        event.drawnY += halfHeight * halfTile;
      }
      while (event.y >= halfHeight) {
        event.y -= halfHeight;
        event.drawnY -= halfHeight * halfTile;
      }
    }
  }
}

// A parallel page starts its commands again in the frame after they ended.
void StepParallelPage(MapEvent& event) {
  if (event.interpreters.empty() || event.eraseTotal != -1) return;
  EventInterpreter& interpreter = event.interpreters.front();
  if (!interpreter.IsInterpreterRunning()) interpreter.StartInterpreter(&interpreter.ownList, event.id, -1);
  interpreter.RunInterpreter();
}

}  // namespace

void StartEraseFade(MapEvent& event, std::int32_t frames) {
  // A negative length would read as "no fade runs" (-1) or give a negative
  // opacity; it erases at once like 0.
  const std::int32_t length = frames < 0 ? 0 : frames;
  event.eraseTotal = length;
  event.eraseRemaining = length;
  event.eraseStartOpacity = event.opacity;
  event.opacity = static_cast<std::int16_t>(static_cast<std::int64_t>(event.opacity) * length /
                                            (length > 1 ? length : 1));
}

void UpdateMapEvent(MapEvent& event) {
  AdvanceEraseFade(event);
  event.UpdateCharacterMotion();
  MoveAutonomously(event);
  WrapOnLoopingMap(event);
  CheckEventAutoTriggers(event);
  StepParallelPage(event);
}
