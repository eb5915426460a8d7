// The converter's fixed per-pair loops, pixel by pixel against plain
// formulas written from their definitions, and against the independent
// model of the general path wherever the two are meant to agree.

#include <gtest/gtest.h>

#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "tests/library/image/convert/convert_reference.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

using Formula = std::uint32_t (*)(std::uint32_t pixel, std::uint32_t key);

// The low three bits of each channel are zero, so narrowing this colour loses nothing. It
// truncates to 0xA609 in R5G6B5 and to 0x5309 in X1R5G5B5, and widening either by shifts gives
// 0xA0C048 again.
constexpr std::uint32_t kKey = 0x00A0C048;

// Index 0 is the lowest byte, so in 0x00RRGGBB blue is 0, green 1 and red 2, whatever order the
// bytes have in memory.
std::uint32_t Byte(std::uint32_t v, int index) { return (v >> (8 * index)) & 0xFF; }
// 0x00RRGGBB narrowed.
std::uint32_t To565(std::uint32_t c) {
  // Low bits are cut off, not rounded: red 0xA7 gives 20, the same as 0xA0. A pixel can therefore
  // match a reduced key although its full colour differs.
  return (Byte(c, 2) >> 3) << 11 | (Byte(c, 1) >> 2) << 5 | Byte(c, 0) >> 3;
}
// Bit 15 stays clear in the result. Rows whose destination has an opaque or alpha bit there must
// or in 0x8000 themselves.
std::uint32_t To555(std::uint32_t c) {
  return (Byte(c, 2) >> 3) << 10 | (Byte(c, 1) >> 3) << 5 | Byte(c, 0) >> 3;
}
// Nothing is masked here, so each argument must already fit in eight bits or it would spill into
// the next channel. A five-bit field shifted left by 3 reaches at most 248.
std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }
// Takes its arguments in the same red, green, blue order as Rgb and puts red in the lowest byte,
// so a swapped destination needs no reordering by the caller.
std::uint32_t Bgr(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return b << 16 | g << 8 | r; }
// Fields of the 16-bit layouts.
std::uint32_t R565(std::uint32_t p) { return p >> 11 & 0x1F; }
// Green has six bits here, so the formulas widen it with a shift of 2 where the five-bit fields
// take 3.
std::uint32_t G565(std::uint32_t p) { return p >> 5 & 0x3F; }
std::uint32_t B565(std::uint32_t p) { return p & 0x1F; }
// The mask drops bit 15, so an alpha or unused bit there cannot leak into red.
std::uint32_t R555(std::uint32_t p) { return p >> 10 & 0x1F; }
std::uint32_t G555(std::uint32_t p) { return p >> 5 & 0x1F; }
std::uint32_t B555(std::uint32_t p) { return p & 0x1F; }
// In this layout the spare bit is bit 0, so each field sits one bit higher than in the 555 readers
// above.
std::uint32_t R5551(std::uint32_t p) { return p >> 11 & 0x1F; }
std::uint32_t G5551(std::uint32_t p) { return p >> 6 & 0x1F; }
std::uint32_t B5551(std::uint32_t p) { return p >> 1 & 0x1F; }
constexpr std::uint32_t kOpaque = 0xFF000000;

// One row describes a conversion and its exact result. The expected lambdas capture nothing, which
// is what lets them convert to the plain Formula pointer.
struct PairCase {
  const char* name;
  Masks source;
  Masks destination;
  bool keyed;
  // Receives the raw source pixel and the full 24-bit key, also in rows that are not keyed. A
  // keyed row with a 16-bit source has to narrow the key itself before comparing.
  Formula expected;
  // Whether the general path gives the same (else the loop differs from it
  // on purpose and some pixel must show that).
  bool sameAsGeneral;
};

