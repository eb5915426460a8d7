#pragma once
// Random numbers and random image contents for the rasteriser's random
// tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {

using RuZiv::kMemImgKind16;
using RuZiv::kMemImgKind32;

class CaseMaker {
 public:
  explicit CaseMaker(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  std::uint32_t Bits() { return random_(); }
  template <typename T, std::size_t N>
  T Pick(const T (&values)[N]) {
    return values[Below(static_cast<int>(N))];
  }

 private:
  std::mt19937 random_;
};

inline std::uint32_t SourcePixel(CaseMaker& r, int kind, Form form, std::uint32_t key) {
  if (form == Form::Palette) return static_cast<std::uint32_t>(r.Below(8));
  const std::uint32_t alpha = static_cast<std::uint32_t>(r.Chance(40) ? 0 : r.Chance(50) ? 255 : r.Below(256));
  if (form == Form::Alpha) {
    return kind == kMemImgKind32 ? (r.Bits() & 0xFFFFFF) | alpha << 24 : (r.Bits() & 0xFFFF) | alpha << 16;
  }
  if (r.Chance(30)) return key;
  if (r.Chance(10)) return key ^ (kind == kMemImgKind32 ? 0x01000000 : 0x10000);
  return kind == kMemImgKind32 ? r.Bits() : (r.Bits() & 0xFFFF);
}

inline void FillSource(CaseMaker& r, MEMIMG* image, int kind, Form form, std::uint32_t key) {
  const int bytes = BytesPerPixel(image);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t v = SourcePixel(r, kind, form, key);
      std::uint8_t* p = PixelAt(image, x, y);
      for (int b = 0; b < bytes; ++b) p[b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
  }
  if (form == Form::Palette) {
    for (int i = 0; i < 1024; ++i) image->shared->palette[i] = static_cast<std::uint8_t>(r.Bits());
  }
}

inline void FillRandom(CaseMaker& r, MEMIMG* image) {
  const std::int64_t size = std::int64_t{image->shared->pitch} * image->shared->height;
  for (std::int64_t i = 0; i < size; ++i) image->shared->pixelBuffer[i] = static_cast<std::uint8_t>(r.Bits());
}

// The number of random cases to run: what the environment variable
// `variable` holds when it is a positive number, else `standard`.
inline long RandomCaseCount(const char* variable, long standard) {
  const char* text = std::getenv(variable);
  const long count = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return count > 0 ? count : standard;
}

// Runs `count` cases made by one CaseMaker of `seed`; `runCase(maker,
// &failure, &drawn)` draws one through the fast code and the plain model
// and answers false with a description when they differ. No case may
// differ (the first that does is named), and more than `minimumDrawn` of
// them must change pixels, or the comparison proves little.
template <typename RunCase>
void ExpectRandomCasesMatchTheModel(std::uint32_t seed, long count, long minimumDrawn, RunCase runCase) {
  CaseMaker maker(seed);
  long mismatches = 0;
  long drawn = 0;
  std::string first;
  for (long i = 0; i < count; ++i) {
    std::string failure;
    if (!runCase(maker, &failure, &drawn) && mismatches++ == 0)
      first = "case " + std::to_string(i) + ": " + failure;
  }
  EXPECT_EQ(mismatches, 0) << first;
  EXPECT_GT(drawn, minimumDrawn);
  std::printf("%ld cases, %ld of them drawing, %ld mismatches\n", count, drawn, mismatches);
}

// The destination a random case draws into: a view inside a larger block
// of random bytes, so that a test can check that nothing outside the view
// changes.
inline void MakeDestinationView(CaseMaker& r, int kind, int width, int height, OwnedMemImg* block,
                                MEMIMG* view) {
  Create(block, kind, Form::Direct, width + 4, height + 4);
  FillRandom(r, block->get());
  *view = MEMIMG{};
  RuZiv::MemImgDerive(view, block->get(), 2, 2, width, height);
}

// A blend-weight image a little larger than a source of the given size,
// and a random blend ramp (a fifth of its entries 0).
inline void MakeBlendWeight(CaseMaker& r, int sourceWidth, int sourceHeight, OwnedMemImg* weight) {
  Create(weight, RuZiv::kMemImgKindByte, Form::Direct, sourceWidth + r.Below(3), sourceHeight + r.Below(3));
  FillRandom(r, weight->get());
  for (auto& entry : RuZiv::g_MemImgDrawState.blendRamp) {
    entry = static_cast<std::uint8_t>(r.Chance(20) ? 0 : r.Bits());
  }
}

struct ClipBox {
  int left, top, right, bottom;
};

// Sets and gives a clip rectangle for a destination of the given size:
// mostly the whole destination, sometimes reaching past it, else a part of
// it.
inline ClipBox SetRandomClip(CaseMaker& r, int width, int height) {
  int left = 0, top = 0, right = width, bottom = height;
  if (r.Chance(15)) {
    left = top = -3;
    right = width + 3;
    bottom = height + 3;
  } else if (r.Chance(50)) {
    left = r.Between(0, width - 1);
    top = r.Between(0, height - 1);
    right = r.Between(left, width);
    bottom = r.Between(top, height);
  }
  SetClip(left, top, right, bottom);
  return {left, top, right, bottom};
}

}  // namespace blit_test
