// The PNG decoder against libpng's own simplified reader, and the formats
// each colour type gives.
//
// The decoder's pixels, read as RGBA through the image's format, equal the
// simplified reader's RGBA output with two documented differences: grey
// below 8 bits keeps its raw levels (0 to 2^bits - 1) as palette indices
// of the grey ramp, and 16-bit samples keep their high byte (the reference
// is then the reader's 16-bit linear output, whose colours are
// premultiplied, so the 16-bit fixtures use fully opaque or clear alpha).
// A 16-bit image's transparency key is compared as stored with those high
// bytes, which the simplified reader does not do: those fixtures are
// checked against their own samples instead.

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::MakePng;
using image_files::Png;

int Channels(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// Random samples; keyed images get their key from a pixel, so that some
// pixels match it in all their bits.
Png RandomPng(int colorType, int bitDepth, bool transparency, bool interlaced) {
  Png png;
  png.width = 11;
  png.height = 7;
  png.colorType = colorType;
  png.bitDepth = bitDepth;
  png.interlaced = interlaced;
  const int channels = Channels(colorType);
  const bool hasAlpha = colorType == 4 || colorType == 6;
  const std::uint32_t paletteSize = std::min(20u, 1u << bitDepth);
  for (int i = 0; i < png.width * png.height; ++i) {
    for (int c = 0; c < channels; ++c) {
      std::uint32_t sample = RandomBits(bitDepth);
      if (colorType == 3) sample %= paletteSize;
      if (hasAlpha && c == channels - 1 && bitDepth == 16) sample = RandomBits(1) ? 0xFFFF : 0;
      png.samples.push_back(static_cast<std::uint16_t>(sample));
    }
  }
  if (colorType == 3) {
    for (std::uint32_t i = 0; i < paletteSize; ++i) png.palette.push_back(RandomBits(24));
    if (transparency) png.paletteAlpha = {0, 77, 128, 255, 3};
    png.paletteAlpha.resize(std::min<std::size_t>(png.paletteAlpha.size(), paletteSize));
  } else if (transparency && (colorType == 0 || colorType == 2) && bitDepth == 16) {
    // A key below 256: pixels whose high bytes are the key, and pixels
    // equal to the key in all their bits (whose high bytes are 0).
    png.hasKey = true;
    for (int c = 0; c < channels; ++c) png.key[c] = static_cast<std::uint16_t>(1 + RandomBits(8) % 255);
    for (int i : {5, 9, 30}) {
      for (int c = 0; c < channels; ++c) {
        png.samples[i * channels + c] = static_cast<std::uint16_t>(png.key[c] << 8 | RandomBits(8));
      }
    }
    for (int i : {31, 40}) {
      for (int c = 0; c < channels; ++c) png.samples[i * channels + c] = png.key[c];
    }
  } else if (transparency && (colorType == 0 || colorType == 2)) {
    png.hasKey = true;
    for (int c = 0; c < channels; ++c) png.key[c] = png.samples[5 * channels + c];
    // A few more pixels with the key's colour.
    for (int i : {9, 30, 31}) {
      for (int c = 0; c < channels; ++c) png.samples[i * channels + c] = png.key[c];
    }
  }
  return png;
}

// A keyed 16-bit image's pixel i as 8-bit red, green, blue, alpha from its
// samples: the high bytes, transparent where they all equal the key.
std::array<int, 4> KeyedSixteenBitPixel(const Png& png, int i) {
  const int channels = Channels(png.colorType);
  std::array<int, 4> out{};
  bool keyed = true;
  for (int c = 0; c < 3; ++c) {
    const int channel = channels == 1 ? 0 : c;
    const int high = png.samples[static_cast<std::size_t>(i) * channels + channel] >> 8;
    out[c] = high;
    keyed = keyed && high == png.key[channel];
  }
  out[3] = keyed ? 0 : 255;
  return out;
}

// The simplified reader's pixels: 8-bit RGBA, or 16-bit linear RGBA.
std::vector<std::uint16_t> Reference(const Bytes& file, bool sixteen) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
  image.format = sixteen ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
  const std::size_t count = std::size_t{image.width} * image.height * 4;
  std::vector<std::uint16_t> out(count);
  if (sixteen) {
    EXPECT_NE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr), 0);
  } else {
    std::vector<std::uint8_t> bytes(count);
    EXPECT_NE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr), 0);
    std::copy(bytes.begin(), bytes.end(), out.begin());
  }
  return out;
}