// A new row needs the right last flag as well as the right formula. The test compares the formula
// with the reference model, so a flag set wrongly either way fails even when the converter's
// output is correct.
const PairCase kPairs[] = {
    {"A8R8G8B8 to A8B8G8R8", kA8R8G8B8, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) {
       // The alpha byte is carried over and only red and blue trade places: 0x11223344 becomes
       // 0x11443322.
       return Byte(p, 3) << 24 | Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0));
     },
     true},
    {"A8R8G8B8 to X8R8G8B8", kA8R8G8B8, kX8R8G8B8, false, [](std::uint32_t p, std::uint32_t) { return p; },
     false},
    {"R8G8B8 to R5G6B5", kR8G8B8, kR5G6B5, false, [](std::uint32_t p, std::uint32_t) { return To565(p); },
     true},
    {"R8G8B8 to X1R5G5B5", kR8G8B8, kX1R5G5B5, false, [](std::uint32_t p, std::uint32_t) { return To555(p); },
     false},
    {"R8G8B8 to X8R8G8B8", kR8G8B8, kX8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | p; }, true},
    {"R8G8B8 to A8R8G8B8", kR8G8B8, kA8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | p; }, true},
    {"R8G8B8 to X8B8G8R8", kR8G8B8, kX8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0)); }, true},
    {"R8G8B8 to A8B8G8R8", kR8G8B8, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0)); }, true},
    {"A1R5G5B5 to A8B8G8R8", kA1R5G5B5, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) {
       // Bit 15 selects alpha 255 or 0. Colours are widened by a shift alone, so a full field of
       // 31 ends as 248, not 255.
       return ((p & 0x8000) ? kOpaque : 0) | Bgr(R555(p) << 3, G555(p) << 3, B555(p) << 3);
     },
     false},
    {"X1R5G5B5 to A1R5G5B5", kX1R5G5B5, kA1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return p | 0x8000; }, true},
    {"X1R5G5B5 to A4R4G4B4", kX1R5G5B5, kA4R4G4B4, false,
     [](std::uint32_t p, std::uint32_t) {
       // Green is treated differently from red and blue: its lowest bit is or'ed back in after the
       // halving. A level of 17 becomes 9 in green but 8 in red or blue.
       return 0xF000 | (R555(p) >> 1) << 8 | ((G555(p) >> 1) | (G555(p) & 1)) << 4 | B555(p) >> 1;
     },
     false},
    {"X1R5G5B5 to R5G6B5", kX1R5G5B5, kR5G6B5, false,
     [](std::uint32_t p, std::uint32_t) {
       // The sixth green bit repeats the field's lowest bit, not its highest. Level 31 becomes 63
       // and 17 becomes 35, while 16 becomes 32.
       return R555(p) << 11 | (2 * G555(p) + (G555(p) & 1)) << 5 | B555(p);
     },
     false},
    {"X1R5G5B5 to A8R8G8B8", kX1R5G5B5, kA8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Rgb(R555(p) << 3, G555(p) << 3, B555(p) << 3); },
     false},
    {"X1R5G5B5 to A8B8G8R8", kX1R5G5B5, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Bgr(R555(p) << 3, G555(p) << 3, B555(p) << 3); },
     false},
    {"R5G6B5 to R8G8B8", kR5G6B5, kR8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return Rgb(R565(p) << 3, G565(p) << 2, B565(p) << 3); }, false},
    {"R5G6B5 to A8B8G8R8", kR5G6B5, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Bgr(R565(p) << 3, G565(p) << 2, B565(p) << 3); },
     false},
    {"R5G6B5 to X8R8G8B8", kR5G6B5, kX8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return Rgb(R565(p) << 3, G565(p) << 2, B565(p) << 3); }, false},
    {"R5G6B5 to A1R5G5B5", kR5G6B5, kA1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return 0x8000 | R565(p) << 10 | (G565(p) >> 1) << 5 | B565(p); },
     true},
    {"R5G6B5 to X1R5G5B5", kR5G6B5, kX1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return R565(p) << 10 | (G565(p) >> 1) << 5 | B565(p); }, false},
    {"R5G5B5X1 to R5G6B5", kR5G5B5X1, kR5G6B5, false,
     [](std::uint32_t p, std::uint32_t) { return R5551(p) << 11 | (2 * G5551(p)) << 5 | B5551(p); }, false},
    {"R5G5B5X1 to X1R5G5B5", kR5G5B5X1, kX1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return 0x8000 | R5551(p) << 10 | G5551(p) << 5 | B5551(p); }, true},
    {"R5G5B5X1 to A1R5G5B5", kR5G5B5X1, kA1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return 0x8000 | R5551(p) << 10 | G5551(p) << 5 | B5551(p); }, true},
    {"R5G5B5X1 to A4R4G4B4", kR5G5B5X1, kA4R4G4B4, false,
     [](std::uint32_t p, std::uint32_t) {
       // All three fields simply lose their lowest bit, so green 17 becomes 8 here, where the
       // X1R5G5B5 row above gives 9.
       return 0xF000 | (R5551(p) >> 1) << 8 | (G5551(p) >> 1) << 4 | B5551(p) >> 1;
     },
     true},
    {"R5G5B5X1 to A8B8G8R8", kR5G5B5X1, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) {
       // Bit 0 of the source is ignored and alpha is always full, so two pixels that differ only
       // in the unused bit give the same result.
       return kOpaque | Bgr(R5551(p) << 3, G5551(p) << 3, B5551(p) << 3);
     },
     false},
    {"R5G5B5X1 to A8R8G8B8", kR5G5B5X1, kA8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) {
       return kOpaque | Rgb(R5551(p) << 3, G5551(p) << 3, B5551(p) << 3);
     },
     false},
    {"X8R8G8B8 to R5G6B5", kX8R8G8B8, kR5G6B5, false, [](std::uint32_t p, std::uint32_t) { return To565(p); },
     true},
    {"X8R8G8B8 to X1R5G5B5", kX8R8G8B8, kX1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return To555(p); }, false},
    {"X8R8G8B8 to A8B8G8R8", kX8R8G8B8, kA8B8G8R8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0)); }, true},
    {"X8B8G8R8 to X8R8G8B8", kX8B8G8R8, kX8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Rgb(Byte(p, 0), Byte(p, 1), Byte(p, 2)); }, true},
    {"X8B8G8R8 to A8R8G8B8", kX8B8G8R8, kA8R8G8B8, false,
     [](std::uint32_t p, std::uint32_t) { return kOpaque | Rgb(Byte(p, 0), Byte(p, 1), Byte(p, 2)); }, true},
    {"X8B8G8R8 to R5G6B5", kX8B8G8R8, kR5G6B5, false,
     [](std::uint32_t p, std::uint32_t) { return To565(Rgb(Byte(p, 0), Byte(p, 1), Byte(p, 2))); }, true},
    {"X8B8G8R8 to X1R5G5B5", kX8B8G8R8, kX1R5G5B5, false,
     [](std::uint32_t p, std::uint32_t) { return To555(Rgb(Byte(p, 0), Byte(p, 1), Byte(p, 2))); }, false},

    // With colour key: the key reduced to the source layout by truncation.
    {"keyed R5G6B5 to R5G5B5A1", kR5G6B5, kR5G5B5A1, true,
     [](std::uint32_t p, std::uint32_t key) {
       // The key is compared with the whole source pixel before green loses a bit. 0xA609 and
       // 0xA629 have green 48 and 49, which both narrow to 24, yet only the first matches the key
       // and gets alpha 0.
       return R565(p) << 11 | (G565(p) >> 1) << 6 | B565(p) << 1 | (p == To565(key) ? 0 : 1);
     },
     true},
    {"keyed R5G6B5 to A1R5G5B5", kR5G6B5, kA1R5G5B5, true,
     [](std::uint32_t p, std::uint32_t key) {
       return R565(p) << 10 | (G565(p) >> 1) << 5 | B565(p) | (p == To565(key) ? 0 : 0x8000);
     },
     true},
    {"keyed R5G6B5 to A8R8G8B8", kR5G6B5, kA8R8G8B8, true,
     [](std::uint32_t p, std::uint32_t key) {
       // A key pixel keeps its colour and loses just its alpha: 0xA609 becomes 0x00A0C048, while
       // its neighbours get 0xFF on top.
       return Rgb(R565(p) << 3, G565(p) << 2, B565(p) << 3) | (p == To565(key) ? 0 : kOpaque);
     },
     false},
    {"keyed R5G6B5 to A8B8G8R8", kR5G6B5, kA8B8G8R8, true,
     [](std::uint32_t p, std::uint32_t key) {
       return Bgr(R565(p) << 3, G565(p) << 2, B565(p) << 3) | (p == To565(key) ? 0 : kOpaque);
     },
     false},
    {"keyed X1R5G5B5 to R5G5B5A1", kX1R5G5B5, kR5G5B5A1, true,
     [](std::uint32_t p, std::uint32_t key) {
       // The unused bit is masked off before the comparison, so 0x5309 and 0xD309 both count as
       // the key. The next two keyed rows from this source do not mask it.
       return R555(p) << 11 | G555(p) << 6 | B555(p) << 1 | ((p & 0x7FFF) == To555(key) ? 0 : 1);
     },
     true},
    {"keyed X1R5G5B5 to A8R8G8B8", kX1R5G5B5, kA8R8G8B8, true,
     [](std::uint32_t p, std::uint32_t key) {
       // Here the whole 16-bit pixel is compared, and To555 never sets bit 15. 0x5309 becomes
       // transparent, but 0xD309, the same colour with the unused bit set, stays opaque.
       return Rgb(R555(p) << 3, G555(p) << 3, B555(p) << 3) | (p == To555(key) ? 0 : kOpaque);
     },
     false},
    {"keyed X1R5G5B5 to A8B8G8R8", kX1R5G5B5, kA8B8G8R8, true,
     [](std::uint32_t p, std::uint32_t key) {
       return Bgr(R555(p) << 3, G555(p) << 3, B555(p) << 3) | (p == To555(key) ? 0 : kOpaque);
     },
     false},
    {"keyed X8R8G8B8 to A8B8G8R8", kX8R8G8B8, kA8B8G8R8, true,
     [](std::uint32_t p, std::uint32_t key) {
       // The source's top byte takes no part in the match and is not copied either. Alpha is 0 or
       // 0xFF depending on the low 24 bits alone.
       return Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0)) | ((p & 0xFFFFFF) == key ? 0 : kOpaque);
     },
     true},
    {"keyed R8G8B8 to A1R5G5B5", kR8G8B8, kA1R5G5B5, true,
     [](std::uint32_t p, std::uint32_t key) { return To555(p) | (p == key ? 0 : 0x8000); }, true},
    {"keyed R8G8B8 to A8R8G8B8", kR8G8B8, kA8R8G8B8, true,
     [](std::uint32_t p, std::uint32_t key) { return p | (p == key ? 0 : kOpaque); }, true},
    {"keyed R8G8B8 to A8B8G8R8", kR8G8B8, kA8B8G8R8, true,
     [](std::uint32_t p,
        std::uint32_t key) { return Bgr(Byte(p, 2), Byte(p, 1), Byte(p, 0)) | (p == key ? 0 : kOpaque); },
     true},
};

