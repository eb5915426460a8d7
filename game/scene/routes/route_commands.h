#pragma once
// What each move-route command does. Codes 0-27, 53 and 54 move or turn the
// character; the others change a setting, a variable or the opacity, play a
// sound or make the route wait, and take no time of their own.

#include <cstdint>

#include "game/data/map/move_route.h"

class RouteStepper;

enum class MoveCommandKind {
  // 0-7, 16-21, 53, 54: may be refused; the route moves on once the
  // character is on its way (or when the route skips refused moves).
  kMovement,
  // 8-15, 22-27: the route moves on and waits for the next frame.
  kFacing,
  // Everything else, the wait (47) among them: the next command follows in
  // the same frame.
  kInstant,
};

MoveCommandKind KindOfMoveCommand(std::uint8_t code);

// Carries out `command`, whose arguments are already rewritten for the
// character, with the steps `stepper` takes (an event's page route takes
// event steps for its straight, random, toward-the-hero and forward steps).
// A missing argument reads as 0.
void CarryOutMoveCommand(const RouteStepper& stepper, const MoveCommand& command);

// Command 47: the route's wait.
inline constexpr std::uint8_t kMoveCommandWait = 47;