TEST(PngDecoder, EveryColourTypeDepthAndTransparencyMatchesTheSimplifiedReader) {
  struct Type {
    int colorType;
    std::vector<int> depths;
    bool transparencyAllowed;
  };
  const Type types[] = {{0, {1, 2, 4, 8, 16}, true},
                        {2, {8, 16}, true},
                        {3, {1, 2, 4, 8}, true},
                        {4, {8, 16}, false},
                        {6, {8, 16}, false}};
  for (const Type& type : types) {
    for (int depth : type.depths) {
      for (bool transparency : {false, true}) {
        if (transparency && !type.transparencyAllowed) continue;
        for (bool interlaced : {false, true}) {
          SCOPED_TRACE(testing::Message() << "type " << type.colorType << " depth " << depth << " tRNS "
                                          << transparency << " interlaced " << interlaced);
          const Png png = RandomPng(type.colorType, depth, transparency, interlaced);
          const Bytes file = MakePng(png);
          const bool sixteen = depth == 16;
          const bool keyedSixteen = sixteen && png.hasKey;
          std::vector<std::uint16_t> reference = Reference(file, sixteen);
          if (keyedSixteen) {
            for (int i = 0; i < png.width * png.height; ++i) {
              const std::array<int, 4> pixel = KeyedSixteenBitPixel(png, i);
              for (int c = 0; c < 4; ++c)
                reference[std::size_t{static_cast<std::size_t>(i)} * 4 + c] =
                    static_cast<std::uint16_t>(pixel[c] << 8);
            }
          }
          OwnedImage image;
          ASSERT_EQ(DecodeWith(BaseImage_LoadPng, file, image.get()), 0);
          ASSERT_EQ(image->width, png.width);
          const bool rawGrey = type.colorType == 0 && depth < 8;
          const int levels = (1 << depth) - 1;
          for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
              const std::uint32_t argb = Argb(image.get(), x, y);
              int got[4] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                            static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
              if (image->format.alphaWidth == 0) got[3] = 255;
              if (rawGrey) {
                for (int c = 0; c < 3; ++c) got[c] = got[c] * 255 / levels;
              }
              const std::uint16_t* want =
                  &reference[(std::size_t{static_cast<std::size_t>(y)} * png.width + x) * 4];
              const int wantAlpha = sixteen ? want[3] >> 8 : want[3];
              ASSERT_EQ(got[3], wantAlpha) << x << "," << y;
              if (wantAlpha == 0 && sixteen) continue;
              for (int c = 0; c < 3; ++c)
                ASSERT_EQ(got[c], sixteen ? want[c] >> 8 : want[c]) << x << "," << y;
            }
          }
        }
      }
    }
  }
}

struct FormatCase {
  int colorType, depth;
  bool transparency;
  int bytesPerPixel;
  std::uint32_t alphaMask;
};

TEST(PngDecoder, ColourTypesGiveTheirFormats) {
  for (const FormatCase c :
       {FormatCase{0, 8, false, 1, 0}, FormatCase{0, 8, true, 4, 0xFF000000}, FormatCase{2, 16, false, 3, 0},
        FormatCase{2, 8, true, 4, 0xFF000000}, FormatCase{3, 4, false, 1, 0},
        FormatCase{3, 8, true, 1, 0xFF000000}, FormatCase{4, 8, false, 4, 0xFF000000},
        FormatCase{6, 16, false, 4, 0xFF000000}}) {
    SCOPED_TRACE(testing::Message() << c.colorType << " " << c.depth << " " << c.transparency);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadPng, MakePng(RandomPng(c.colorType, c.depth, c.transparency, false)),
                         image.get()),
              0);
    EXPECT_EQ(image->format.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(image->format.alphaMask, c.alphaMask);
    EXPECT_EQ(image->pitch, c.bytesPerPixel == 1 ? 11 : 11 * c.bytesPerPixel);
  }
}

TEST(PngDecoder, OneBitGreyIsAPaletteImageOfIndicesZeroAndOne) {
  Png png = RandomPng(0, 1, false, false);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadPng, MakePng(png), image.get()), 0);
  for (int i = 0; i < png.width * png.height; ++i) {
    EXPECT_EQ(StoredPixel(image.get(), i % png.width, i / png.width), png.samples[i]);
  }
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 1), 0x00010101u);
}

TEST(PngDecoder, APaletteTransparencyChunkCoversItsFirstEntries) {
  Png png = RandomPng(3, 8, false, false);
  png.paletteAlpha = {10, 20, 30};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadPng, MakePng(png), image.get()), 0);
  const int expected[] = {10, 20, 30, 255, 255};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(image->format.palette[i][3], expected[i]);
  EXPECT_EQ(image->format.palette[255][3], 255);
}

// The key of a 16-bit image is compared, as the chunk stores it, with the
// samples cut to their high bytes: a key below 256 takes every pixel whose
// high bytes equal it, and not the pixel equal to it in all 16 bits; a key
// of 256 or more takes nothing.
struct SixteenBitKeyCase {
  const char* name;
  int colorType;
  std::uint16_t key[3];
  // Two pixels' samples (grey: the first of each three).
  std::uint16_t samples[2][3];
  std::uint32_t argb[2];
};

