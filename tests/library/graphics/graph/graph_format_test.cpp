// Pixel formats of graphs: the format chosen for each kind of texture
// request, the standard colour formats, the request filled from the
// creation parameters, mip sizes and the size queries.

#include <gtest/gtest.h>

#include <string>

#include "library/graphics/graph/RzGraphFormat.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Pins down how a texture request turns into a pixel format number, which colour record each
// number stands for, and how creation parameters are turned into such a request. Expected answers
// sit in two tables: one feeds a parameterized test row by row, the other is walked by a loop
// inside a single test. The fixture's tests set the shared screen, hardware and creation settings
// first and only then fill or query, because the answers are read from those globals. No graph is
// created anywhere, so the answers come from settings and arguments alone.
struct FormatRequestCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as googletest demands.
  const char* name;
  // Rows are filled by position, so the order of these fields must match the table. A channelBits
  // of 0 leaves the channel size to be worked out from colorBits: TwoBits32 spreads 32 bits over
  // two channels and expects format 32, the same as Two16, which states 16 bits per channel.
  int blockKind, channelCount, channelBits, colorBits, floatChannels, drawable, alphaChannel, alphaTest;
  // The format number, which is also the number that looks up the colour record in the second
  // table.
  int expected;
};

// Every branch of the choice, in the order the rules are tried.
const FormatRequestCase kRequests[] = {
    {"Block1", 1, 0, 0, 32, 0, 0, 0, 0, 12},
    {"Block7WithChannels", 7, 1, 8, 32, 0, 0, 0, 0, 18},
    {"Block11Drawable", 11, 0, 0, 32, 0, 1, 0, 0, 22},
    {"Block12IsNoBlock", 12, 0, 0, 32, 0, 0, 0, 0, 7},
    {"One8", 0, 1, 8, 32, 0, 0, 0, 0, 27},
    {"One16", 0, 1, 16, 32, 0, 0, 0, 0, 28},
    {"OneBits8", 0, 1, 0, 8, 0, 0, 0, 0, 27},
    {"OneBits16", 0, 1, 0, 16, 0, 0, 0, 0, 28},
    {"OneFloat16", 0, 1, 16, 32, 1, 0, 0, 0, 29},
    {"OneFloat32", 0, 1, 32, 32, 1, 0, 0, 0, 30},
    {"OneFloatBits16", 0, 1, 0, 16, 1, 0, 0, 0, 29},
    {"OneFloatBits32", 0, 1, 0, 32, 1, 0, 0, 0, 30},
    {"OneDrawable8", 0, 1, 8, 32, 0, 1, 0, 0, 41},
    {"OneDrawable16", 0, 1, 16, 32, 0, 1, 0, 0, 42},
    {"OneDrawableFloat16", 0, 1, 16, 32, 1, 1, 0, 0, 43},
    {"OneDrawableFloat32", 0, 1, 32, 32, 1, 1, 0, 0, 44},
    {"Two8", 0, 2, 8, 32, 0, 0, 0, 0, 31},
    {"Two16", 0, 2, 16, 32, 0, 0, 0, 0, 32},
    {"TwoBits16", 0, 2, 0, 16, 0, 0, 0, 0, 31},
    {"TwoBits32", 0, 2, 0, 32, 0, 0, 0, 0, 32},
    {"TwoFloat16", 0, 2, 16, 32, 1, 0, 0, 0, 33},
    {"TwoFloat32", 0, 2, 32, 32, 1, 0, 0, 0, 34},
    {"TwoFloatBits32", 0, 2, 0, 32, 1, 0, 0, 0, 33},
    {"TwoFloatBits64", 0, 2, 0, 64, 1, 0, 0, 0, 34},
    {"TwoDrawable8", 0, 2, 8, 32, 0, 1, 0, 0, 45},
    {"TwoDrawable16", 0, 2, 16, 32, 0, 1, 0, 0, 46},
    {"TwoDrawableFloat16", 0, 2, 16, 32, 1, 1, 0, 0, 47},
    {"TwoDrawableFloat32", 0, 2, 32, 32, 1, 1, 0, 0, 48},
    {"Palette4", 0, 0, 0, 4, 0, 0, 0, 0, 0},
    {"Palette8", 0, 0, 0, 8, 0, 0, 0, 0, 1},
    {"Palette4Alpha", 0, 0, 0, 4, 0, 0, 1, 0, 2},
    {"Palette8Alpha", 0, 0, 0, 8, 0, 0, 1, 0, 3},
    {"Palette4Test", 0, 0, 0, 4, 0, 0, 0, 1, 4},
    {"Palette8Test", 0, 0, 0, 8, 0, 0, 0, 1, 5},
    {"Palette8AlphaAndTest", 0, 0, 0, 8, 0, 0, 1, 1, 3},
    {"Palette8Drawable", 0, 0, 0, 8, 0, 1, 0, 0, 1},
    {"DrawableFloat16", 0, 0, 16, 64, 1, 1, 0, 0, 39},
    {"DrawableFloat32", 0, 0, 32, 64, 1, 1, 0, 0, 40},
    {"DrawableFloatBits64", 0, 0, 0, 64, 1, 1, 0, 0, 39},
    {"DrawableFloatBits128", 0, 0, 0, 128, 1, 1, 0, 0, 40},
    {"DrawableWide", 0, 0, 16, 32, 0, 1, 0, 0, 38},
    {"DrawableAlpha", 0, 0, 0, 32, 0, 1, 1, 0, 37},
    {"DrawableTest", 0, 0, 0, 16, 0, 1, 0, 1, 37},
    {"Drawable16", 0, 0, 0, 16, 0, 1, 0, 0, 35},
    {"Drawable32", 0, 0, 0, 32, 0, 1, 0, 0, 36},
    {"Drawable8BitChannels", 0, 0, 8, 32, 0, 1, 0, 0, 36},
    {"Float16", 0, 0, 16, 64, 1, 0, 0, 0, 25},
    {"Float32", 0, 0, 32, 64, 1, 0, 0, 0, 26},
    {"FloatBits64", 0, 0, 0, 64, 1, 0, 0, 0, 25},
    {"FloatBits128", 0, 0, 0, 128, 1, 0, 0, 0, 26},
    {"Wide", 0, 0, 16, 32, 0, 0, 0, 0, 24},
    {"FourChannelsWide", 0, 4, 16, 32, 0, 0, 0, 0, 24},
    {"Plain16", 0, 0, 0, 16, 0, 0, 0, 0, 6},
    {"Alpha16", 0, 0, 0, 16, 0, 0, 1, 0, 8},
    {"Test16", 0, 0, 0, 16, 0, 0, 0, 1, 10},
    {"AlphaAndTest16", 0, 0, 0, 16, 0, 0, 1, 1, 8},
    {"Plain32", 0, 0, 0, 32, 0, 0, 0, 0, 7},
    {"Plain32With8BitChannels", 0, 0, 8, 32, 0, 0, 0, 0, 7},
    {"Alpha32", 0, 0, 0, 32, 0, 0, 1, 0, 9},
    {"Test32", 0, 0, 0, 32, 0, 0, 0, 1, 11},
    {"Plain24", 0, 0, 0, 24, 0, 0, 0, 0, 7},
};

