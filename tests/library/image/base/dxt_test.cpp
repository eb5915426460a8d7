// Expanding DXT1-DXT5 images into A8R8G8B8 pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

Bytes ColorBlock(std::uint32_t c0, std::uint32_t c1, std::uint32_t indices) {
  Bytes b;
  Put16(b, c0);
  Put16(b, c1);
  Put32(b, indices);
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A compressed image whose data lives in the layer's heap, as the decoders
// leave it.
void MakeCompressed(int kind, int width, int height, const Bytes& data, BaseImage* image, int mips = 1,
                    int cube = 0) {
  *image = BaseImage{};
  ColorFormat_InitARGB8(&image->format);
  image->format.kind = static_cast<std::uint8_t>(kind);
  image->format.colorBits = kind == 1 ? 4 : 8;
  image->width = width;
  image->height = height;
  image->mipCount = mips;
  image->cubeFlag = cube;
  image->pixels = static_cast<std::uint8_t*>(Memory_Alloc(data.size(), __FILE__, __LINE__));
  std::memcpy(image->pixels, data.data(), data.size());
}

// Blue, green, red, alpha of a pixel of an expanded image.
std::vector<int> Bgra(const BaseImage& image, int x, int y) {
  const std::uint8_t* p = image.pixels + y * image.pitch + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

TEST(Dxt, Dxt1FourColourPalette) {
  OwnedImage image;
  MakeCompressed(1, 4, 4, ColorBlock(0xFFFF, 0x0000, 0xE4E4E4E4), image.get());
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  EXPECT_EQ(image->format.kind, 0);
  EXPECT_EQ(image->format.alphaMask, 0xFF000000u);
  EXPECT_EQ(image->pitch, 16);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(Bgra(image.image, 0, y), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Bgra(image.image, 1, y), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Bgra(image.image, 2, y), (std::vector<int>{170, 170, 170, 255}));
    EXPECT_EQ(Bgra(image.image, 3, y), (std::vector<int>{85, 85, 85, 255}));
  }
}

TEST(Dxt, Dxt1ThreeColourPaletteWithTransparency) {
  OwnedImage image;
  // Indices 2 and 3 in the first two pixels.
  MakeCompressed(1, 4, 4, ColorBlock(0x0000, 0xF800, 0x0000000E), image.get());
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  EXPECT_EQ(Bgra(image.image, 0, 0), (std::vector<int>{0, 0, 127, 255}));
  EXPECT_EQ(Bgra(image.image, 1, 0), (std::vector<int>{0, 0, 127, 0}));
  // Equal endpoints also take the three-colour palette.
  OwnedImage equal;
  MakeCompressed(1, 4, 4, ColorBlock(0x001F, 0x001F, 0x3), equal.get());
  ASSERT_EQ(BaseImage_DecodeDxt(equal.get(), 1), 0);
  EXPECT_EQ(Bgra(equal.image, 0, 0), (std::vector<int>{255, 0, 0, 0}));
}

TEST(Dxt, ExplicitAndInterpolatedAlpha) {
  // DXT3: nibbles F and 8 in the first two pixels.
  OwnedImage dxt3;
  Bytes alpha3;
  Put32(alpha3, 0x8F);
  Put32(alpha3, 0);
  MakeCompressed(3, 4, 4, Join({alpha3, ColorBlock(0xFFFF, 0xFFFF, 0)}), dxt3.get());
  ASSERT_EQ(BaseImage_DecodeDxt(dxt3.get(), 1), 0);
  EXPECT_EQ(Bgra(dxt3.image, 0, 0)[3], 255);
  EXPECT_EQ(Bgra(dxt3.image, 1, 0)[3], 136);
  EXPECT_EQ(Bgra(dxt3.image, 2, 0)[3], 0);

  struct Case {
    int a0, a1, index, alpha;
  };
  const Case cases[] = {{200, 100, 2, 185}, {200, 100, 7, 114}, {100, 200, 6, 0},
                        {100, 200, 7, 255}, {100, 200, 2, 120}, {200, 100, 1, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a0 * 1000 + c.index);
    // The index in pixel 9 (second group, bits 3-5) to read the second
    // 24-bit group.
    const std::uint32_t group = static_cast<std::uint32_t>(c.index) << 3;
    Bytes alpha5 = {static_cast<std::uint8_t>(c.a0),  static_cast<std::uint8_t>(c.a1),       0, 0, 0,
                    static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(group >> 8), 0};
    OwnedImage dxt5;
    MakeCompressed(5, 4, 4, Join({alpha5, ColorBlock(0xFFFF, 0xFFFF, 0)}), dxt5.get());
    ASSERT_EQ(BaseImage_DecodeDxt(dxt5.get(), 1), 0);
    EXPECT_EQ(Bgra(dxt5.image, 1, 2)[3], c.alpha);
  }
}

TEST(Dxt, PremultipliedColourIsUndone) {
  // Red 200 stored as R5G6B5 red 25 -> 205; alpha 128 in a DXT4 block.
  const Bytes colors = ColorBlock(25u << 11, 25u << 11, 0);
  const Bytes alpha4 = {128, 0, 0, 0, 0, 0, 0, 0};  // index 0 everywhere
  OwnedImage dxt4;
  MakeCompressed(4, 4, 4, Join({alpha4, colors}), dxt4.get());
  ASSERT_EQ(BaseImage_DecodeDxt(dxt4.get(), 1), 0);
  EXPECT_EQ(Bgra(dxt4.image, 0, 0), (std::vector<int>{0, 0, 255, 128}));

  // Alpha 0: DXT2 clears the colour, DXT4 keeps it.
  OwnedImage dxt2;
  MakeCompressed(2, 4, 4, Join({Bytes(8, 0), colors}), dxt2.get());
  ASSERT_EQ(BaseImage_DecodeDxt(dxt2.get(), 1), 0);
  EXPECT_EQ(Bgra(dxt2.image, 0, 0), (std::vector<int>{0, 0, 0, 0}));
  OwnedImage dxt4Clear;
  MakeCompressed(4, 4, 4, Join({Bytes(8, 0), colors}), dxt4Clear.get());
  ASSERT_EQ(BaseImage_DecodeDxt(dxt4Clear.get(), 1), 0);
  EXPECT_EQ(Bgra(dxt4Clear.image, 0, 0), (std::vector<int>{0, 0, 205, 0}));
}

// One solid block per colour: endpoints equal, every index 0.
Bytes SolidBlocks(const std::vector<std::uint32_t>& colors) {
  Bytes data;
  for (std::uint32_t c : colors) {
    const Bytes block = ColorBlock(c, c, 0);
    data.insert(data.end(), block.begin(), block.end());
  }
  return data;
}

TEST(Dxt, SizesNotAMultipleOfFourReadTheStoredPartialBlocks) {
  // 6 x 10 stores 2 x 3 blocks; each block has its own blue level.
  const std::vector<std::uint32_t> blues = {1, 5, 9, 13, 17, 21};
  OwnedImage image;
  MakeCompressed(1, 6, 10, SolidBlocks(blues), image.get());
  ASSERT_EQ(BaseImage_DataSize(image.get()), 6 * 8);
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  EXPECT_EQ(image->width, 6);
  EXPECT_EQ(image->pitch, 24);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int expected = static_cast<int>(blues[(y / 4) * 2 + x / 4] * 255 / 31);
      ASSERT_EQ(Bgra(image.image, x, y), (std::vector<int>{expected, 0, 0, 255})) << x << "," << y;
    }
  }
}

