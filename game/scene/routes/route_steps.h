#pragma once
// The steps and turns of move routes and autonomous movement that choose
// their own direction: at random, toward or away from the hero or another
// character, forward and backward, and turning. The movement-direction
// setting of the game (8 or 4 ways) decides how they choose; random values
// come from the game's generator.

#include <cstdint>

struct MapCharacter;
class RouteStepper;

// A step in a random direction of the eight (or four), not turning first.
void StepRandomDirection(const RouteStepper& stepper);
// Steps toward the hero / toward half tile (x, y); the character turns
// toward the step even when it is refused. With eight ways a blocked
// diagonal may slide along one of its axes.
void StepTowardHero(const RouteStepper& stepper);
void StepTowardPosition(const RouteStepper& stepper, std::int32_t targetX, std::int32_t targetY);
void StepAwayFromHero(MapCharacter& character);
// A step the way the character faces; backward keeps the facing.
void StepForward(const RouteStepper& stepper);
void StepBackward(MapCharacter& character);

// The character that a route's step toward a character means: -2 the hero,
// -3 - n party member n, an id of 0 or more the map event with that id;
// null for -1 and for a character that does not exist.
MapCharacter* RouteTargetCharacter(std::int32_t id);

// Turning clockwise / anticlockwise through the eight directions (on a
// graphic of four, through the four straight ones; a diagonal facing then
// stays), one of the two at random, and facing a random direction.
void TurnRight(MapCharacter& character);
void TurnLeft(MapCharacter& character);
void TurnLeftOrRight(MapCharacter& character);
void FaceRandomDirection(MapCharacter& character);