// A bare parameterized test with no graphics system started: the choice has to follow from the
// request alone.
class PixelFormatChoice : public ::testing::TestWithParam<FormatRequestCase> {};

// Rows that meet several conditions fix the precedence. Block11Drawable expects 22, so a block
// kind wins over drawable; Palette8AlphaAndTest expects 3 and not 5, so alpha wins over the alpha
// test; FourChannelsWide expects 24 like Wide, so four channels are treated as no channel count at
// all.
TEST_P(PixelFormatChoice, FollowsTheFirstRuleThatApplies) {
  const FormatRequestCase& c = GetParam();
  // Zeroed first, so that request fields the table does not list cannot influence the choice.
  GraphTextureRequest request{};
  // The request keeps these values in 8 bits. The largest in the table is 128; a row above 255
  // would wrap and silently test another request.
  request.blockKind = static_cast<std::uint8_t>(c.blockKind);
  request.channelCount = static_cast<std::uint8_t>(c.channelCount);
  request.channelBits = static_cast<std::uint8_t>(c.channelBits);
  request.colorBits = static_cast<std::uint8_t>(c.colorBits);
  request.floatChannels = static_cast<std::uint8_t>(c.floatChannels);
  request.drawable = static_cast<std::uint8_t>(c.drawable);
  request.alphaChannel = static_cast<std::uint8_t>(c.alphaChannel);
  request.alphaTest = static_cast<std::uint8_t>(c.alphaTest);
  EXPECT_EQ(Graphics_PixelFormat_FromRequest(&request), c.expected);
}