// The key as the source stores it: truncated into its fields (unused bit
// clear), or the 24-bit value.
std::uint32_t StoredKey(const Masks& source, std::uint32_t key) {
  // The format is built from the masks because both the packing and the unused-bit mask below come
  // from it.
  const ColorFormat f = MakeFormat(source);
  // Wider sources hold the three key channels at full depth, so there is nothing to truncate.
  if (source.colorBits != 16) return key;
  // Clearing the unused bit makes the result match To555 of the key, 0x5309 for X1R5G5B5, which is
  // what the keyed formulas compare with.
  return ColorFormat_PackColor(&f, Byte(key, 2), Byte(key, 1), Byte(key, 0), 0) & ~f.unusedMask;
}

// A source rectangle of odd width (so that vector loops end in their
// scalar tails), placed away from both buffers' origins, with a frame of
// guard bytes in the destination.
struct PairRun {
  // 37 leaves a remainder for steps of 2, 4, 8, 16 or 32 pixels; after steps of 8, for instance, 5
  // pixels are left.
  static constexpr int kWidth = 37;
  static constexpr int kHeight = 3;
  static constexpr std::uint8_t kGuard = 0xA5;
  int sourceBytes;
  int destinationBytes;
  // The pitches must stay declared before the two vectors. Members are initialised in declaration
  // order, and the vector sizes are computed from these values.
  int sourcePitch;
  int destinationPitch;
  std::vector<std::uint8_t> source;
  std::vector<std::uint8_t> destination;

