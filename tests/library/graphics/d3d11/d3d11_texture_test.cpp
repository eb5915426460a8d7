// Graph textures on the OpenGL Direct3D 11 device: every format the back
// end keeps images in survives an upload and a read-back byte for byte;
// rectangles land where they are sent and read back from where they are
// asked; further mip levels are the 2x2 averages of the level above;
// block-compressed sources go as blocks only into a texture of their own
// format; render targets get their views and, when the screen's depth
// buffer cannot serve them, a depth texture of their own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "tests/library/graphics/d3d11/d3d11_image_record.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/texture_picture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Deterministic bytes, so that a failure can be seen again.
class ByteGenerator {
 public:
  explicit ByteGenerator(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

// A picture in `format`: every channel of every pixel set from the seed.
// Float channels get finite values (a half's exponent below 31), so that
// no NaN payload is left to the driver's taste.
TexturePicture MakeD3D11Picture(const ColorFormat& format, int width, int height, std::uint32_t seed) {
  TexturePicture p{
      format, width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * format.bytesPerPixel)};
  ByteGenerator random(seed);
  std::uint8_t* out = p.bytes.data();
  for (int i = 0; i < width * height; ++i) {
    if (format.isFloat != 0 && format.bitsPerChannel == 16) {
      for (int c = 0; c < format.channelCount; ++c) {
        const std::uint32_t r = random.Next();
        const std::uint16_t half = static_cast<std::uint16_t>((r & 0x8000) | ((1 + r % 29) << 10) | ((r >> 5) & 0x3FF));
        std::memcpy(out, &half, 2);
        out += 2;
      }
    } else if (format.isFloat != 0) {
      for (int c = 0; c < format.channelCount; ++c) {
        const float value = static_cast<float>(static_cast<int>(random.Next() % 20001) - 10000) / 64.0f;
        std::memcpy(out, &value, 4);
        out += 4;
      }
    } else {
      for (int b = 0; b < format.bytesPerPixel; ++b) *out++ = static_cast<std::uint8_t>(random.Next());
    }
  }
  return p;
}

// Compares the pixel at (x, y) of a read-back image with a reference pixel.
bool SameD3D11Pixel(const BaseImage& image, int x, int y, const std::uint8_t* expected) {
  const ColorFormat& f = image.format;
  const std::uint8_t* got = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch + x * f.bytesPerPixel;
  if (f.channelCount != 0) return std::memcmp(got, expected, f.bytesPerPixel) == 0;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::memcpy(&a, got, f.bytesPerPixel);
  std::memcpy(&b, expected, f.bytesPerPixel);
  return ((a ^ b) & MeaningfulBits(f)) == 0;
}

GraphImageTransfer D3D11TransferOf(ImageRecord* record, const BaseImage* image, win32::RECT source, int x,
                                   int y) {
  GraphImageTransfer t{};
  t.source = source;
  t.destX = x;
  t.destY = y;
  t.handle = -1;
  t.graph = record->graph();
  t.image = image;
  return t;
}

class D3D11TextureTest : public D3D11StartTest {
 protected:
  void SetUp() override {
    BaseImage_Initialize();
    Start();
  }
  void TearDown() override {
    Graphics_D3D11_UnlockTarget();
    BaseImage_Terminate();
  }
};

// The pixel formats whose texture format has a pixel layout, one per
// (texture format, render target or not).
std::vector<std::pair<int, bool>> D3D11FormatsInUse() {
  std::vector<std::pair<int, bool>> formats;
  std::set<std::pair<int, bool>> seen;
  for (int index = 6; index < kD3D11PixelFormatCount; ++index) {
    const int dxgi = g_D3D11TextureFormatTable[index];
    if (Graphics_D3D11_GetColorDataFromDXGIFormat(dxgi) == nullptr) continue;
    const bool drawable = index >= 35;
    if (seen.insert({dxgi, drawable}).second) formats.push_back({index, drawable});
  }
  return formats;
}

TEST_F(D3D11TextureTest, EveryTextureFormatComesBackPixelForPixel) {
  const std::vector<std::pair<int, bool>> formats = D3D11FormatsInUse();
  // 16-bit colour with and without alpha, 32-bit, and the channel formats
  // of 1, 2 and 4 channels in integers, halves and floats.
  ASSERT_GE(formats.size(), 20u);
  constexpr int kWidth = 13;
  constexpr int kHeight = 7;
  for (const auto& [index, drawable] : formats) {
    const int dxgi = g_D3D11TextureFormatTable[index];
    SCOPED_TRACE("pixel format " + std::to_string(index) + ", DXGI format " + std::to_string(dxgi));
    ImageRecord record(index, kWidth, kHeight, drawable);
    ASSERT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), 0);
    ASSERT_NE(record.data()->texture, nullptr);
    ASSERT_NE(record.data()->resourceView, nullptr);
    EXPECT_EQ(record.data()->targetViews != nullptr, drawable);

