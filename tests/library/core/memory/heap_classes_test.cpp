// The heap's size classes against their definition: the first level is the
// position of the highest set bit, the second the five bits right below it
// (shifted up for sizes with fewer bits below the top one).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "library/core/memory/RzHeapTlsf.h"

namespace {

using RuZiv::heap_detail::ClassOf;
using RuZiv::heap_detail::SizeClass;

SizeClass Reference(std::uint64_t size) {
  int top = 0;
  for (int bit = 0; bit < 64; ++bit) {
    if (((size >> bit) & 1) != 0) top = bit;
  }
  const std::uint64_t below = size - (std::uint64_t{1} << top);
  const std::uint64_t second =
      top >= 5 ? below / (std::uint64_t{1} << (top - 5)) : below * (std::uint64_t{1} << (5 - top));
  return {top, static_cast<int>(second)};
}

void ExpectClass(std::uint64_t size) {
  const SizeClass want = Reference(size);
  const SizeClass got = ClassOf(size);
  EXPECT_EQ(got.fli, want.fli) << size;
  EXPECT_EQ(got.sli, want.sli) << size;
}

TEST(HeapClasses, EverySizeUpTo64KiBHasTheClassOfItsTopBits) {
  for (std::uint64_t size = 1; size <= 64 * 1024; ++size) ExpectClass(size);
}

TEST(HeapClasses, LargeSizesAndPowersOfTwoHaveTheClassOfTheirTopBits) {
  for (int bit = 0; bit < 40; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    for (std::uint64_t size : {power, power - 1, power + 1, power * 3 / 2}) {
      if (size != 0) ExpectClass(size);
    }
  }
  std::mt19937_64 random(23);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t size = random() >> (25 + random() % 39);  // up to 2^39
    if (size != 0) ExpectClass(size);
  }
}

}  // namespace
