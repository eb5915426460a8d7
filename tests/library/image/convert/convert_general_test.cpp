// The converter's general path and its integer paths: options, alpha
// images, palettes, 4-bit destinations, float and 16-bit channels.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzHalfFloat.h"
#include "tests/library/image/convert/convert_reference.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

// Switches handed straight to BaseImage_ConvertRect as ints. The tests fill them by position, so
// {0, 1, 1} means colour zero and alpha from red without a colour key; reordering the fields would
// silently change what those tests ask for.
struct Options {
  int colorKey = 0;
  int colorZero = 0;
  int alphaFromRed = 0;
};

// Converts one row of pixels of one layout into another.
std::vector<std::uint32_t> ConvertRow(const Masks& from, const Masks& to,
                                      const std::vector<std::uint32_t>& pixels, const Options& options,
                                      std::uint32_t key,
                                      const std::vector<std::uint32_t>* alphaPixels = nullptr,
                                      const Masks* alphaMasks = nullptr) {
  // Both formats are built from masks here, so callers name only layouts. The rows are packed
  // without padding, and because there is just one row, each buffer's whole size also serves as
  // its pitch in the call below.
  const ColorFormat source = MakeFormat(from);
  const ColorFormat destination = MakeFormat(to);
  const int width = static_cast<int>(pixels.size());
  std::vector<std::uint8_t> in(pixels.size() * source.bytesPerPixel);
  for (int i = 0; i < width; ++i)
    Write(in.data() + i * source.bytesPerPixel, source.bytesPerPixel, pixels[i]);
  std::vector<std::uint8_t> alpha;
  ColorFormat alphaFormat{};
  // An alpha row is built only when the caller passes one, and then alphaMasks must be set too,
  // because it is dereferenced without a check. The row needs at least as many pixels as the
  // colour row, since the loop runs over the colour width.
  if (alphaPixels) {
    alphaFormat = MakeFormat(*alphaMasks);
    alpha.resize(pixels.size() * alphaFormat.bytesPerPixel);
    for (int i = 0; i < width; ++i) {
      Write(alpha.data() + i * alphaFormat.bytesPerPixel, alphaFormat.bytesPerPixel, (*alphaPixels)[i]);
    }
  }
  // The 0xCC fill makes a pixel that the converter skipped visible. With a zeroed buffer, a
  // skipped pixel could pass wherever zero is the right answer.
  std::vector<std::uint8_t> out(pixels.size() * destination.bytesPerPixel, 0xCC);
  // The call uses EXPECT rather than ASSERT because this helper returns a value, and gtest's fatal
  // assertions need a void function. After a failed conversion the caller still gets a row of full
  // length to index.
  const ImageRect rect{0, 0, width, 1};
  EXPECT_EQ(BaseImage_ConvertRect(out.data(), static_cast<int>(out.size()), &destination, in.data(),
                                  static_cast<int>(in.size()), &source, alphaPixels ? alpha.data() : nullptr,
                                  static_cast<int>(alpha.size()), alphaPixels ? &alphaFormat : nullptr, 0, 0,
                                  &rect, options.colorKey, key, options.colorZero, options.alphaFromRed, 0),
            0);
  std::vector<std::uint32_t> result;
  for (int i = 0; i < width; ++i)
    result.push_back(Read(out.data() + i * destination.bytesPerPixel, destination.bytesPerPixel));
  return result;
}

std::vector<std::uint32_t> RandomPixels(int colorBits, int count) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < count; ++i) pixels.push_back(RandomBits(colorBits));
  return pixels;
}