TEST(Dxt, SixBySixExpandsToDefinedPixels) {
  OwnedImage image;
  MakeCompressed(1, 6, 6, SolidBlocks({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), image.get());
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  // Every pixel is written (the address sanitizer reports reads of
  // never-written heap bytes as well).
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(Bgra(image.image, x, y), (std::vector<int>{255, 255, 255, 255}));
  }
}

TEST(Dxt, MipCountMatchesTheExpandedData) {
  // 8 x 8 with 4 levels: 32 + 8 + 8 + 8 bytes stored.
  OwnedImage image;
  MakeCompressed(1, 8, 8, SolidBlocks({0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x001F, 0xF800, 0}), image.get(), 4);
  ASSERT_EQ(BaseImage_DataSize(image.get()), 56);
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  EXPECT_EQ(image->mipCount, 1);
  // What a later copy of the data takes is exactly what is held.
  EXPECT_EQ(BaseImage_DataSize(image.get()), 8 * 8 * 4);
}

TEST(Dxt, CubeFacesComeFromTheirOwnData) {
  // 4 x 4 faces with two levels each: 16 bytes per face.
  std::vector<std::uint32_t> blocks;
  for (std::uint32_t face = 0; face < 6; ++face) {
    blocks.push_back(face + 1);  // the top level's blue
    blocks.push_back(0xF800);    // the smaller level, never expanded
  }
  OwnedImage image;
  MakeCompressed(1, 4, 4, SolidBlocks(blocks), image.get(), 2, 1);
  ASSERT_EQ(BaseImage_DataSize(image.get()), 6 * 16);
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 1), 0);
  EXPECT_EQ(image->cubeFlag, 1);
  EXPECT_EQ(BaseImage_DataSize(image.get()), 6 * 64);
  for (int face = 0; face < 6; ++face) {
    const std::uint8_t* p = image->pixels + face * 64 + 5 * 4;
    EXPECT_EQ(p[0], (face + 1) * 255 / 31) << face;
  }
}