  // The source gets one spare row above the rectangle; the destination gets one above and one
  // below, filled with the guard value. The extra 3 and 1 bytes in the pitches keep rows from
  // being tightly packed, so a converter that derived the pitch from the width would fail.
  PairRun(int sourceBytes_, int destinationBytes_)
      : sourceBytes(sourceBytes_),
        destinationBytes(destinationBytes_),
        sourcePitch((kWidth + 2) * sourceBytes_ + 3),
        destinationPitch((kWidth + 3) * destinationBytes_ + 1),
        source(static_cast<std::size_t>(sourcePitch) * (kHeight + 1)),
        destination(static_cast<std::size_t>(destinationPitch) * (kHeight + 2), kGuard) {}

  // Coordinates count from the rectangle's corner, not the buffer's. The offset of one pixel and
  // one row has to match the rectangle that Convert passes.
  std::uint8_t* SourcePixel(int x, int y) {
    return source.data() + (y + 1) * sourcePitch + (x + 1) * sourceBytes;
  }
  // The offset of two pixels and one row has to match the destination position given in Convert
  // and the bounds in TouchedGuards.
  std::uint8_t* DestinationPixel(int x, int y) {
    return destination.data() + (y + 1) * destinationPitch + (x + 2) * destinationBytes;
  }
  int Convert(const ColorFormat& to, const ColorFormat& from, bool keyed) {
    // Right and bottom are exclusive: 1 to 38 covers 37 columns and 1 to 4 covers 3 rows.
    const ImageRect rect{1, 1, 1 + kWidth, 1 + kHeight};
    // The key colour is passed on every call, and the flag before it decides whether it applies.
    // The converter's return code goes back unchanged for the test to check.
    return BaseImage_ConvertRect(destination.data(), destinationPitch, &to, source.data(), sourcePitch, &from,
                                 nullptr, 0, nullptr, 2, 1, &rect, keyed ? 1 : 0, kKey, 0, 0, 0);
  }
  // Guard bytes outside the written rectangle are untouched.
  int TouchedGuards() {
    int touched = 0;
    for (int y = 0; y < kHeight + 2; ++y) {
      for (int i = 0; i < destinationPitch; ++i) {
        // Bounds are in bytes, not pixels. With a two-byte destination the pitch is 81 and bytes 4
        // to 77 are written, which leaves four guard bytes on the left and three on the right.
        const bool inside =
            y >= 1 && y <= kHeight && i >= 2 * destinationBytes && i < (2 + kWidth) * destinationBytes;
        if (!inside && destination[y * destinationPitch + i] != kGuard) ++touched;
      }
    }
    return touched;
  }
};

