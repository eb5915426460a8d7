// The Direct3D 11 start-up on the OpenGL device: its log lines in order
// (the CP932 bytes of the game's log), the format table (what the device
// offers, and the fallback rows once formats are taken away from it), and
// the capability fields the front end gets.
//
// Narrow literals here are compiled to CP932, the log's code page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_MaxBrightness.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Keeps just the low byte of each UTF-16 unit up to the terminator, so the result is faithful for
// plain ASCII only; empty text gives an empty string. The text must be null-terminated. Adapter
// and API names go through it so that they can be joined to narrow log lines and compared by
// content.
std::string Ascii(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// Guards both the wording and the order of the start-up log. The format names logged here are the
// same choices the next test reads as numbers from the table, so a changed choice needs an edit in
// both.
TEST_F(D3D11StartTest, LogsItsStepsInOrder) {
  Start();
  ASSERT_GT(g_D3D11AdapterTable.count, 0);
  // The name differs from machine to machine, so it is read from the table that Start filled. The
  // check on the count above must stay first, since element 0 is read without a further test.
  const std::string adapter = Ascii(g_D3D11AdapterTable.adapters[0].desc.Description);
  // Any level other than 11_1 is expected under the name 11_0; a further level would need a branch
  // of its own.
  const std::string level = g_D3D11FeatureLevel == d3d11::D3D_FEATURE_LEVEL_11_1 ? "D3D_FEATURE_LEVEL_11_1"
                                                                                 : "D3D_FEATURE_LEVEL_11_0";
  // The adapter's name is expected twice, once when adapters are listed and again as the device
  // chosen after the swap chain is made. The output line ends at its colon, so this list pins no
  // output name.
  ExpectInOrder({
      "IDXGIAdapter を列挙",
      "\tAdapter No.0 Desc:" + adapter,
      "\t\tOutput Device No.0 Name:",
      "Direct3D 11 FeatureLevel 11_0 以上を対象とします",
      "[ウインドウモード 640x480]",
      "IDXGISwapChain を作成します.... 成功",
      "IDXGIFactory->CreateSwapChain の戻り値：0x00000000",
      "IDXGIOutput を取得します.... 成功",
      "Graphics Device:" + adapter,
      "画面のフォーマットは DXGI_FORMAT_R8G8B8A8_UNORM です",
      "16bit Zバッファフォーマットは DXGI_FORMAT_D16_UNORM です",
      "24bit Zバッファフォーマットは DXGI_FORMAT_D24_UNORM_S8_UINT です",
      "32bit Zバッファフォーマットは DXGI_FORMAT_D32_FLOAT です",
      "16bit カラーフォーマットは DXGI_FORMAT_B5G6R5_UNORM です",
      "32bit カラーフォーマットは DXGI_FORMAT_B8G8R8X8_UNORM です",
      "アルファ付き 16bit カラーフォーマットは DXGI_FORMAT_B4G4R4A4_UNORM です",
      "アルファ付き 32bit カラーフォーマットは DXGI_FORMAT_R8G8B8A8_UNORM です",
      "アルファテスト用 16bit カラーフォーマットは DXGI_FORMAT_B5G5R5A1_UNORM です",
      "アルファテスト用 32bit カラーフォーマットは DXGI_FORMAT_R8G8B8A8_UNORM です",
      "ＤＸＴ１テクスチャフォーマットは DXGI_FORMAT_BC1_UNORM です",
      "ＤＸＴ２テクスチャフォーマットは使えません",
      "ＤＸＴ３テクスチャフォーマットは DXGI_FORMAT_BC2_UNORM です",
      "ＤＸＴ４テクスチャフォーマットは使えません",
      "ＤＸＴ５テクスチャフォーマットは DXGI_FORMAT_BC3_UNORM です",
      // The OpenGL device has no BC7.
      "BC7_UNORM テクスチャフォーマットは使えません",
      "BC7_UNORM_SRGB テクスチャフォーマットは使えません",
      "ABGR 整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16B16A16_UNORM です",
      "ABGR 浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16B16A16_FLOAT です",
      "ABGR 浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32G32B32A32_FLOAT です",
      "１チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8_UNORM です",
      "１チャンネル整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16_UNORM です",
      "１チャンネル浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16_FLOAT です",
      "１チャンネル浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32_FLOAT です",
      "２チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8G8_UNORM です",
      "２チャンネル整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16_UNORM です",
      "２チャンネル浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16_FLOAT です",
      "２チャンネル浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32G32_FLOAT です",
      "描画用 16bit カラーフォーマットは DXGI_FORMAT_B5G6R5_UNORM です",
      "描画用 32bit カラーフォーマットは DXGI_FORMAT_B8G8R8X8_UNORM です",
      "描画用アルファ付き 32bit カラーフォーマットは DXGI_FORMAT_R8G8B8A8_UNORM です",
      "描画用 ABGR 整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16B16A16_UNORM です",
      "描画用 ABGR 浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16B16A16_FLOAT です",
      "描画用 ABGR 浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32G32B32A32_FLOAT です",
      "描画用１チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8_UNORM です",
      "描画用１チャンネル整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16_UNORM です",
      "描画用１チャンネル浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16_FLOAT です",
      "描画用１チャンネル浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32_FLOAT です",
      "描画用２チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8G8_UNORM です",
      "描画用２チャンネル整数 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16_UNORM です",
      "描画用２チャンネル浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R16G16_FLOAT です",
      "描画用２チャンネル浮動小数点 32 ビット型カラーフォーマットは DXGI_FORMAT_R32G32_FLOAT です",
      "使用する機能レベル:" + level,
      "同時にレンダリングできるバッファの数:8",
      "最大テクスチャサイズ　幅:16384 高さ:16384",
      "画像の単純転送処理の初期化... 成功",
      "深度バッファを作成します.... 成功",
  });
}

// What the OpenGL device offers, index by index.
TEST_F(D3D11StartTest, TheFormatTableTakesTheFirstFormatTheDeviceOffers) {
  Start();
  // The numbers are DXGI_FORMAT values, for example 28 for R8G8B8A8_UNORM and 71 for BC1_UNORM.
  // Position is the table index: the colour kinds begin at 6, DXT1 is 12, the channel textures
  // begin at 24, the drawable colours at 35 and the drawable channels at 38. A kind logged as
  // unusable, such as DXT2 at 13, still holds 28. If the count constant grows, the added entries
  // are expected to be 0 until they are filled in here.
  const int expected[kD3D11PixelFormatCount] = {
      28, 28, 28, 28, 28, 28,              // palette kinds
      85, 88, 115, 28, 86, 28,             // 16/32-bit colour, with alpha, with alpha test
      71, 28, 74, 28, 77, 28, 28,          // DXT1-5, BC7 (not offered), BC7 sRGB
      0, 0, 0, 0, 0,                       // other block kinds, index 23
      11, 10, 2, 61, 56, 54, 41, 49, 35, 34, 16,  // channel textures
      85, 88, 28,                          // drawable colour
      11, 10, 2, 61, 56, 54, 41, 49, 35, 34, 16,  // drawable channel formats
  };
  for (int index = 0; index < kD3D11PixelFormatCount; ++index)
    EXPECT_EQ(g_D3D11TextureFormatTable[index], expected[index]) << "index " << index;
  // Each array runs 16, 24, 32 bits. The 24- and 32-bit textures are typeless (44 and 39) because
  // one texture is seen through two formats: a depth-stencil view (45, 40) for drawing and a
  // shader view (46, 41) for reading. The three arrays must therefore change together, row by row.
  const D3D11DepthFormats depth = g_D3D11DepthFormatTable;
  EXPECT_EQ(std::vector<int>(depth.texture, depth.texture + 3), (std::vector<int>{55, 44, 39}));
  EXPECT_EQ(std::vector<int>(depth.view, depth.view + 3), (std::vector<int>{56, 46, 41}));
  EXPECT_EQ(std::vector<int>(depth.depthStencilView, depth.depthStencilView + 3), (std::vector<int>{55, 45, 40}));
  EXPECT_EQ(g_D3D11ScreenFormat, 28);
  // A 16-bit screen (the default) takes the drawable 16-bit format.
  EXPECT_EQ(g_D3D11MaskColorFormat, 85);
  EXPECT_EQ(g_D3D11MaskAlphaFormat, 61);
}

// One format and the mask of D3D11_FORMAT_SUPPORT bits it is to lose; bits outside the mask are
// not asked to go, so a format can stop being drawable and still serve as a texture.
struct TakenAway {
  dxgi::DXGI_FORMAT format;
  unsigned bits;
};

// One row of the fallback test: what the device loses before the start, and what the tables and
// the log must hold afterwards.
struct D3D11FallbackCase {
  const char* name;
  std::vector<TakenAway> takenAway;
  // Index (-1, -2, -3: depth rows 16, 24, 32 by their depth-stencil view
  // format) and the format it must hold.
  std::vector<std::pair<int, int>> formats;
  // Listed in the order they must appear in the log, which is the order of the start-up's format
  // lines.
  std::vector<std::string> logged;
};

// GoogleTest finds this by the argument's type and prints the case's name when a case fails, in
// place of a dump of the struct. It has to stay in the same namespace as the struct.
void PrintTo(const D3D11FallbackCase& c, std::ostream* os) { *os << c.name; }

constexpr unsigned kAll = 0xFFFFFFFFu;
constexpr unsigned kRenderTarget = d3d11::D3D11_FORMAT_SUPPORT_RENDER_TARGET;
constexpr unsigned kDepth = d3d11::D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;

// Only the indices that matter to a case are listed. Taking render-target support from 61 shows
// the split between the two halves of the table: texture index 27 keeps 61 while drawable index 41
// moves on to 49. Taking 54, 34 and 10 away sends index 29 down to its last choice, 2, but leaves
// index 25 with nothing, so it holds 0.
const D3D11FallbackCase kD3D11FallbackCases[] = {
    {"no 24- or 32-bit depth takes the 16-bit row",
     {{45, kDepth}, {40, kDepth}},
     {{-2, 55}, {-3, 55}},
     {"24bit Zバッファフォーマットは DXGI_FORMAT_D16_UNORM です",
      "32bit Zバッファフォーマットは DXGI_FORMAT_D16_UNORM です"}},
    {"no 32-bit depth takes the 24-bit row",
     {{40, kDepth}},
     {{-2, 45}, {-3, 45}},
     {"32bit Zバッファフォーマットは DXGI_FORMAT_D24_UNORM_S8_UINT です"}},
    {"without X8 the 32-bit colour copies the 16-bit choice",
     {{85, kAll}, {88, kAll}},
     {{6, 86}, {7, 86}, {35, 28}, {36, 28}},
     {"16bit カラーフォーマットは DXGI_FORMAT_B5G5R5A1_UNORM です",
      "32bit カラーフォーマットは DXGI_FORMAT_B5G5R5A1_UNORM です",
      "描画用 16bit カラーフォーマットは DXGI_FORMAT_R8G8B8A8_UNORM です"}},
    {"without DXT1 it copies the alpha-test 16-bit format",
     {{71, kAll}},
     {{12, 86}},
     {"ＤＸＴ１テクスチャフォーマットは使えません"}},
    {"an ABGR kind without a format stays empty",
     {{11, kAll}},
     {{24, 0}, {38, 0}, {28, 56}, {32, 35}},
     {"使用できる ABGR 整数 16 ビット型カラーフォーマットがありませんでした\\n",
      "使用できる描画用 ABGR 整数 16 ビット型カラーフォーマットがありませんでした\n"}},
    {"a texture-only format is no drawable one",
     {{61, kRenderTarget}},
     {{27, 61}, {41, 49}},
     {"１チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8_UNORM です",
      "描画用１チャンネル整数 8 ビット型カラーフォーマットは DXGI_FORMAT_R8G8_UNORM です"}},
    {"the last channel fallback and none at all",
     {{54, kAll}, {34, kAll}, {10, kAll}},
     {{29, 2}, {25, 0}, {39, 0}, {33, 2}},
     {"使用できるABGR 浮動小数点 16 ビット型カラーフォーマットがありませんでした\\n",
      "１チャンネル浮動小数点 16 ビット型カラーフォーマットは DXGI_FORMAT_R32G32B32A32_FLOAT です"}},
};

// Each case gets a fresh fixture, so the adapters are enumerated anew and RestoreDeviceSwitches
// runs in the destructor before the next case begins.
class D3D11FormatFallbackTest : public D3D11StartTest,
                                public ::testing::WithParamInterface<D3D11FallbackCase> {};

TEST_P(D3D11FormatFallbackTest, TakesTheRowsFallback) {
  const D3D11FallbackCase& c = GetParam();
  // This has to come before Start, because the start-up asks for format support once while it
  // fills the tables; a later change would not show in them.
  for (const TakenAway& gone : c.takenAway) d3d11::TakeAwayFormatSupport(gone.format, gone.bits);
  Start();
  for (const auto& [index, format] : c.formats) {
    // Negative indices map to depth rows by -index - 1: -1 reads row 0 (16 bits), -2 row 1 (24
    // bits) and -3 row 2 (32 bits).
    const int held = index >= 0 ? g_D3D11TextureFormatTable[index] : g_D3D11DepthFormatTable.depthStencilView[-index - 1];
    EXPECT_EQ(held, format) << "index " << index;
  }
  ExpectInOrder(c.logged);
}

// ValuesIn copies the array while static objects are being initialised, so this line must stay
// below the array in the same source file.
INSTANTIATE_TEST_SUITE_P(Formats, D3D11FormatFallbackTest, ::testing::ValuesIn(kD3D11FallbackCases));

TEST_F(D3D11StartTest, GivesTheFrontEndTheDevicesCapabilities) {
  Start();
  const GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  const GraphicsState& g = g_GraphicsState;
  // Values of different types are widened to one type so that a single loop can compare them. They
  // are copied when the array is built, which is why Start has to run first.
  struct Field {
    const char* name;
    long long value;
    long long expected;
  } const fields[] = {
      {"separate alpha blending", caps.separateAlphaBlend, 1},
      {"blend operations", g.blendOperationsSupported, 1},
      {"square textures only", caps.squareTexturesOnly, 0},
      {"maximum vertex index", caps.maxVertexIndex, 0xFFFF},
      {"text drawer flag", g.capsFlag, 1},
      {"vertex colours B8G8R8A8", caps.vertexColourBgra, 1},
      {"render targets", g.drawTargetCount, 8},
      {"maximum texture width", caps.maxTextureWidth, 16384},
      {"maximum texture height", caps.maxTextureHeight, 16384},
      {"smaller maximum side", caps.maxTextureSide, 16384},
      {"tiling size", g.textureCaps.maxTextureSize, 16384},
      {"power of two required", caps.powerOfTwoRequired, 0},
      {"any size", g.textureCaps.anySize, 1},
      {"non-power-of-two with conditions", g.textureCaps.nonPowerOfTwoConditional, 1},
      {"maximum primitive count", caps.maxPrimitiveCount, 0x7FFFFFFF},
      {"hardware in use", g_GraphicsHardware.hardwareUsed, 1},
  };
  // EXPECT rather than ASSERT, so one run reports every field that is off, each by its name.
  for (const Field& field : fields) EXPECT_EQ(field.value, field.expected) << field.name;
  EXPECT_EQ(Ascii(caps.adapterName), Ascii(g_D3D11AdapterTable.adapters[0].desc.Description));
  // The API's name is checked only after this second step of the start, while the fields above are
  // already expected after the first.
  ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
  EXPECT_EQ(Ascii(caps.apiName), "DirectX 11");
}

// There is no Start here: the descriptions are looked up by format number without a device. Masks
// apply to the pixel as a little-endian 32-bit value, so B8G8R8A8 (87) has red in the third byte,
// 0x00FF0000, and R8G8B8A8 (28) has it in the first, 0x000000FF. Format 71 is block-compressed and
// has no layout per pixel, so the answer is null.
TEST_F(D3D11StartTest, DescribesTheFormatsItReadsPixelsIn) {
  const ColorFormat* bgra = Graphics_D3D11_GetColorDataFromDXGIFormat(87);
  ASSERT_NE(bgra, nullptr);
  EXPECT_EQ(bgra->redMask, 0x00FF0000u);
  EXPECT_EQ(bgra->alphaMask, 0xFF000000u);
  const ColorFormat* rgba = Graphics_D3D11_GetColorDataFromDXGIFormat(28);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->redMask, 0x000000FFu);
  const ColorFormat* half = Graphics_D3D11_GetColorDataFromDXGIFormat(34);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->channelCount, 2);
  EXPECT_EQ(half->bitsPerChannel, 16);
  EXPECT_EQ(half->isFloat, 1);
  EXPECT_EQ(Graphics_D3D11_GetColorDataFromDXGIFormat(71), nullptr);
}