    TexturePicture picture =
        MakeD3D11Picture(*Graphics_D3D11_GetColorDataFromDXGIFormat(dxgi), kWidth, kHeight, 7u + index);
    const BaseImage source = picture.image();
    const GraphImageTransfer t = D3D11TransferOf(&record, &source, {0, 0, kWidth, kHeight}, 0, 0);
    ASSERT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&t), 0);

    BaseImage back{};
    ASSERT_EQ(Graphics_D3D11_ReadbackTexture_Setup(record.data()->texture, record.data()->resourceView, 0, 0, nullptr,
                                                   &back, &g_D3D11Readback),
              0);
    ASSERT_EQ(back.width, kWidth);
    ASSERT_EQ(back.height, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) wrong += SameD3D11Pixel(back, x, y, picture.At(x, y)) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    Graphics_D3D11_UnlockTarget();
    EXPECT_EQ(Graphics_D3D11_ReleaseTexture(record.original()), 0);
    EXPECT_EQ(record.data()->texture, nullptr);
  }
}

// A rectangle of a second picture written at an offset, and a rectangle
// read back around it: inside, the second picture moved by the offset;
// outside, the first.
TEST_F(D3D11TextureTest, RectanglesLandWhereSentAndReadBackFromWhereAsked) {
  struct Case {
    const char* name;
    int pixelFormat;
  };
  const Case cases[] = {{"32-bit colour", 9}, {"16-bit colour", 6}, {"four half floats", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int kWidth = 20;
    constexpr int kHeight = 14;
    const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(g_D3D11TextureFormatTable[c.pixelFormat]);
    ASSERT_NE(format, nullptr);
    ImageRecord record(c.pixelFormat, kWidth, kHeight, false);
    ASSERT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), 0);
    TexturePicture first = MakeD3D11Picture(*format, kWidth, kHeight, 1);
    TexturePicture second = MakeD3D11Picture(*format, 11, 9, 2);
    const BaseImage firstImage = first.image();
    const BaseImage secondImage = second.image();
    const GraphImageTransfer whole = D3D11TransferOf(&record, &firstImage, {0, 0, kWidth, kHeight}, 0, 0);
    ASSERT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&whole), 0);
    // Source (3, 2)-(9, 7) to (12, 6).
    const GraphImageTransfer part = D3D11TransferOf(&record, &secondImage, {3, 2, 9, 7}, 12, 6);
    ASSERT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&part), 0);

    const win32::RECT read{10, 4, 19, 12};
    BaseImage back{};
    ASSERT_EQ(Graphics_D3D11_ReadbackTexture_Setup(record.data()->texture, nullptr, 0, 0, &read, &back,
                                                   &g_D3D11Readback),
              0);
    ASSERT_EQ(back.width, 9);
    ASSERT_EQ(back.height, 8);
    for (int y = read.top; y < read.bottom; ++y) {
      for (int x = read.left; x < read.right; ++x) {
        const bool written = x >= 12 && x < 18 && y >= 6 && y < 11;
        const std::uint8_t* expected = written ? second.At(x - 12 + 3, y - 6 + 2) : first.At(x, y);
        ASSERT_TRUE(SameD3D11Pixel(back, x - read.left, y - read.top, expected)) << x << "," << y;
      }
    }
    Graphics_D3D11_UnlockTarget();
    Graphics_D3D11_ReleaseTexture(record.original());
  }
}