// Runs each pair under each option set on random pixels and compares every result with
// ReferenceGeneral. The expected values are computed instead of listed, so a new pair needs only a
// table entry, plus keyedLoop if a fixed loop serves it when a colour key is given.
TEST(ConvertGeneral, PairsWithoutFixedLoopsFollowTheModel) {
  struct Pair {
    const char* name;
    Masks from, to;
    // The pair has a fixed loop with colour key, so the key is not tried.
    bool keyedLoop = false;
  };
  // The pairs mix widening, narrowing, equal widths with swapped channels, and alpha present on
  // both sides, one side or neither. R5G6B5 to A8R8G8B8 is the one marked as having a keyed loop;
  // its other option sets still run.
  const Pair pairs[] = {
      {"R5G6B5 to A8R8G8B8", kR5G6B5, kA8R8G8B8, true}, {"A4R4G4B4 to A8R8G8B8", kA4R4G4B4, kA8R8G8B8},
      {"A8R8G8B8 to A4R4G4B4", kA8R8G8B8, kA4R4G4B4},   {"A8R8G8B8 to A1R5G5B5", kA8R8G8B8, kA1R5G5B5},
      {"A8R8G8B8 to R5G5B5A1", kA8R8G8B8, kR5G5B5A1},   {"A1R5G5B5 to A8R8G8B8", kA1R5G5B5, kA8R8G8B8},
      {"X8B8G8R8 to A8B8G8R8", kX8B8G8R8, kA8B8G8R8},   {"R8G8B8 to A4R4G4B4", kR8G8B8, kA4R4G4B4},
      {"A4R4G4B4 to R8G8B8", kA4R4G4B4, kR8G8B8},       {"R5G5B5A1 to A8B8G8R8", kR5G5B5A1, kA8B8G8R8},
      {"R5G6B5 to X8B8G8R8", kR5G6B5, kX8B8G8R8},       {"A8R8G8B8 to R8G8B8", kA8R8G8B8, kR8G8B8},
      {"X1R5G5B5 to X8R8G8B8", kX1R5G5B5, kX8R8G8B8},
  };
  // Colour key, colour zero and alpha from red, in that order. The last set combines two switches
  // because their order matters: red has to reach the alpha before the colour is cleared.
  const Options optionSets[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}};
  // The channels F8, FC and 08 have zeros in the low bits that a 5:6:5 field drops, so the key
  // packs there without loss as 31, 63 and 1.
  const std::uint32_t key = 0x00F8FC08;
  for (const Pair& pair : pairs) {
    for (const Options& options : optionSets) {
      // Keyed fixed loops widen by shifting instead of scaling, so the general model would not
      // describe their result.
      if (options.colorKey && pair.keyedLoop) continue;
      SCOPED_TRACE(std::string(pair.name) + " options " + std::to_string(options.colorKey) +
                   std::to_string(options.colorZero) + std::to_string(options.alphaFromRed));
      // An odd row length of 61 leaves a remainder for any loop that handles an even number of
      // pixels at a time.
      std::vector<std::uint32_t> pixels = RandomPixels(pair.from.colorBits, 61);
      // Pixels that are the key in the source layout, when it has no alpha.
      const ColorFormat source = MakeFormat(pair.from);
      // Random pixels would hardly ever equal the key, so one is planted to make sure the
      // transparent branch is taken. The key takes effect for two pairs, X8B8G8R8 to A8B8G8R8 and
      // R8G8B8 to A4R4G4B4; in the other keyed runs the same pixel has to convert as if no key
      // were given.
      pixels[3] = ColorFormat_PackColor(&source, 0xF8, 0xFC, 0x08, 255);
      const std::vector<std::uint32_t> actual = ConvertRow(pair.from, pair.to, pixels, options, key);
      ReferenceOptions reference;
      // The key is used only when it can make alpha: the destination has
      // alpha and nothing else gives it.
      reference.colorKey =
          options.colorKey && pair.to.alpha != 0 && pair.from.alpha == 0 && !options.alphaFromRed;
      reference.transparentColor = key;
      reference.colorZero = options.colorZero;
      reference.alphaFromRed = options.alphaFromRed;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(actual[i], ReferenceGeneral(pair.from, pixels[i], pair.to, reference))
            << "pixel " << i << " from " << pixels[i];
      }
    }
  }
}

