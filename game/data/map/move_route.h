#pragma once
// Movement of a character: autonomous movement of a map event's page, the
// route of a move-route command, and the route a character is running. A
// route is six setting bytes and a list of steps.

#include <cstdint>
#include <string>
#include <vector>

// The stored form's limits (one count byte per list, the string's byte count
// including its terminating zero in one byte, an int32 step count).
inline constexpr std::int32_t kMaxMoveCommandArgs = 255;
inline constexpr std::int32_t kMaxMoveCommandTextBytes = 254;
inline constexpr std::int32_t kMaxMoveRouteCommands = 65536;

// MoveRoute::moveType
enum MoveType : std::uint8_t {
  kMoveNone = 0,
  kMoveCustomRoute = 1,
  kMoveRandom = 2,
  kMoveTowardHero = 3,
};

// MoveRoute::routeOptions: the route starts again after its last step.
inline constexpr std::uint8_t kRouteRepeats = 0x01;

// One step of a route.
struct MoveCommand {
  std::uint8_t code = 0;
  std::vector<std::int32_t> args;  // at most kMaxMoveCommandArgs
  std::string text;                // at most kMaxMoveCommandTextBytes

  bool operator==(const MoveCommand&) const = default;
};

struct MoveRoute {
  std::uint8_t moveType = kMoveNone;
  std::uint8_t speed = 3;
  std::uint8_t secondSpeed = 3;
  std::uint8_t frequency = 3;
  // Meaning of both option bytes belongs to the map scene; kept and copied.
  std::uint8_t options = 3;
  std::uint8_t routeOptions = 2;
  std::vector<MoveCommand> commands;  // at most kMaxMoveRouteCommands

  bool operator==(const MoveRoute&) const = default;
};