// The levels below the first are made from it: each channel the floor of
// the mean of the 2x2 pixels above it, level by level.
TEST_F(D3D11TextureTest, FurtherMipLevelsAreTheAveragesOfTheLevelAbove) {
  constexpr int kSide = 8;
  ImageRecord record(9, kSide, kSide, false, 4);
  ASSERT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), 0);
  const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(g_D3D11TextureFormatTable[9]);
  TexturePicture picture = MakeD3D11Picture(*format, kSide, kSide, 5);
  const BaseImage source = picture.image();
  const GraphImageTransfer t = D3D11TransferOf(&record, &source, {0, 0, kSide, kSide}, 0, 0);
  ASSERT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&t), 0);

  // The reference chain, 8 bits per byte channel.
  std::vector<std::vector<std::uint8_t>> levels{picture.bytes};
  for (int level = 1, side = kSide / 2; level < 4; ++level, side /= 2) {
    const std::vector<std::uint8_t>& above = levels.back();
    std::vector<std::uint8_t> next(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        for (int c = 0; c < 4; ++c) {
          const int aboveSide = side * 2;
          auto at = [&](int ax, int ay) { return above[(static_cast<std::size_t>(ay) * aboveSide + ax) * 4 + c]; };
          next[(static_cast<std::size_t>(y) * side + x) * 4 + c] = static_cast<std::uint8_t>(
              (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4);
        }
      }
    }
    levels.push_back(next);
  }
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE(level);
    const int side = kSide >> level;
    BaseImage back{};
    ASSERT_EQ(Graphics_D3D11_ReadbackTexture_Setup(record.data()->texture, nullptr, 0, level, nullptr, &back,
                                                   &g_D3D11Readback),
              0);
    ASSERT_EQ(back.width, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        ASSERT_TRUE(SameD3D11Pixel(back, x, y, &levels[level][(static_cast<std::size_t>(y) * side + x) * 4]))
            << x << "," << y;
      }
    }
    Graphics_D3D11_UnlockTarget();
  }
  Graphics_D3D11_ReleaseTexture(record.original());
}

// Whether a block-compressed source must be expanded before it is sent:
// only a texture of the source's own block format takes it as it is.
TEST_F(D3D11TextureTest, OnlyATextureOfTheSourcesBlockFormatTakesItsBlocks) {
  struct Case {
    int pixelFormat;
    int sourceKind;
    int mustDecompress;
  };
  // 12 DXT1 (BC1), 14 DXT3 (BC2), 16 DXT5 (BC3), 17 BC7, 9 plain colour.
  const Case cases[] = {{12, 1, 0}, {12, 3, 1}, {14, 3, 0}, {16, 5, 0}, {16, 4, 1}, {13, 2, 1},
                        {9, 1, 1},  {9, 5, 1},  {9, 0, 0},  {12, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelFormat) + " from kind " + std::to_string(c.sourceKind));
    ImageRecord record(c.pixelFormat, 8, 8, false);
    int must = -1;
    EXPECT_EQ(Graphics_D3D11_CheckBlockCompressedConvert(record.original(), nullptr, &must, c.sourceKind, nullptr), 0);
    EXPECT_EQ(must, c.mustDecompress);
  }
  // BC7 where the device has it, else its stand-in format takes no blocks.
  ImageRecord bc7(17, 8, 8, false);
  int mustBc7 = -1;
  Graphics_D3D11_CheckBlockCompressedConvert(bc7.original(), nullptr, &mustBc7, 6, nullptr);
  EXPECT_EQ(mustBc7, g_D3D11TextureFormatTable[17] == 98 ? 0 : 1);
  // A software image has no texture to take blocks.
  ImageRecord software(12, 8, 8, false);
  software.original()->request.hardware = 0;
  int must = 0;
  Graphics_D3D11_CheckBlockCompressedConvert(software.original(), nullptr, &must, 1, nullptr);
  EXPECT_EQ(must, 1);
}