// Alpha comes from the red field of the alpha image and is scaled from that field's width to the
// destination's. An R5G6B5 alpha pixel with red 16 gives 16 x 255 / 31 = 131 in A8R8G8B8, while an
// 8-bit red going into A1R5G5B5 keeps its top bit, so 0x80 and above become opaque.
TEST(ConvertGeneral, AlphaImageGivesTheAlphaOfSourcesWithoutAlpha) {
  struct Case {
    const char* name;
    Masks from, to, alpha;
  };
  // The second case has equal colour widths on both sides, so the 5-bit alpha field alone makes
  // scaling necessary. The third widens colour from 5:6:5 sources where needed and narrows alpha
  // from 8 bits to 4 in the same pixel.
  const Case cases[] = {
      {"X8R8G8B8 with R8G8B8 alpha to A8R8G8B8", kX8R8G8B8, kA8R8G8B8, kR8G8B8},
      {"X8R8G8B8 with R5G6B5 alpha to A8R8G8B8", kX8R8G8B8, kA8R8G8B8, kR5G6B5},
      {"R5G6B5 with X8R8G8B8 alpha to A4R4G4B4", kR5G6B5, kA4R4G4B4, kX8R8G8B8},
      {"R8G8B8 with R8G8B8 alpha to A1R5G5B5", kR8G8B8, kA1R5G5B5, kR8G8B8},
      // A source with alpha keeps its own.
      {"A8R8G8B8 with R8G8B8 alpha to A4R4G4B4", kA8R8G8B8, kA4R4G4B4, kR8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> pixels = RandomPixels(c.from.colorBits, 40);
    const std::vector<std::uint32_t> alpha = RandomPixels(c.alpha.colorBits, 40);
    // Colour key asked for too: it is off when the alpha image gives alpha.
    const std::vector<std::uint32_t> actual =
        ConvertRow(c.from, c.to, pixels, {1, 0, 0}, 0, &alpha, &c.alpha);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ReferenceOptions reference;
      // The model takes whatever it is told, so the rule that a source's own alpha beats the alpha
      // image is applied here. The colour key stays false in the reference although the call asks
      // for it.
      reference.alphaImage = c.from.alpha == 0;
      reference.alphaPixel = alpha[i];
      reference.alphaMasks = c.alpha;
      ASSERT_EQ(actual[i], ReferenceGeneral(c.from, pixels[i], c.to, reference)) << i;
    }
  }
}

TEST(ConvertGeneral, WorkedValues) {
  // The fixed loop and the general path of R5G6B5 white.
  EXPECT_EQ(ConvertRow(kR5G6B5, kX8R8G8B8, {0xFFFF}, {}, 0)[0], 0x00F8FCF8u);
  // The general path scales by the field maximum: 31 x 255 / 31 and 63 x 255 / 63 both reach 255,
  // where the fixed loop above stops at F8 and FC. With no source alpha the result is fully
  // opaque.
  EXPECT_EQ(ConvertRow(kR5G6B5, kA8R8G8B8, {0xFFFF}, {}, 0)[0], 0xFFFFFFFFu);
  // Another fixed loop: red 31 is shifted left by 3 to 0xF8 and is not stretched to 0xFF.
  EXPECT_EQ(ConvertRow(kR5G6B5, kR8G8B8, {0xF800}, {}, 0)[0], 0xF80000u);
  // Colour zero with alpha from red: only the red survives, as alpha.
  EXPECT_EQ(ConvertRow(kR8G8B8, kA8R8G8B8, {0x9A7654}, {0, 1, 1}, 0)[0], 0x9A000000u);
  // Alpha from red into a destination without alpha stays out of the colour.
  EXPECT_EQ(ConvertRow(kR8G8B8, kX8R8G8B8, {0x9A7654}, {0, 0, 1}, 0)[0], 0xFF9A7654u);
  // X1R5G5B5 to A4R4G4B4: green 1 -> 1, 2 -> 1, 31 -> 15; red 1 -> 0.
  EXPECT_EQ(ConvertRow(kX1R5G5B5, kA4R4G4B4, {1u << 5, 2u << 5, 31u << 5, 1u << 10}, {}, 0),
            (std::vector<std::uint32_t>{0xF010, 0xF010, 0xF0F0, 0xF000}));
}