TEST(ConvertFastPaths, EveryPairGivesItsFormula) {
  for (const PairCase& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    const ColorFormat from = MakeFormat(pair.source);
    const ColorFormat to = MakeFormat(pair.destination);
    PairRun run(from.bytesPerPixel, to.bytesPerPixel);
    const std::uint32_t storedKey = StoredKey(pair.source, kKey);
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      std::uint32_t p = RandomBits(pair.source.colorBits);
      // Every field at its largest: there a field widened by a shift and the
      // general path's scaled field differ, and the random pixels (drawn from
      // wherever earlier tests left the shared generator) need not hold one.
      if (i == 2) p = pair.source.colorBits >= 32 ? 0xFFFFFFFFu : (1u << pair.source.colorBits) - 1;
      // Key pixels, also with the unused bit set.
      if (pair.keyed && i % 5 == 0) p = storedKey;
      // For X1R5G5B5 this stores 0xD309 instead of 0x5309, the case that separates the masked and
      // unmasked key comparisons. For R5G6B5 it changes nothing, since bit 15 is already set in
      // 0xA609.
      if (pair.keyed && i % 5 == 1) p = storedKey | (pair.source.colorBits == 16 ? 0x8000u : 0u);
      pixels.push_back(p);
      // The running number fills the rectangle row by row: pixel 40 lands in column 3 of row 1.
      Write(run.SourcePixel(i % PairRun::kWidth, i / PairRun::kWidth), from.bytesPerPixel, p);
    }
    ASSERT_EQ(run.Convert(to, from, pair.keyed), 0);
    int differsFromGeneral = 0;
    ReferenceOptions options;
    options.colorKey = pair.keyed;
    // The model gets the full 24-bit key, like the converter, not the reduced storedKey.
    options.transparentColor = kKey;
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      const std::uint32_t expected = pair.expected(pixels[i], kKey);
      const std::uint32_t actual =
          Read(run.DestinationPixel(i % PairRun::kWidth, i / PairRun::kWidth), to.bytesPerPixel);
      ASSERT_EQ(actual, expected) << "pixel " << i << " from " << pixels[i];
      const std::uint32_t general = ReferenceGeneral(pair.source, pixels[i], pair.destination, options);
      // The converter's output has already been matched to the formula, so this checks the table's
      // claim about the general path.
      if (pair.sameAsGeneral) {
        ASSERT_EQ(expected, general) << "pixel " << i << " from " << pixels[i];
      }
      differsFromGeneral += expected != general;
    }
    if (!pair.sameAsGeneral) {
      EXPECT_GT(differsFromGeneral, 0);
    }
    EXPECT_EQ(run.TouchedGuards(), 0);
  }
}