// Written from the rule: the largest channel to 255, the smallest to
// 255 - S with S = (max - min) * 255 / max, the middle one in proportion.
TEST_F(D3D11StartTest, TurnsAColourToFullBrightness) {
  // Black has a maximum of 0 and equal channels have no range, so both would divide by zero under
  // the plain rule; white is expected for them. For 200, 100, 0: S = 200 * 255 / 200 = 255, the
  // middle is 100 * 255 / 200 = 127 after the cut. The 300 shows that input is limited to 255
  // first: unlimited, the 255 beside it would come out as 216.
  struct Case {
    int in[3];
    int out[3];
  } const cases[] = {
      {{0, 0, 0}, {255, 255, 255}},
      {{200, 100, 0}, {255, 127, 0}},
      {{255, 300, 0}, {255, 255, 0}},
      {{50, 50, 50}, {255, 255, 255}},
      {{0, 100, 100}, {0, 255, 255}},
      // S = 150 * 255 / 200 = 191; the middle 255 - 191 * (255 - 100 * 255 / 150) / 255 = 192.
      {{50, 150, 200}, {64, 192, 255}},
  };
  for (const Case& c : cases) {
    unsigned char out[3] = {};
    Graphics_D3D11_RGBToMaxBrightnessRGB(c.in[0], c.in[1], c.in[2], &out[0], &out[1], &out[2]);
    // The bytes are widened to int so that a failure prints numbers rather than characters, with
    // all three channels in one comparison.
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{c.out[0], c.out[1], c.out[2]}))
        << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

}  // namespace
}  // namespace graphics_test