// Rectangles hold left, top, right and bottom edges, so the first has no width and the second no
// height. Both are refused with -1, and the destination has to keep its 9.
TEST(ConvertGeneral, EmptyRectangleWritesNothing) {
  const ColorFormat f = MakeFormat(kA8R8G8B8);
  std::uint8_t source[4] = {1, 2, 3, 4};
  std::uint8_t out[4] = {9, 9, 9, 9};
  const ImageRect flat{0, 0, 0, 1};
  EXPECT_EQ(BaseImage_ConvertRect(out, 4, &f, source, 4, &f, nullptr, 0, nullptr, 0, 0, &flat, 0, 0, 0, 0, 0),
            -1);
  const ImageRect thin{0, 1, 1, 1};
  EXPECT_EQ(BaseImage_ConvertRect(out, 4, &f, source, 4, &f, nullptr, 0, nullptr, 0, 0, &thin, 0, 0, 0, 0, 0),
            -1);
  EXPECT_EQ(out[0], 9);
}

// Five indices are written from pixel 2 onward, two to a byte with the first in the low nibble.
// Byte 0 is therefore skipped, 1 and 2 make 0x21, 3 and 4 make 0x43, and 5 sits alone in the low
// half of byte 3.
TEST(ConvertIntegerPaths, FourBitDestinations) {
  ColorFormat nibbles{};
  ColorFormat_InitMasks(&nibbles, 4, 0, 0, 0, 0, 0, 0, 0);
  ColorFormat indexed{};
  ColorFormat_InitPalette8(&indexed);
  const std::uint8_t source[5] = {1, 2, 3, 4, 5};
  std::uint8_t out[8] = {};
  const ImageRect rect{0, 0, 5, 1};
  ASSERT_EQ(BaseImage_ConvertRect(out, 8, &nibbles, source, 5, &indexed, nullptr, 0, nullptr, 2, 0, &rect, 0,
                                  0, 0, 0, 0),
            0);
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}), (std::vector<int>{0, 0x21, 0x43, 5}));
  // Starting at pixel 1 would split a byte between old and new pixels, and an odd start is refused
  // with -1.
  EXPECT_EQ(BaseImage_ConvertRect(out, 8, &nibbles, source, 5, &indexed, nullptr, 0, nullptr, 1, 0, &rect, 0,
                                  0, 0, 0, 0),
            -1);
  // A 4-bit destination does not accept 16-bit mask pixels; this source is refused even though the
  // start is even.
  const ColorFormat wide = MakeFormat(kR5G6B5);
  EXPECT_EQ(BaseImage_ConvertRect(out, 8, &nibbles, source, 5, &wide, nullptr, 0, nullptr, 0, 0, &rect, 0, 0,
                                  0, 0, 0),
            -1);
}

