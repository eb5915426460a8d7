// The colour-key test of direct sources is one rule for every drawing
// routine and for the transparency runs: the pixel's value, a 16-bit pixel
// zero-extended, equals the whole 32-bit key.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// Each routine draws the 1x1 source onto the 1x1 destination at (0, 0)
// with the transparency flag 1.
struct Routine {
  const char* name;
  bool runs;  // the image blit through the transparency runs
  // Wraps drawing functions with different parameter lists in one signature, so the test loop can
  // run them all alike.
  std::function<void(MEMIMG*, const MEMIMG*)> draw;
};

// The first two entries call the same function with 2 and then 1 as the fifth argument. Only the
// second sets `runs`, so only its source gets a run buffer and a BuildRuns call.
const Routine kRoutines[] = {
    {"image blit", false, [](MEMIMG* d, const MEMIMG* s) { MemImgBlit(d, s, 0, 0, 2, nullptr); }},
    {"image blit with runs", true, [](MEMIMG* d, const MEMIMG* s) { MemImgBlit(d, s, 0, 0, 1, nullptr); }},
    {"stretched blit", false, [](MEMIMG* d, const MEMIMG* s) { MemImgStretchBlit(d, s, 0, 0, 1, 1, 1, nullptr); }},
    {"rotated blit", false,
     [](MEMIMG* d, const MEMIMG* s) { MemImgRotateBlit(d, s, 0, 0, 0.0f, 1.0f, 1.0f, 1, 0, 0, nullptr); }},
    {"triangle", false,
     [](MEMIMG* d, const MEMIMG* s) {
       const MemImgTriangleVertex v[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
       MemImgDrawTriangle(d, s, v, 1, nullptr, 0);
     }},
};

struct KeyCase {
  const char* what;
  int kind;
  std::uint32_t pixel;
  // Handed to MemImgCreate at full width even for 16-bit images, so that bits above 0xFFFF reach
  // the comparison.
  std::uint32_t key;
  bool transparent;
};

// The unequal cases are near misses: 0x11234 cut to 16 bits would be 0x1234 and hide the pixel,
// and 0xFFFF0000 cut the same way would match black.
const KeyCase kKeyCases[] = {
    {"16-bit pixel equal to the key", kMemImgKind16, 0x1234, 0x1234, true},
    {"16-bit key above 0xFFFF with equal low bits", kMemImgKind16, 0x1234, 0x11234, false},
    {"16-bit key 0xFFFF0000 over black", kMemImgKind16, 0x0000, 0xFFFF0000, false},
    {"32-bit pixel equal to the key", kMemImgKind32, 0x00ABCDEF, 0x00ABCDEF, true},
    {"32-bit key differing in the fourth byte", kMemImgKind32, 0x01ABCDEF, 0x00ABCDEF, false},
};

TEST(ColourKeyTest, EveryRoutineComparesThePixelWithTheWholeKey) {
  DrawStateScope state;
  SetClip(0, 0, 1, 1);
  // Fits in 16 bits, so it reads back the same from both kinds, and equals no pixel in the table,
  // so a skipped pixel cannot pass for a drawn one.
  constexpr std::uint32_t kBackground = 0x5555;
  for (const KeyCase& c : kKeyCases) {
    for (const Routine& routine : kRoutines) {
      OwnedMemImg source, destination;
      Create(&source, c.kind, Form::Direct, 1, 1, routine.runs, -1, c.key);
      Create(&destination, c.kind, Form::Direct, 1, 1);
      if (c.kind == kMemImgKind32) {
        StorePixel32(PixelAt(source.get(), 0, 0), c.pixel);
      } else {
        StorePixel16(PixelAt(source.get(), 0, 0), c.pixel);
      }
      // Must follow the pixel store: the runs are made from the pixels, and earlier they would
      // describe the zeroed image.
      if (routine.runs) BuildRuns(source.get());
      MemImgClearRect(destination.get(), nullptr, kBackground);
      routine.draw(destination.get(), source.get());
      const std::uint32_t drawn = c.kind == kMemImgKind32 ? LoadPixel32(PixelAt(destination.get(), 0, 0))
                                                          : LoadPixel16(PixelAt(destination.get(), 0, 0));
      EXPECT_EQ(drawn, c.transparent ? kBackground : c.pixel) << c.what << ", " << routine.name;
    }
  }
}

}  // namespace
}  // namespace blit_test
