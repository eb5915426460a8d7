#pragma once
// What the key-input command reads of the game input, one reading per input
// kind. Directions are numbered as on a numeric keypad (8 up, 2 down, 4 left,
// 6 right, 7 9 1 3 the diagonals); 0 means nothing answered.
//
// "Waiting" readings answer to what went down (or repeated) in this frame,
// the others to what is held now.

#include <cstdint>

// The direction sub-modes of the basic keys and the pad's hat.
enum DirectionSubMode : std::int32_t {
  kNoDirection = 0,
  kFourWays = 1,
  kEightWays = 2,
  kOnlyUp = 3,
  kOnlyDown = 4,
  kOnlyLeft = 5,
  kOnlyRight = 6,
  kUpOrDown = 7,
  kLeftOrRight = 8,
};

struct BasicKeyQuery {
  std::int32_t subMode = kNoDirection;
  bool decision = false;
  bool cancel = false;
  bool sub = false;
  bool waiting = false;
};

// 10 decision, 11 cancel, 12 sub key (those asked for, in that order), else
// the direction of the sub-mode. Waiting, the decision and cancel keys also
// answer on their key-repeat frames when the game's repeat setting for them
// is 1; a decision or cancel key held with that setting keeps the directions
// from answering on their repeat frames.
std::int32_t ReadBasicKeys(const BasicKeyQuery& query);

// Sub-mode 0: 20 left, 21 right, 22 middle button among those asked for;
// 1 the mouse x, 2 its y, 3 the wheel.
std::int32_t ReadMouse(std::int32_t subMode, bool left, bool right, bool middle, bool waiting);

// The first pad's sticks, triggers and Z axis by sub-mode 1-11; 0 for other
// sub-modes.
std::int32_t ReadPadAnalog(std::int32_t subMode);

// Tenths of a degree, 0 right, 900 down, 1800 left, 2700 up; 0 when the
// stick is centred.
std::int32_t StickAngle(std::int32_t x, std::int32_t y);

// The pad's hat as a direction of the sub-mode; 0 while it is centred.
std::int32_t ReadPadHat(std::int32_t subMode);

// Touch point `index`: sub-mode 1 x, 2 y (game pixels, kept on the screen),
// 3 the touch id's absolute value; -1 when there is no such touch.
std::int32_t ReadTouch(std::int32_t subMode, std::int32_t index);