// The last argument asks for palette comparison. The return value depends on the path: an index
// copy reports the highest index it met, here 9, while a remap through nearest colours reports 0.
// A caller cannot read the result as a plain success code.
TEST(ConvertIntegerPaths, PaletteCopiesAndRemaps) {
  ColorFormat grey{};
  ColorFormat_InitGreyPalette8(&grey);
  const std::uint8_t indices[3] = {3, 9, 7};
  std::uint8_t out[3] = {};
  const ImageRect rect{0, 0, 3, 1};
  // Same palettes: a plain copy whose result is the highest index.
  EXPECT_EQ(BaseImage_ConvertRect(out, 3, &grey, indices, 3, &grey, nullptr, 0, nullptr, 0, 0, &rect, 0, 0, 0,
                                  0, 1),
            9);
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{3, 9, 7}));
  // Another palette with palette comparison: nearest entries.
  ColorFormat reversed{};
  ColorFormat_InitGreyPalette8(&reversed);
  // Entry i holds the grey 255 - i, so each source grey has an exact partner: index 3 is found at
  // 252, 9 at 246 and 7 at 248.
  for (int i = 0; i < 256; ++i)
    reversed.palette[i][0] = reversed.palette[i][1] = reversed.palette[i][2] =
        static_cast<std::uint8_t>(255 - i);
  EXPECT_EQ(BaseImage_ConvertRect(out, 3, &reversed, indices, 3, &grey, nullptr, 0, nullptr, 0, 0, &rect, 0,
                                  0, 0, 0, 1),
            0);
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{252, 246, 248}));
  // Without comparison the indices are copied as they are.
  EXPECT_EQ(BaseImage_ConvertRect(out, 3, &reversed, indices, 3, &grey, nullptr, 0, nullptr, 0, 0, &rect, 0,
                                  0, 0, 0, 0),
            9);
}

// The fields are matched against the palette as they are stored, without stretching to 8 bits, so
// white does not land on entry 255. For (31, 63, 31) the squared distance to grey 42 is 121 + 441
// + 121 = 683, just below the 684 of grey 41.
TEST(ConvertIntegerPaths, WiderPixelsIntoAPaletteTakeTheNearestOfTheirRawFields) {
  ColorFormat grey{};
  ColorFormat_InitGreyPalette8(&grey);
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  std::uint8_t source[6];
  // Raw fields (31, 63, 31), (10, 10, 10) and (0, 0, 0), unscaled.
  Write(source, 2, 0xFFFF);
  // Equal raw fields have an exact grey, so this pixel must give 10; scaled to 8 bits the fields
  // would be 82, 40 and 82.
  Write(source + 2, 2, 10u << 11 | 10u << 5 | 10u);
  Write(source + 4, 2, 0);
  std::uint8_t out[3] = {};
  const ImageRect rect{0, 0, 3, 1};
  ASSERT_EQ(BaseImage_ConvertRect(out, 3, &grey, source, 6, &r5g6b5, nullptr, 0, nullptr, 0, 0, &rect, 0, 0,
                                  0, 0, 0),
            0);
  EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{42, 10, 0}));
}

TEST(ConvertIntegerPaths, KeyedCopyOfEqualColourLayouts) {
  // X1R5G5B5 into A1R5G5B5: compared as stored, so only the key with its
  // unused bit set (as packing stores it) is transparent.
  const std::uint32_t key = 0x00F80800;
  const ColorFormat x1 = MakeFormat(kX1R5G5B5);
  // With the unused top bit set, the key packs to 0xFC20: 0x8000, red 31 at bit 10 and green 1 at
  // bit 5.
  const std::uint32_t stored = ColorFormat_PackColor(&x1, 0xF8, 0x08, 0x00, 0);
  // 0xFC20 equals the stored key, so its alpha bit is cleared to 0x7C20. The same colour without
  // the top bit does not match and becomes opaque 0xFC20, and 0x1234 simply gains the alpha bit as
  // 0x9234.
  EXPECT_EQ(ConvertRow(kX1R5G5B5, kA1R5G5B5, {stored, stored & 0x7FFF, 0x1234}, {1, 0, 0}, key),
            (std::vector<std::uint32_t>{stored & 0x7FFF, stored, 0x9234}));
  // 32-bit pixels get every bit outside their colour masks first.
  EXPECT_EQ(ConvertRow(kX8R8G8B8, kA8R8G8B8, {0x00F80800, 0x12F80800, 0x00F80801}, {1, 0, 0}, key),
            (std::vector<std::uint32_t>{0x00F80800, 0x00F80800, 0xFFF80801}));
}