TEST_F(D3D11TextureTest, BlocksGoUnchangedIntoTheWholeTextureAndNowhereElse) {
  ASSERT_EQ(g_D3D11TextureFormatTable[12], 71);
  ImageRecord record(12, 8, 8, false);
  ASSERT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), 0);
  // Four DXT1 blocks.
  std::vector<std::uint8_t> blocks(4 * 8);
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<std::uint8_t>(i * 37 + 11);
  BaseImage dxt{};
  ColorFormat_InitARGB8(&dxt.format);
  dxt.format.kind = kColorKindDxt1;
  dxt.format.colorBits = 4;
  dxt.width = dxt.height = 8;
  dxt.pitch = 16;
  dxt.pixels = blocks.data();

  const std::size_t before = d3d11::RecordOf(g_D3D11DeviceContext).uploads.size();
  const GraphImageTransfer whole = D3D11TransferOf(&record, &dxt, {0, 0, 8, 8}, 0, 0);
  ASSERT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&whole), 0);
  const std::vector<d3d11::TextureUpload> uploads = d3d11::RecordOf(g_D3D11DeviceContext).uploads;
  ASSERT_EQ(uploads.size(), before + 1);
  EXPECT_EQ(uploads.back().texture, record.data()->texture);
  d3d11::UINT pitch = 0;
  const std::uint8_t* memory = d3d11::TextureMemory(record.data()->texture, &pitch);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(pitch, 16u);
  EXPECT_EQ(std::memcmp(memory, blocks.data(), blocks.size()), 0);

  // A part of a standard picture cannot go into block texels.
  Log_ClearMemoryText();
  TexturePicture picture = MakeD3D11Picture(*Graphics_D3D11_GetColorDataFromDXGIFormat(28), 64, 64, 3);
  const BaseImage plain = picture.image();
  ImageRecord bc3(16, 64, 64, false);
  ASSERT_EQ(Graphics_D3D11_CreateTexture(bc3.original(), nullptr), 0);
  const std::size_t beforePart = d3d11::RecordOf(g_D3D11DeviceContext).uploads.size();
  const GraphImageTransfer part = D3D11TransferOf(&bc3, &plain, {0, 0, 32, 32}, 0, 0);
  EXPECT_EQ(Graphics_D3D11_BltBmpOrBaseImageToGraph3(&part), 0);
  EXPECT_EQ(d3d11::RecordOf(g_D3D11DeviceContext).uploads.size(), beforePart);
  EXPECT_TRUE(LogHas(u"DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません\n"));
  Graphics_D3D11_ReleaseTexture(bc3.original());
  Graphics_D3D11_ReleaseTexture(record.original());
}

// Render targets: a view per level, cleared to transparent black when
// made; a depth texture of their own exactly when the screen's depth
// buffer cannot serve them (another sample count) or they ask for one.
TEST_F(D3D11TextureTest, RenderTargetsGetTheirOwnDepthOnlyWhenTheScreensCannotServe) {
  struct Case {
    const char* name;
    int imageSamples;
    int screenSamples;
    int asksForDepth;
    bool ownDepth;
  };
  const Case cases[] = {
      {"4 samples, single-sampled screen", 4, 1, 0, true},
      {"4 samples on a 4-sample screen", 4, 4, 0, false},
      {"4 samples on a 4-sample screen, asked", 4, 4, 1, true},
      {"single-sampled on a 4-sample screen", 0, 4, 0, true},
      {"single-sampled, single-sampled screen", 0, 1, 0, false},
  };
  const int savedSamples = g_GraphicsDeviceCaps.screenMultisampleCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsDeviceCaps.screenMultisampleCount = c.screenSamples;
    // Multisampled textures have one level.
    const int levels = c.imageSamples > 1 ? 1 : 2;
    ImageRecord record(37, 16, 8, true, levels);
    record.original()->request.multisampleCount = static_cast<std::uint8_t>(c.imageSamples);
    record.original()->hasDepthBuffer = c.asksForDepth;
    ASSERT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), 0);
    D3D11TextureData* data = record.data();
    EXPECT_EQ(data->multisampleTexture != nullptr, c.imageSamples > 1);
    ASSERT_NE(data->targetViews, nullptr);
    EXPECT_NE(data->targetViews[0], nullptr);
    EXPECT_NE(data->targetViews[levels - 1], nullptr);
    EXPECT_EQ(data->depthTexture != nullptr, c.ownDepth);
    if (c.ownDepth) {
      ASSERT_NE(data->depthViews, nullptr);
      EXPECT_NE(data->depthViews[0], nullptr);
      EXPECT_NE(data->depthViews[levels - 1], nullptr);
    }
    BaseImage back{};
    ASSERT_EQ(Graphics_D3D11_ReadbackTexture_Setup(data->multisampleTexture != nullptr ? data->multisampleTexture
                                                                                        : data->texture,
                                                   nullptr, 0, 0, nullptr, &back, &g_D3D11Readback),
              0);
    std::uint32_t first = 0xFFFFFFFFu;
    std::memcpy(&first, back.pixels, 4);
    EXPECT_EQ(first, 0u);
    Graphics_D3D11_UnlockTarget();
    Graphics_D3D11_ReleaseTexture(record.original());
    EXPECT_EQ(data->depthTexture, nullptr);
    EXPECT_EQ(data->targetViews, nullptr);
  }
  g_GraphicsDeviceCaps.screenMultisampleCount = savedSamples;
}