TEST(PngDecoder, ASixteenBitKeyIsComparedAsStoredWithTheHighBytes) {
  const SixteenBitKeyCase cases[] = {
      {"grey key below 256", 0, {0x00AB}, {{0xAB12}, {0x00AB}}, {0x00ABABABu, 0xFF000000u}},
      {"grey key of 256 or more", 0, {0xAB00}, {{0xAB00}, {0xABCD}}, {0xFFABABABu, 0xFFABABABu}},
      {"RGB key below 256",
       2,
       {0x00AB, 0x0012, 0x0034},
       {{0xAB00, 0x12FF, 0x3401}, {0x00AB, 0x0012, 0x0034}},
       {0x00AB1234u, 0xFF000000u}},
      {"RGB key with one channel of 256 or more",
       2,
       {0x00AB, 0x0100, 0x0034},
       {{0xAB00, 0x0100, 0x3401}, {0xAB00, 0x01FF, 0x3401}},
       {0xFFAB0134u, 0xFFAB0134u}},
  };
  for (const SixteenBitKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Png png;
    png.width = 2;
    png.height = 1;
    png.colorType = c.colorType;
    png.bitDepth = 16;
    png.hasKey = true;
    std::copy(std::begin(c.key), std::end(c.key), png.key);
    const int channels = Channels(c.colorType);
    for (const auto& pixel : c.samples) png.samples.insert(png.samples.end(), pixel, pixel + channels);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadPng, MakePng(png), image.get()), 0);
    EXPECT_EQ(image->format.alphaMask, 0xFF000000u);
    EXPECT_EQ(Argb(image.get(), 0, 0), c.argb[0]);
    EXPECT_EQ(Argb(image.get(), 1, 0), c.argb[1]);
  }
}

TEST(PngDecoder, ATruncatedFileIsRefused) {
  Bytes file = MakePng(RandomPng(6, 8, false, false));
  ASSERT_GT(file.size(), 30u);
  file.erase(file.end() - 30, file.end());
  const std::size_t before = Log_GetMemoryText().size();
  OwnedImage image;
  EXPECT_EQ(DecodeWith(BaseImage_LoadPng, file, image.get()), -1);
  EXPECT_EQ(image->pixels, nullptr);
  EXPECT_TRUE(LoggedDamage(before, "PNG"));
  EXPECT_EQ(DecodeWith(BaseImage_LoadPng, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B}, image.get()),
            -1);
}

// The file with the image data's Adler-32 (the last four bytes of the last
// IDAT chunk's data) changed, and the CRC-32 made right again, so that only
// the zlib stream's own checksum is wrong. With `splitTail` the last two
// bytes move into an IDAT chunk of their own, which libpng reads only after
// the last row is complete.
Bytes WithDamagedAdler32(const Bytes& file, bool splitTail) {
  auto read32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) << 24 | static_cast<std::uint32_t>(file[at + 1]) << 16 |
           static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
  };
  auto appendChunk = [](Bytes* out, const std::uint8_t* typeAndData, std::uint32_t length) {
    for (int b = 0; b < 4; ++b) out->push_back(static_cast<std::uint8_t>(length >> (24 - 8 * b)));
    out->insert(out->end(), typeAndData, typeAndData + 4 + length);
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, typeAndData, static_cast<uInt>(length + 4)));
    for (int b = 0; b < 4; ++b) out->push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * b)));
  };
  std::size_t lastIdat = 0;
  for (std::size_t at = 8; at + 12 <= file.size(); at += 12 + read32(at)) {
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) lastIdat = at;
  }
  EXPECT_NE(lastIdat, 0u);
  const std::uint32_t length = read32(lastIdat);
  EXPECT_GE(length, 4u);
  Bytes chunk(file.begin() + static_cast<std::ptrdiff_t>(lastIdat + 4),
              file.begin() + static_cast<std::ptrdiff_t>(lastIdat + 8 + length));
  chunk.back() ^= 0x5A;
  Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(lastIdat));
  if (splitTail) {
    appendChunk(&out, chunk.data(), length - 2);
    Bytes tail{'I', 'D', 'A', 'T', chunk[chunk.size() - 2], chunk[chunk.size() - 1]};
    appendChunk(&out, tail.data(), 2);
  } else {
    appendChunk(&out, chunk.data(), length);
  }
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(lastIdat + 12 + length), file.end());
  return out;
}

TEST(PngDecoder, AWrongImageDataChecksumIsRefusedAsDamage) {
  for (int colorType : {2, 6}) {
    for (bool splitTail : {false, true}) {
      SCOPED_TRACE(testing::Message() << "colour type " << colorType << " split " << splitTail);
      const Bytes file = MakePng(RandomPng(colorType, 8, false, false));
      OwnedImage intact;
      ASSERT_EQ(DecodeWith(BaseImage_LoadPng, file, intact.get()), 0);
      const std::size_t before = Log_GetMemoryText().size();
      OwnedImage image;
      EXPECT_EQ(DecodeWith(BaseImage_LoadPng, WithDamagedAdler32(file, splitTail), image.get()), -1);
      EXPECT_EQ(image->pixels, nullptr);
      EXPECT_TRUE(LoggedDamage(before, "PNG"));
    }
  }
}

}  // namespace
}  // namespace image_test