// The random pixels also fill the unused top byte, and it must survive. The general path would set
// those bits, so this comparison shows that equal layouts bypass it.
TEST(ConvertIntegerPaths, EqualLayoutsCopyRows) {
  const std::vector<std::uint32_t> pixels = RandomPixels(32, 9);
  EXPECT_EQ(ConvertRow(kX8R8G8B8, kX8R8G8B8, pixels, {}, 0), pixels);
}

// Float and integer-channel images of one pixel.
template <typename T, std::size_t N>
std::vector<std::uint8_t> BytesOf(const T (&values)[N]) {
  // T (&)[N] keeps the array from decaying to a pointer, so sizeof covers all the channels.
  // Copying the bytes leaves every bit pattern alone, which the NaN case depends on.
  std::vector<std::uint8_t> bytes(sizeof(values));
  std::memcpy(bytes.data(), values, sizeof(values));
  return bytes;
}

// Converts a 1 x 1 image, so bytesPerPixel is also the pitch on both sides. The pixel vector must
// hold at least from.bytesPerPixel bytes, since its size is not checked.
std::vector<std::uint8_t> ConvertOne(const ColorFormat& from, const std::vector<std::uint8_t>& pixel,
                                     const ColorFormat& to) {
  std::vector<std::uint8_t> out(to.bytesPerPixel, 0xCC);
  const ImageRect rect{0, 0, 1, 1};
  EXPECT_EQ(BaseImage_ConvertRect(out.data(), to.bytesPerPixel, &to, pixel.data(), from.bytesPerPixel, &from,
                                  nullptr, 0, nullptr, 0, 0, &rect, 0, 0, 0, 0, 0),
            0);
  return out;
}

// Floats are limited to 0..1, multiplied by 255 and truncated: 0.5 gives 127 (0x7F), 1.5 gives 255
// and -0.5 gives 0. Channels that the source lacks read as full, so a lone red still yields full
// green, blue and alpha.
TEST(ConvertChannels, FloatSourcesIntoLayouts) {
  const ColorFormat argb = MakeFormat(kA8R8G8B8);
  const float one[1] = {0.5f};
  EXPECT_EQ(Read(ConvertOne(MakeChannelFormat(1, 32, 1), BytesOf(one), argb).data(), 4), 0xFF7FFFFFu);
  const float four[4] = {1.5f, -0.5f, 0.2f, 0.0f};
  EXPECT_EQ(Read(ConvertOne(MakeChannelFormat(4, 32, 1), BytesOf(four), argb).data(), 4), 0x00FF0033u);
  const std::uint16_t halves[2] = {FloatToHalf(FloatBits(1.0f)), FloatToHalf(FloatBits(0.25f))};
  // Halves follow the same rule after expansion: 0.25 x 255 = 63.75, cut to 0x3F in green, with
  // blue and alpha filled in.
  EXPECT_EQ(Read(ConvertOne(MakeChannelFormat(2, 16, 1), BytesOf(halves), argb).data(), 4), 0xFFFF3FFFu);
  // 16-bit integer channels: the top byte; absent ones read as 0xFFFF.
  const std::uint16_t shorts[3] = {0x1234, 0xFFFF, 0x00FF};
  // Taking the top byte is a shift without rounding, so 0x00FF becomes 0 and 0x1234 becomes 0x12.
  EXPECT_EQ(Read(ConvertOne(MakeChannelFormat(3, 16, 0), BytesOf(shorts), argb).data(), 4), 0xFF12FF00u);
}

