#pragma once
// The one random generator of the game logic: a Lehmer generator (multiplier
// 16807, modulus 2^31 - 1) with one 32-bit state. Drawing, reading and
// setting all go through one operation, so that a system variable can read
// and set the state and a recorded key-input replay draws the same numbers.

#include <cstdint>

enum GameRandomMode : std::int32_t {
  kGameRandomDraw = 0,  // advance the state and return it
  kGameRandomRead = 1,  // return the state unchanged (also any unknown mode)
  kGameRandomSet = 2,   // the state := value
};

class GameRandomGenerator {
 public:
  // The state after the operation. The first call seeds the state from the
  // millisecond tick count, and a state that ends up 0 (a Lehmer generator
  // would stay there for ever) is replaced by the tick count as well.
  std::uint32_t Apply(std::int32_t mode, std::uint32_t value = 0);

 private:
  std::uint32_t state_ = 0;
  bool seeded_ = false;
};

// Applies `mode` to the game's generator. Draws lie in 0..2,000,000,000;
// callers reduce them to the range they need.
std::uint32_t GameRandom(std::int32_t mode, std::uint32_t value = 0);