// A palette with random entries (fourth bytes included) and two entries
// that hold the key colour, one with a zero fourth byte.
ColorFormat RandomPalette() {
  // Exactly 256 entries, so each 8-bit index has an entry of its own.
  std::vector<std::uint32_t> entries;
  for (int i = 0; i < 256; ++i) entries.push_back(RandomBits(32));
  // Entries 7 and 8 differ only in the fourth byte. The keyed palette formulas compare all 32
  // bits, so index 7 turns transparent and index 8 stays opaque.
  entries[7] = kKey;
  entries[8] = kKey | 0x3C000000;
  return MakePaletteFormat(entries);
}

TEST(ConvertFastPaths, PaletteSourcesGiveTheirFormulas) {
  struct PaletteCase {
    const char* name;
    Masks destination;
    bool keyed;
    Formula expected;  // of the entry's 32-bit value
    bool sameAsGeneral;
  };
  const PaletteCase cases[] = {
      {"palette to R5G6B5", kR5G6B5, false, [](std::uint32_t e, std::uint32_t) { return To565(e); }, true},
      {"palette to X1R5G5B5", kX1R5G5B5, false, [](std::uint32_t e, std::uint32_t) { return To555(e); },
       false},
      {"palette to X8R8G8B8", kX8R8G8B8, false, [](std::uint32_t e, std::uint32_t) { return e | kOpaque; },
       true},
      {"keyed palette to A1R5G5B5", kA1R5G5B5, true,
       [](std::uint32_t e, std::uint32_t key) { return To555(e) | (e == key ? 0 : 0x8000); }, false},
      {"keyed palette to A8R8G8B8", kA8R8G8B8, true,
       [](std::uint32_t e, std::uint32_t key) { return (e & 0xFFFFFF) | (e == key ? 0 : kOpaque); }, false},
      {"keyed palette to A8B8G8R8", kA8B8G8R8, true,
       [](std::uint32_t e, std::uint32_t key) {
         // The colour is the same for indices 7 and 8, but the results are 0x0048C0A0 and
         // 0xFF48C0A0, because the fourth byte takes part in the comparison.
         return Bgr(Byte(e, 2), Byte(e, 1), Byte(e, 0)) | (e == key ? 0 : kOpaque);
       },
       false},
  };
  // One palette serves all cases, so they differ only in destination and key flag, not in the
  // colours looked up.
  const ColorFormat from = RandomPalette();
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ColorFormat to = MakeFormat(c.destination);
    PairRun run(1, to.bytesPerPixel);
    // The first 20 pixels use indices 0 to 19 in order, which guarantees that both key entries, 7
    // and 8, occur; the rest are random.
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      *run.SourcePixel(i % PairRun::kWidth, i / PairRun::kWidth) =
          static_cast<std::uint8_t>(i < 20 ? i : RandomBits(8));
    }
    ASSERT_EQ(run.Convert(to, from, c.keyed), 0);
    int differsFromGeneral = 0;
    ReferenceOptions options;
    options.colorKey = c.keyed;
    options.transparentColor = kKey;
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      // The index is read back from the source buffer, so no separate list of the pixels is kept.
      const std::uint8_t index = *run.SourcePixel(i % PairRun::kWidth, i / PairRun::kWidth);
      const std::uint32_t entry = ColorFormat_PaletteEntry(&from, index);
      const std::uint32_t expected = c.expected(entry, kKey);
      ASSERT_EQ(Read(run.DestinationPixel(i % PairRun::kWidth, i / PairRun::kWidth), to.bytesPerPixel),
                expected)
          << "index " << int{index};
      // The model is given the looked-up entry as if it were a direct 32-bit pixel, so the
      // comparison covers the colour conversion and not the palette lookup.
      const std::uint32_t general = ReferenceGeneral(kPaletteEntryMasks, entry, c.destination, options);
      if (c.sameAsGeneral) {
        ASSERT_EQ(expected, general) << "index " << int{index};
      }
      differsFromGeneral += expected != general;
    }
    if (!c.sameAsGeneral) {
      EXPECT_GT(differsFromGeneral, 0);
    }
    EXPECT_EQ(run.TouchedGuards(), 0);
  }
}

