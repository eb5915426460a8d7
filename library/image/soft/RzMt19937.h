#pragma once
// The layer's own Mersenne Twister (MT19937): the window start seeds it
// with the clock's milliseconds. Its state is one process-wide record,
// read and written by the thread that starts the library.

#include <cstdint>

namespace RuZiv {

inline constexpr int kMt19937StateWords = 624;

struct Mt19937State {
  // The state words, and one more that repeats word 0 while a block is
  // generated (it stands in for word 624).
  std::uint32_t state[kMt19937StateWords + 1];
  // The tempered output of the last generation, read from readIndex on.
  std::uint32_t output[kMt19937StateWords];
  std::int32_t readIndex;
  // Set by seeding: 1 and 0.
  std::int32_t seeded;
  std::int32_t extraFlag;
};

extern Mt19937State g_Mt19937;

// Fills the state from `seed` (two steps of x = 69069 x + 1 per word, the
// top half of each) and generates the first output block.
void Mt19937_Seed(std::uint32_t seed);
// The next block of 624 output words; the read index goes back to 0.
void Mt19937_Generate();

}  // namespace RuZiv
