// The layer's Mersenne Twister: its seeding and the first output words
// of two seeds, and whole blocks against a plain modular-index MT19937
// written here from the algorithm's definition.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "library/image/soft/RzMt19937.h"

namespace image_test {
namespace {

using namespace RuZiv;

// The state after seeding, as the seeding rule defines it.
std::vector<std::uint32_t> SeededState(std::uint32_t x) {
  // Each word joins the upper halves of two successive values of x = 69069 * x + 1. For seed 0 the
  // second word starts from x = 0x00010DCE, whose upper half stays on top, and the next value adds
  // 0x1C59 below it: 0x00011C59.
  std::vector<std::uint32_t> state;
  for (int i = 0; i < 624; ++i) {
    const std::uint32_t high = x & 0xFFFF0000u;
    x = 69069u * x + 1u;
    state.push_back(high | (x >> 16));
    x = 69069u * x + 1u;
  }
  return state;
}

// One generation over a circular state, tempered.
std::vector<std::uint32_t> NextBlock(std::vector<std::uint32_t>& mt) {
  std::vector<std::uint32_t> out;
  for (int k = 0; k < 624; ++k) {
    // The state is renewed in place, so wrapped indexes read words of the new block: from k = 227
    // on, k + 397 wraps round to word 0 and beyond, and k = 623 takes its low bits from the new
    // word 0.
    const std::uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % 624] & 0x7FFFFFFFu);
    mt[k] = mt[(k + 397) % 624] ^ (y >> 1) ^ (y % 2 == 1 ? 0x9908B0DFu : 0u);
  }
  // Tempering works on a copy of each word; mt has to stay untempered for the next call.
  for (std::uint32_t y : mt) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    out.push_back(y);
  }
  return out;
}

std::vector<std::uint32_t> Output() {
  return std::vector<std::uint32_t>(g_Mt19937.output, g_Mt19937.output + kMt19937StateWords);
}

class Mt19937Test : public ::testing::Test {
 protected:
  ~Mt19937Test() override { g_Mt19937 = saved_; }
  // The generator is one global, so its state is copied when the fixture is built and put back by
  // the destructor, which keeps these tests from disturbing others.
  Mt19937State saved_ = g_Mt19937;
};

struct SeedCase {
  std::uint32_t seed;
  std::array<std::uint32_t, 3> firstState;
  std::array<std::uint32_t, 3> firstOutput;
};

TEST_F(Mt19937Test, SeedsGiveTheKnownStateAndFirstOutputs) {
  const SeedCase cases[] = {
      {0, {0x00000000, 0x00011C59, 0xC3592E13}, {0x1C75C7C9, 0xDA9649C5, 0x84E243E5}},
      {4357, {0x000011EF, 0x6D945A49, 0x2FF5DB0F}, {0xAAE64AC3, 0x5E7C47DA, 0xB98E8121}},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.seed);
    // Checking the reference seeding against known words gives the block test below a firm base.
    EXPECT_EQ(SeededState(c.seed)[0], c.firstState[0]);
    EXPECT_EQ(SeededState(c.seed)[1], c.firstState[1]);
    EXPECT_EQ(SeededState(c.seed)[2], c.firstState[2]);
    Mt19937_Seed(c.seed);
    // Seeding also generates the first block, so output can be read without a call to
    // Mt19937_Generate.
    EXPECT_EQ(g_Mt19937.output[0], c.firstOutput[0]);
    EXPECT_EQ(g_Mt19937.output[1], c.firstOutput[1]);
    EXPECT_EQ(g_Mt19937.output[2], c.firstOutput[2]);
    EXPECT_EQ(g_Mt19937.readIndex, 0);
    EXPECT_EQ(g_Mt19937.seeded, 1);
    EXPECT_EQ(g_Mt19937.extraFlag, 0);
  }
}

TEST_F(Mt19937Test, BlocksMatchAPlainGenerator) {
  for (const std::uint32_t seed : {0u, 4357u, 0xFFFFFFFFu, 123456789u}) {
    SCOPED_TRACE(seed);
    std::vector<std::uint32_t> reference = SeededState(seed);
    Mt19937_Seed(seed);
    for (int block = 0; block < 3; ++block) {
      // NextBlock also advances the reference state, which is why the state comparison comes after
      // it.
      ASSERT_EQ(Output(), NextBlock(reference)) << "block " << block;
      const std::vector<std::uint32_t> state(g_Mt19937.state, g_Mt19937.state + kMt19937StateWords);
      ASSERT_EQ(state, reference);
      // A value other than 0 makes the reset by Mt19937_Generate visible.
      g_Mt19937.readIndex = 17;
      Mt19937_Generate();
      EXPECT_EQ(g_Mt19937.readIndex, 0);
    }
  }
}

}  // namespace
}  // namespace image_test