// Each field is divided by its own maximum, so green is 32 / 63 and not 32 / 64, and blue 31
// reaches exactly 1. Channels are written in the order red, green, blue, alpha, whatever the bit
// order of the source.
TEST(ConvertChannels, LayoutsIntoFloatsAndWideChannels) {
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  const std::uint8_t pixel[2] = {0x1F, 0x04};  // red 0, green 32, blue 31
  const std::vector<std::uint8_t> floats =
      ConvertOne(r5g6b5, std::vector<std::uint8_t>(pixel, pixel + 2), MakeChannelFormat(4, 32, 1));
  float f[4];
  std::memcpy(f, floats.data(), sizeof f);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 32.0f / 63.0f);
  EXPECT_EQ(f[2], 1.0f);
  EXPECT_EQ(f[3], 1.0f);  // no alpha field
  const std::vector<std::uint8_t> wide =
      ConvertOne(r5g6b5, std::vector<std::uint8_t>(pixel, pixel + 2), MakeChannelFormat(4, 16, 0));
  EXPECT_EQ(Read(wide.data(), 2), 0u);
  // The product is taken before the division and the remainder is dropped: 2097120 / 63 gives
  // 33287.
  EXPECT_EQ(Read(wide.data() + 2, 2), 32u * 65535 / 63);
  EXPECT_EQ(Read(wide.data() + 4, 2), 65535u);
  EXPECT_EQ(Read(wide.data() + 6, 2), 65535u);
  // Floats into 16-bit channels are limited to 0..65535.
  const float values[2] = {2.0f, 0.5f};
  const std::vector<std::uint8_t> limited =
      ConvertOne(MakeChannelFormat(2, 32, 1), BytesOf(values), MakeChannelFormat(2, 16, 0));
  EXPECT_EQ(Read(limited.data(), 2), 65535u);
  // 0.5 x 65535 = 32767.5 is truncated, not rounded up.
  EXPECT_EQ(Read(limited.data() + 2, 2), 32767u);
  // Floats into halves.
  const std::vector<std::uint8_t> halves =
      ConvertOne(MakeChannelFormat(2, 32, 1), BytesOf(values), MakeChannelFormat(2, 16, 1));
  // Halves are not limited to 1: 2.0 keeps its value as 0x4000, and 0.5 is 0x3800.
  EXPECT_EQ(Read(halves.data(), 2), 0x4000u);
  EXPECT_EQ(Read(halves.data() + 2, 2), 0x3800u);
  // Identical float formats are copied unchanged (a NaN included).
  const std::uint32_t nan[1] = {0x7FC01234};
  // The comparison is on bits because a NaN never equals itself as a float, and arithmetic on the
  // value might alter its payload.
  EXPECT_EQ(
      Read(ConvertOne(MakeChannelFormat(1, 32, 1), BytesOf(nan), MakeChannelFormat(1, 32, 1)).data(), 4),
      0x7FC01234u);
}

// The widths lie on both sides of 8 and just past 16, where a loop working on blocks of eight
// would switch to its remainder. Here the single channel is repeated into the second one; it is
// not filled with the full value as in the conversions to mask layouts above.
TEST(ConvertChannels, OneChannelRowsOfAnyWidth) {
  for (int width : {1, 7, 8, 9, 17}) {
    SCOPED_TRACE(width);
    const ColorFormat one = MakeChannelFormat(1, 8, 0);
    const ColorFormat two = MakeChannelFormat(2, 8, 0);
    std::vector<std::uint8_t> source(width, 0x80);
    // The buffer is longer than the row, so the byte right after the last pixel shows whether the
    // converter wrote too far.
    std::vector<std::uint8_t> out(2 * width + 2, 0);
    const ImageRect rect{0, 0, width, 1};
    ASSERT_EQ(BaseImage_ConvertRect(out.data(), 2 * width, &two, source.data(), width, &one, nullptr, 0,
                                    nullptr, 0, 0, &rect, 0, 0, 0, 0, 0),
              0);
    for (int i = 0; i < 2 * width; ++i) ASSERT_EQ(out[i], 0x80) << i;
    EXPECT_EQ(out[2 * width], 0);
  }
}

}  // namespace
}  // namespace image_test
