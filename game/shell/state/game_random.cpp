/*
 * Runs one random state through a single operation that draws, reads or sets it. Seeding comes
 * before the mode is looked at, so even a first read returns a seeded state.
 */
#include "game/shell/state/game_random.h"

#include "platform/win32/system/clock.h"

namespace {

constexpr std::uint64_t kMultiplier = 16807;
constexpr std::uint64_t kModulus = 2147483647;
// Draws above this are stepped again, so every draw fits the game's value range.
constexpr std::uint32_t kLargestDraw = 2000000000;

// The 64-bit multiplier makes the product 64 bits wide, as it can exceed 32 bits before the
// remainder is taken. State 1 steps to 16807, then to 282475249.
std::uint32_t Step(std::uint32_t state) { return static_cast<std::uint32_t>(state * kMultiplier % kModulus); }

GameRandomGenerator g_GameRandom;

}  // namespace

std::uint32_t GameRandomGenerator::Apply(std::int32_t mode, std::uint32_t value) {
  if (!seeded_) {
    state_ = win32::GetTickCount();
    seeded_ = true;
  }
  if (mode == kGameRandomDraw) {
    do {
      state_ = Step(state_);
    } while (state_ > kLargestDraw);
  } else if (mode == kGameRandomSet) {
    state_ = value;
  }
  if (state_ == 0) state_ = win32::GetTickCount();
  return state_;
}

std::uint32_t GameRandom(std::int32_t mode, std::uint32_t value) { return g_GameRandom.Apply(mode, value); }