// Each row becomes a test of its own, so one wrong format does not hide the others.
INSTANTIATE_TEST_SUITE_P(Requests, PixelFormatChoice, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<FormatRequestCase>& info) {
                           // Without this the tests would be named by index, and inserting a row
                           // would rename those after it.
                           return std::string(info.param.name);
                         });

struct StandardCase {
  // The lookup uses this number and not the row's position; it is also printed with each failure.
  int number;
  // Zero for the formats described by channels instead of masks, and for the empty records.
  int bits;
  std::uint32_t red, green, blue, alpha;
  // For the block formats 12 to 22, kind is the number less 11: format 18 has kind 7, the same
  // value as the blockKind that selects 18 in the request table.
  int channels, channelBits, isFloat, kind;
};

// The records as the table of formats describes them; palette formats and
// 23 are all zero.
const StandardCase kStandard[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},           {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},           {3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 0, 0, 0, 0, 0, 0, 0, 0, 0},           {5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {6, 16, 0xF800, 0x07E0, 0x001F, 0, 0, 0, 0, 0},
    {7, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0, 0},
    {8, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0, 0, 0, 0},
    {9, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 0},
    {10, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0, 0, 0, 0},
    {11, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 0},
    {12, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 1},
    {13, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 2},
    {14, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 3},
    {15, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 4},
    {16, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 5},
    {17, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 6},
    {18, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 7},
    {19, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 8},
    {20, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 9},
    {21, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 10},
    {22, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 11},
    {23, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {24, 0, 0, 0, 0, 0, 4, 16, 0, 0},         {25, 0, 0, 0, 0, 0, 4, 16, 1, 0},
    {26, 0, 0, 0, 0, 0, 4, 32, 1, 0},         {27, 0, 0, 0, 0, 0, 1, 8, 0, 0},
    {28, 0, 0, 0, 0, 0, 1, 16, 0, 0},         {29, 0, 0, 0, 0, 0, 1, 16, 1, 0},
    {30, 0, 0, 0, 0, 0, 1, 32, 1, 0},         {31, 0, 0, 0, 0, 0, 2, 8, 0, 0},
    {32, 0, 0, 0, 0, 0, 2, 16, 0, 0},         {33, 0, 0, 0, 0, 0, 2, 16, 1, 0},
    {34, 0, 0, 0, 0, 0, 2, 32, 1, 0},
    {35, 16, 0xF800, 0x07E0, 0x001F, 0, 0, 0, 0, 0},
    {36, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0, 0},
    {37, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0, 0},
    {38, 0, 0, 0, 0, 0, 4, 16, 0, 0},         {39, 0, 0, 0, 0, 0, 4, 16, 1, 0},
    {40, 0, 0, 0, 0, 0, 4, 32, 1, 0},         {41, 0, 0, 0, 0, 0, 1, 8, 0, 0},
    {42, 0, 0, 0, 0, 0, 1, 16, 0, 0},         {43, 0, 0, 0, 0, 0, 1, 16, 1, 0},
    {44, 0, 0, 0, 0, 0, 1, 32, 1, 0},         {45, 0, 0, 0, 0, 0, 2, 8, 0, 0},
    {46, 0, 0, 0, 0, 0, 2, 16, 0, 0},         {47, 0, 0, 0, 0, 0, 2, 16, 1, 0},
    {48, 0, 0, 0, 0, 0, 2, 32, 1, 0},
};

// A record is described either by bits and masks or by channel count and size, and the side not
// used must be zero.
TEST(GraphStandardFormats, AllFortyNineHaveTheirMasksOrChannels) {
  // Catches a dropped or added row, since the loop below would pass on any number of them.
  ASSERT_EQ(std::size(kStandard), 49u);
  for (const StandardCase& c : kStandard) {
    const ColorFormat* f = Graphics_ColorFormat_Standard(c.number);
    // Must stop the test on null, because the checks that follow read through the pointer.
    ASSERT_NE(f, nullptr) << c.number;
    EXPECT_EQ(f->colorBits, c.bits) << c.number;
    EXPECT_EQ(f->redMask, c.red) << c.number;
    EXPECT_EQ(f->greenMask, c.green) << c.number;
    EXPECT_EQ(f->blueMask, c.blue) << c.number;
    EXPECT_EQ(f->alphaMask, c.alpha) << c.number;
    EXPECT_EQ(f->channelCount, c.channels) << c.number;
    EXPECT_EQ(f->bitsPerChannel, c.channelBits) << c.number;
    EXPECT_EQ(f->isFloat, c.isFloat) << c.number;
    EXPECT_EQ(f->kind, c.kind) << c.number;
    // Format 26 has 4 channels of 32 bits, so 4 * 32 / 8 = 16 bytes.
    if (c.channels != 0) {
      EXPECT_EQ(f->bytesPerPixel, c.channels * c.channelBits / 8) << c.number;
    }
    // Block formats have 4 or 8 bits per pixel and the empty records 0, so their byte size is left
    // unchecked; 4 / 8 would come out as 0.
    if (c.bits == 16 || c.bits == 32) {
      EXPECT_EQ(f->bytesPerPixel, c.bits / 8) << c.number;
    }
  }
  // Valid numbers run from 0 to 48; the first one past either end must answer null.
  EXPECT_EQ(Graphics_ColorFormat_Standard(49), nullptr);
  EXPECT_EQ(Graphics_ColorFormat_Standard(-1), nullptr);
}

// Pointers are compared, so the very same shared record must come back, not an equal copy. The
// results show the arguments' roles: alpha, alpha test, 32-bit, drawable. The last case gives the
// 32-bit format 37 although the third argument is 0, because a drawable texture with alpha has no
// 16-bit format here.
TEST(GraphStandardFormats, TextureFormatsOfTheGlyphCache) {
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(1, 0, 1, 0), Graphics_ColorFormat_Standard(9));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(0, 1, 1, 0), Graphics_ColorFormat_Standard(11));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(0, 0, 0, 0), Graphics_ColorFormat_Standard(6));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(1, 0, 0, 0), Graphics_ColorFormat_Standard(8));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(0, 1, 0, 0), Graphics_ColorFormat_Standard(10));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(0, 0, 1, 1), Graphics_ColorFormat_Standard(36));
  EXPECT_EQ(Graphics_ColorFormat_ForTexture(1, 0, 0, 1), Graphics_ColorFormat_Standard(37));
}