TEST_F(D3D11TextureTest, AFormatWithoutTextureFormatIsRefusedWithItsLine) {
  ImageRecord record(19, 8, 8, false);
  EXPECT_EQ(Graphics_D3D11_CreateTexture(record.original(), nullptr), -1);
  EXPECT_TRUE(LogHas(u"指定のフォーマットで作成できるテクスチャフォーマットがありませんでした\n"));
  EXPECT_EQ(record.data()->texture, nullptr);
  // A software image has nothing to make.
  ImageRecord software(19, 8, 8, false);
  software.original()->request.hardware = 0;
  EXPECT_EQ(Graphics_D3D11_CreateTexture(software.original(), nullptr), 0);
}

// A texture released while bound as a shader resource leaves no slot
// pointing at it; other slots keep theirs.
TEST_F(D3D11TextureTest, ReleasingATextureUnbindsItFromEverySlot) {
  ImageRecord bound(9, 4, 4, false);
  ImageRecord other(9, 4, 4, false);
  ASSERT_EQ(Graphics_D3D11_CreateTexture(bound.original(), nullptr), 0);
  ASSERT_EQ(Graphics_D3D11_CreateTexture(other.original(), nullptr), 0);
  d3d11::ID3D11ShaderResourceView* const views[3] = {bound.data()->resourceView, other.data()->resourceView,
                                                     bound.data()->resourceView};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(0, 3, views), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetPSShaderResources(100, 1, views), 0);
  ASSERT_EQ(Graphics_D3D11_ReleaseTexture(bound.original()), 0);
  EXPECT_EQ(g_D3D11StateCache.psResources[0], nullptr);
  EXPECT_EQ(g_D3D11StateCache.psResources[1], other.data()->resourceView);
  EXPECT_EQ(g_D3D11StateCache.psResources[2], nullptr);
  EXPECT_EQ(g_D3D11StateCache.psResources[100], nullptr);
  EXPECT_EQ(d3d11::RecordOf(g_D3D11DeviceContext).shaderResources[0], nullptr);
  Graphics_D3D11_ReleaseTexture(other.original());
}

// The shared transfer memory only grows, and goes with the full release.
TEST_F(D3D11TextureTest, TheSharedTransferMemoryOnlyGrows) {
  ASSERT_EQ(Graphics_D3D11_Texture_SetupCommonBuffer(4096), 0);
  std::uint8_t* first = Graphics_D3D11_Texture_CommonBuffer();
  ASSERT_NE(first, nullptr);
  const std::uint32_t heldAt4096 = Memory_GetTotalSize();
  ASSERT_EQ(Graphics_D3D11_Texture_SetupCommonBuffer(100), 0);
  EXPECT_EQ(Graphics_D3D11_Texture_CommonBuffer(), first);
  EXPECT_EQ(Memory_GetTotalSize(), heldAt4096);
  ASSERT_EQ(Graphics_D3D11_Texture_SetupCommonBuffer(1 << 20), 0);
  EXPECT_GE(Memory_GetTotalSize(), heldAt4096 - 4096 + (1u << 20));
  std::memset(Graphics_D3D11_Texture_CommonBuffer(), 0xA5, 1 << 20);
  const std::uint32_t heldAtOneMiB = Memory_GetTotalSize();
  Graphics_Hardware_Terminate();
  EXPECT_EQ(Graphics_D3D11_Texture_CommonBuffer(), nullptr);
  EXPECT_LE(Memory_GetTotalSize(), heldAtOneMiB - (1u << 20));
}

}  // namespace
}  // namespace graphics_test
