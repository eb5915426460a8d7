#include "library/image/soft/RzMt19937.h"

namespace RuZiv {

Mt19937State g_Mt19937{};

namespace {

constexpr int kMiddle = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpperBit = 0x80000000u;
constexpr std::uint32_t kLowerBits = 0x7FFFFFFFu;

// The new word k from word k, word k + 1 and the word `middle` apart.
std::uint32_t Twist(std::uint32_t word, std::uint32_t next, std::uint32_t middle) {
  const std::uint32_t y = (word & kUpperBit) | (next & kLowerBits);
  return middle ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrix : 0u);
}

std::uint32_t Temper(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

void Mt19937_Seed(std::uint32_t seed) {
  std::uint32_t x = seed;
  for (int i = 0; i < kMt19937StateWords; ++i) {
    g_Mt19937.state[i] = (x & 0xFFFF0000u) | ((69069u * x + 1u) >> 16);
    x = 475559465u * x + 69070u;
  }
  g_Mt19937.seeded = 1;
  g_Mt19937.extraFlag = 0;
  Mt19937_Generate();
}

void Mt19937_Generate() {
  std::uint32_t* mt = g_Mt19937.state;
  constexpr int kFirstPass = kMt19937StateWords - kMiddle;  // 227 words
  for (int k = 0; k < kFirstPass; ++k) {
    mt[k] = Twist(mt[k], mt[k + 1], mt[k + kMiddle]);
    g_Mt19937.output[k] = Temper(mt[k]);
  }
  // The last word pairs with the new word 0, which the repeat slot holds.
  mt[kMt19937StateWords] = mt[0];
  for (int k = kFirstPass; k < kMt19937StateWords; ++k) {
    mt[k] = Twist(mt[k], mt[k + 1], mt[k - kFirstPass]);
    g_Mt19937.output[k] = Temper(mt[k]);
  }
  g_Mt19937.readIndex = 0;
}

}  // namespace RuZiv