TEST(GraphMipSizes, FullChainsAndLevelSizes) {
  // The longer side decides: 256 takes 8 halvings to reach 1, which with the full-size level makes
  // 9.
  EXPECT_EQ(Graphics_MipChainLength(256, 256), 9);
  EXPECT_EQ(Graphics_MipChainLength(256, 64), 9);
  EXPECT_EQ(Graphics_MipChainLength(1, 1), 1);
  // Halving rounds down, so 3 goes straight to 1 and the chain has two levels.
  EXPECT_EQ(Graphics_MipChainLength(3, 1), 2);
  int w = 0;
  int h = 0;
  // Level 2 divides by 4: 5 / 4 gives 1, while 3 / 4 gives 0 and is raised to 1, as no side may
  // vanish.
  EXPECT_EQ(Graphics_MipSize(5, 3, 2, &w, &h), 0);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  Graphics_MipSize(256, 64, 3, &w, &h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 8);
  // The last level of the 256-wide chain: 64 / 256 is 0 and is held at 1.
  Graphics_MipSize(256, 64, 8, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

class TextureRequestTest : public GraphicsTest {
 protected:
  // Runs before the base class's destructor, so the teardown and later tests find the software
  // path again. The software test relies on this flag being 0 and does not set it.
  ~TextureRequestTest() override { g_GraphicsHardware.hardwareUsed = 0; }
  // The defaults describe a 256 x 256 image without a palette. A mipLevels of -1 leaves the count
  // to the creation parameters.
  static GraphTextureRequest Fill(const GraphCreateParams& params, int alpha, int palette = 0, int paletteBits = 0,
                                  int mipLevels = -1, int width = 256, int height = 256) {
    GraphTextureRequest request{};
    Graphics_TextureRequest_Fill(&request, &params, width, height, alpha, palette, paletteBits, 0, mipLevels);
    return request;
  }
};

TEST_F(TextureRequestTest, FullMipChainOf256x256HasNineLevels) {
  g_GraphicsHardware.hardwareUsed = 1;
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  // Here -1 asks for the full chain down to 1 x 1.
  params.mipLevels = -1;
  EXPECT_EQ(Fill(params, 0).mipLevels, 9);
  EXPECT_EQ(Fill(params, 0, 0, 0, -1, 256, 64).mipLevels, 9);
  // Zero still yields one level, since the image itself counts as one.
  params.mipLevels = 0;
  EXPECT_EQ(Fill(params, 0).mipLevels, 1);
  // A count passed with the image wins over the one in the parameters, which is still 0.
  EXPECT_EQ(Fill(params, 0, 0, 0, 3).mipLevels, 3);
}

TEST_F(TextureRequestTest, HardwareColourBitsBlendAndDrawableGraphs) {
  g_GraphicsHardware.hardwareUsed = 1;
  g_GraphicsScreen.colorBits = 16;
  GraphCreateParams params;
  // A colour depth of 0 means no preference, which lets the screen's 16 bits through below.
  Graphics_GraphCreateParams_Init(&params, 0, 0, 1);
  GraphTextureRequest r = Fill(params, 0);
  EXPECT_EQ(r.hardware, 1);
  EXPECT_EQ(r.colorBits, 16);  // the screen's
  EXPECT_EQ(r.alphaTest, 1);
  r = Fill(params, 1);
  EXPECT_EQ(r.colorBits, 32);  // alpha images are 32-bit
  EXPECT_EQ(r.alphaTest, 0);   // alpha replaces the test
  // A blend graph forces 32 bits and an alpha channel even though the image has no alpha and the
  // screen has 16 bits.
  params.blendGraph = 1;
  r = Fill(params, 0);
  EXPECT_EQ(r.colorBits, 32);
  EXPECT_EQ(r.alphaChannel, 1);
  EXPECT_EQ(r.blendGraph, 1);
  // Parameters for a drawable graph; its level count and sample count come from the fields set
  // next.
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  params.drawableMipLevels = 0;
  params.multisampleCount = 4;
  r = Fill(params, 0);
  EXPECT_EQ(r.drawable, 1);
  EXPECT_EQ(r.alphaChannel, 1);
  EXPECT_EQ(r.managed, 0);
  EXPECT_EQ(r.mipLevels, 1);
  EXPECT_EQ(r.multisampleCount, 4);
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  // A palette image's own depth replaces the 32 bits asked for.
  EXPECT_EQ(Fill(params, 0, 1, 4).colorBits, 4);
  EXPECT_EQ(Fill(params, 0, 1, 8).colorBits, 8);
}

TEST_F(TextureRequestTest, SoftwarePathKeepsOnlyWhatMemoryImagesUse) {
  g_GraphicsScreen.colorBits = 32;
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 0, 1, 1);
  params.mipLevels = -1;
  params.cubeMap = 1;
  // The palette depth is left at 0, so the 32 bits of the screen stay.
  GraphTextureRequest r = Fill(params, 1, 1);
  EXPECT_EQ(r.hardware, 0);
  EXPECT_EQ(r.software, 1);
  // Drawable although the parameters do not ask for it; only the blend graph at the end loses
  // this.
  EXPECT_EQ(r.drawable, 1);
  EXPECT_EQ(r.colorBits, 32);
  EXPECT_EQ(r.palette, 1);
  EXPECT_EQ(r.alphaChannel, 1);
  EXPECT_EQ(r.alphaTest, 0);
  // Zero here, not the 1 of the hardware path, even though a full chain was asked for.
  EXPECT_EQ(r.mipLevels, 0);
  EXPECT_EQ(r.cubeMap, 0);
  EXPECT_EQ(r.managed, 0);
  params.blendGraph = 1;
  EXPECT_EQ(Fill(params, 0).drawable, 0);
}

TEST_F(TextureRequestTest, CreationParameterBlocks) {
  // The settings hold the negated flags: notManaged 0 must come out as managed 1, and
  // noDepthBuffer 1 as depthBuffer 0.
  g_GraphicsState.graphCreate.notManaged = 0;
  g_GraphicsState.graphCreate.noDepthBuffer = 1;
  g_GraphicsState.graphCreate.transparentColor = 0x123456;
  g_GraphicsState.graphCreate.maxTileSize = 64;
  GraphCreateParams p;
  Graphics_GraphCreateParams_FromSettings(&p);
  EXPECT_EQ(p.managed, 1);
  EXPECT_EQ(p.depthBuffer, 0);
  EXPECT_EQ(p.transparentColor, 0x123456u);
  EXPECT_EQ(p.maxTileSize, 64);
  EXPECT_EQ(p.keepOnDeleteAll, 0);
  // Takes its defaults without the settings: the transparent colour is 0x00FF00FF, not the
  // 0x123456 stored above.
  Graphics_GraphCreateParams_Init(&p, 16, 1, 1);
  EXPECT_EQ(p.transparentColor, 0x00FF00FFu);
  EXPECT_EQ(p.managed, 1);
  EXPECT_EQ(p.mipLevels, 1);
  EXPECT_EQ(p.noAlphaFile, 1);
  EXPECT_EQ(p.drawable, 0);
  Graphics_GraphCreateParams_InitRenderTarget(&p, 32, 1);
  EXPECT_EQ(p.drawable, 1);
  EXPECT_EQ(p.drawableAlpha, 1);
  EXPECT_EQ(p.alphaTest, 0);
  EXPECT_EQ(p.managed, 0);
}

TEST_F(TextureRequestTest, TransparentColourIsKeptWhileTheScreenHas8Bits) {
  EXPECT_EQ(Graphics_SetTransparentColor(1, 2, 3), 0);
  g_GraphicsScreen.colorBits = 8;
  // Answers 0 as if it had worked, but the colour must not be stored; the read after the return to
  // 32 bits still finds 1, 2, 3.
  EXPECT_EQ(Graphics_SetTransparentColor(9, 9, 9), 0);
  int r = 0;
  int g = 0;
  int b = 0;
  // Reading is refused outright at 8 bits, unlike setting.
  EXPECT_EQ(Graphics_GetTransparentColor(&r, &g, &b), -1);
  g_GraphicsScreen.colorBits = 32;
  EXPECT_EQ(Graphics_GetTransparentColor(&r, &g, &b), 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
}

TEST_F(TextureRequestTest, ScreenCodesHaveTheScreenSizeBeforeAnyGraph) {
  Graphics_Screen_SetSize(800, 600);
  int w = 0;
  int h = 0;
  // Makes sure the sizes below cannot come from a graph.
  EXPECT_EQ(Graphics_Graph_Count(), 0);
  EXPECT_EQ(Graphics_Graph_QuerySize(-2, &w, &h), 0);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // Cleared so that the second query cannot pass on the values left by the first.
  w = h = 0;
  EXPECT_EQ(Graphics_Graph_QuerySize(-4, &w, &h), 0);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // A screen code has a size but no texture behind it, so the texture query fails.
  EXPECT_EQ(Graphics_Graph_QueryTextureSize(-2, &w, &h), -1);
  // Not every negative handle is a screen code: -3 lies between two that are and still fails.
  EXPECT_EQ(Graphics_Graph_QuerySize(-3, &w, &h), -1);
}

}  // namespace
}  // namespace graphics_test