TEST(Dxt, OtherKindsAndRefusedSizesKeepTheImage) {
  OwnedImage bc7;
  MakeCompressed(6, 4, 4, Bytes(16, 0x5A), bc7.get());
  std::uint8_t* kept = bc7->pixels;
  EXPECT_EQ(BaseImage_DecodeDxt(bc7.get(), 1), -1);
  EXPECT_EQ(bc7->pixels, kept);
  EXPECT_EQ(bc7->format.kind, 6);
  EXPECT_EQ(BaseImage_SetPixel(bc7.get(), 0, 0, 1, 2, 3, 4), -1);

  // An expansion larger than any image buffer is refused before reading.
  OwnedImage huge;
  MakeCompressed(1, 40000, 40000, Bytes(8, 0), huge.get());
  EXPECT_EQ(BaseImage_DecodeDxt(huge.get(), 1), -1);
  EXPECT_EQ(huge->format.kind, 1);

  OwnedImage plain;
  ASSERT_EQ(BaseImage_CreateXRGB8(1, 1, plain.get()), 0);
  EXPECT_EQ(BaseImage_DecodeDxt(plain.get(), 1), 0);
}

TEST(Dxt, WithoutTheFreeFlagTheCallerKeepsTheData) {
  OwnedImage image;
  MakeCompressed(1, 4, 4, ColorBlock(0xFFFF, 0, 0), image.get());
  std::uint8_t* compressed = image->pixels;
  ASSERT_EQ(BaseImage_DecodeDxt(image.get(), 0), 0);
  EXPECT_NE(image->pixels, compressed);
  EXPECT_EQ(compressed[0], 0xFF);
  Memory_Free(compressed);
}

TEST(Dxt, PixelAccessAndCopiesExpandFirst) {
  OwnedImage image;
  MakeCompressed(1, 4, 4, ColorBlock(0xF800, 0xF800, 0), image.get());
  int r = -1, a = -1;
  ASSERT_EQ(BaseImage_GetPixel(image.get(), 3, 3, &r, nullptr, nullptr, &a), 0);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(a, 255);
  EXPECT_EQ(image->format.kind, 0);
  // Fills refuse compressed data instead of writing past it.
  OwnedImage compressed;
  MakeCompressed(1, 8, 8, Bytes(32, 0), compressed.get());
  EXPECT_EQ(BaseImage_Fill(compressed.get(), 1, 2, 3, 4), -1);
  EXPECT_EQ(BaseImage_FlipVertical(compressed.get()), -1);
}

}  // namespace
}  // namespace image_test
