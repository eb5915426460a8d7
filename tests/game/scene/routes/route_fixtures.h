#pragma once
// Routes and characters for the move-route tests, on the small open map of
// the character tests (tile size 32: a half tile is 64 quarter pixels).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/data/map/move_route.h"
#include "game/scene/map_character.h"

namespace route_test {

inline constexpr std::int32_t kQuarterPixelsPerHalfTile = 64;
// The route flags a new route has: refused moves are skipped, no repeat.
inline constexpr std::uint8_t kDefaultRouteFlags = 2;

inline MoveCommand Command(std::uint8_t code, std::vector<std::int32_t> args = {}) {
  return MoveCommand{code, std::move(args), {}};
}

inline MoveRoute Route(std::initializer_list<MoveCommand> commands, std::uint8_t flags = kDefaultRouteFlags) {
  MoveRoute route;
  route.routeOptions = flags;
  route.commands = commands;
  return route;
}

// A character standing on half tile (x, y) with no graphic, so the hero
// does not block it.
template <typename Character = MapCharacter>
Character StandingAt(std::int32_t id, std::int32_t x, std::int32_t y) {
  Character character;
  character.id = id;
  character.x = x;
  character.y = y;
  character.drawnX = x * kQuarterPixelsPerHalfTile;
  character.drawnY = y * kQuarterPixelsPerHalfTile;
  return character;
}

// The drawn position put on the tile at once, as if the walk there had
// ended (without the frames of motion, which would also run a forced route).
inline void ArriveAtTile(MapCharacter& character) {
  character.drawnX = character.x * kQuarterPixelsPerHalfTile;
  character.drawnY = character.y * kQuarterPixelsPerHalfTile;
  character.jumpRemaining = 0;
}

}  // namespace route_test