TEST(ConvertFastPaths, EightBitChannelSources) {
  struct ChannelCase {
    const char* name;
    int sourceChannels;
    // Held as a finished format, not as Masks, because the rows mix channel formats with
    // mask-based ones.
    ColorFormat destination;
    Formula expected;
  };
  // A single channel is repeated into every destination byte, the top one included: 0x7F gives
  // 0x7F7F7F7F. Two channels are repeated as a pair: 0x1234 gives 0x12341234.
  const ChannelCase cases[] = {
      {"1ch8 to 1ch8", 1, MakeChannelFormat(1, 8, 0), [](std::uint32_t v, std::uint32_t) { return v; }},
      {"1ch8 to 2ch8", 1, MakeChannelFormat(2, 8, 0),
       [](std::uint32_t v, std::uint32_t) { return v << 8 | v; }},
      {"1ch8 to X8R8G8B8", 1, MakeFormat(kX8R8G8B8),
       [](std::uint32_t v, std::uint32_t) { return v << 24 | v << 16 | v << 8 | v; }},
      {"1ch8 to A8B8G8R8", 1, MakeFormat(kA8B8G8R8),
       [](std::uint32_t v, std::uint32_t) { return v << 24 | v << 16 | v << 8 | v; }},
      {"2ch8 to 2ch8", 2, MakeChannelFormat(2, 8, 0), [](std::uint32_t v, std::uint32_t) { return v; }},
      {"2ch8 to X8B8G8R8", 2, MakeFormat(kX8B8G8R8),
       [](std::uint32_t v, std::uint32_t) { return (v & 0xFF) << 16 | (v >> 8) << 24 | v; }},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ColorFormat from = MakeChannelFormat(c.sourceChannels, 8, 0);
    PairRun run(c.sourceChannels, c.destination.bytesPerPixel);
    std::vector<std::uint32_t> values;
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      // One or two whole bytes are drawn per pixel, so a two-channel value holds the first channel
      // in its low byte and the second in its high byte.
      values.push_back(RandomBits(8 * c.sourceChannels));
      Write(run.SourcePixel(i % PairRun::kWidth, i / PairRun::kWidth), c.sourceChannels, values.back());
    }
    ASSERT_EQ(run.Convert(c.destination, from, false), 0);
    for (int i = 0; i < PairRun::kWidth * PairRun::kHeight; ++i) {
      ASSERT_EQ(
          Read(run.DestinationPixel(i % PairRun::kWidth, i / PairRun::kWidth), c.destination.bytesPerPixel),
          c.expected(values[i], 0))
          << i;
    }
    EXPECT_EQ(run.TouchedGuards(), 0);
  }
}

TEST(ConvertFastPaths, ColourKeyClearsExactlyTheKeyPixels) {
  const ColorFormat from = MakeFormat(kR8G8B8);
  const ColorFormat to = MakeFormat(kA8R8G8B8);
  // The key, then the key with one bit changed in each channel.
  const std::uint32_t pixels[] = {kKey, kKey ^ 0x010000, kKey ^ 0x000100, kKey ^ 0x000001, kKey};
  // Five pixels of three bytes with no padding, which is why the call below passes a pitch of 15.
  std::uint8_t source[15];
  for (int i = 0; i < 5; ++i) Write(source + 3 * i, 3, pixels[i]);
  std::uint8_t out[20];
  const ImageRect rect{0, 0, 5, 1};
  ASSERT_EQ(BaseImage_ConvertRect(out, 20, &to, source, 15, &from, nullptr, 0, nullptr, 0, 0, &rect, 1, kKey,
                                  0, 0, 0),
            0);
  // The key's own top byte is zero, so equality with it shows both that alpha was cleared and that
  // the colour was kept.
  EXPECT_EQ(Read(out, 4), kKey);
  // A change of one in a single channel must be enough to miss the key: 0xA1C048 comes out as
  // 0xFFA1C048.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Read(out + 4 * i, 4), pixels[i] | kOpaque) << i;
  // The key occurs again as the last pixel, so a match after several misses is checked too.
  EXPECT_EQ(Read(out + 16, 4), kKey);
}

}  // namespace
}  // namespace image_test
