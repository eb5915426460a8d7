// The Direct3D 9 start-up on the OpenGL device (llvmpipe, no window): the
// log lines in order (the CP932 bytes of the game's log) with 9Ex and
// without, the formats chosen for each screen depth and the fallbacks once
// the adapter lacks formats, a lost device replaced by a new one, a
// screen-mode change, and the vertical-blank wait on the real clock.
//
// Narrow literals here are compiled to CP932, the log's code page.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "library/core/system/RzClock.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "platform/win32/windows/gdi.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Case names as test names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class D3D9StartTest : public GraphicsTest {
 protected:
  D3D9StartTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    d3d9::ClearDeviceLifeLog();
  }

  // 1: Direct3D 9 without 9Ex (the old-DirectX setting), 2: with 9Ex.
  void Start(int choice) {
    ASSERT_EQ(Graphics_Hardware_SelectApi(choice), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
  }
};

// The lines every start logs once the Direct3D object exists, in order.
std::vector<std::string> LinesAfterTheObject(const std::string& deviceLine) {
  return {
      deviceLine + "ハードウエア頂点演算を使用します\n",
      "成功\n",
      "Driver:stand-in  Description:Direct3D 9 on OpenGL\n",
      "画面のフォーマットは D3DFMT_X8R8G8B8 です\n",
      "16bit Zバッファフォーマットは D3DFMT_D16 です\n",
      "24bit Zバッファフォーマットは D3DFMT_D24X8 です\n",
      "32bit Zバッファフォーマットは D3DFMT_D32 です\n",
      "16bit カラーフォーマットは D3DFMT_R5G6B5 です\n",
      "32bit カラーフォーマットは D3DFMT_X8R8G8B8 です\n",
      "アルファ付き 16bit カラーフォーマットは D3DFMT_A4R4G4B4 です\n",
      "アルファ付き 32bit カラーフォーマットは D3DFMT_A8R8G8B8 です\n",
      "アルファテスト用 16bit カラーフォーマットは D3DFMT_A1R5G5B5 です\n",
      "アルファテスト用 32bit カラーフォーマットは D3DFMT_A8R8G8B8 です\n",
      "ＤＸＴ１テクスチャフォーマットはD3DFMT_DXT1 です\n",
      "ＤＸＴ５テクスチャフォーマットはD3DFMT_DXT5 です\n",
      "ABGR 整数 16 ビット型カラーフォーマットは D3DFMT_A16B16G16R16 です\n",
      "２チャンネル浮動小数点 32 ビット型カラーフォーマットは D3DFMT_G32R32F です\n",
      // The OpenGL device has no X1R5G5B5: the other 16-bit format serves.
      "描画用 16bit カラーフォーマットは D3DFMT_R5G6B5 です\n",
      "描画用 32bit カラーフォーマットは D3DFMT_X8R8G8B8 です\n",
      "描画用１チャンネル整数 8 ビット型カラーフォーマットは D3DFMT_L8 です\n",
      "描画用２チャンネル浮動小数点 32 ビット型カラーフォーマットは D3DFMT_G32R32F です\n",
      "A8R8G8B8 カラーフォーマットは頂点テクスチャフェッチに使用できます\n",
      "X1R5G5B5 カラーフォーマットは頂点テクスチャフェッチに使用できません\n",
      "一度に描画できるプリミティブの最大数:1048575\n",
      "同時にレンダリングできるバッファの数:4\n",
      "最大テクスチャサイズ　幅:8192 高さ:8192\n",
      "テクスチャステージテンポラリレジスタ：使用不可\n",
      "減算合成のハードウェア対応：ネイティブ\n",
      "ハードウェア頂点シェーダーバージョンコード：300\n",
      "エミュレーション頂点シェーダーバージョンコード：エミュレーション無し\n",
      "ピクセルシェーダーバージョンコード：300\n",
      "バックバッファロック転送の時間:",
      "一時的な描画可能バッファを使用した転送の時間:",
      "バックバッファロックを使用",
      "Ｚバッファを作成します.... 成功\n",
      "プログラマブルシェーダーを使用します\n",
  };
}

struct StartCase {
  const char* name;
  int choice;
  std::vector<std::string> objectLines;
  std::string deviceLine;
  std::string neverLogged;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const StartCase kStartCases[] = {
    {"with 9Ex", 2,
     {"DirectDraw オブジェクトの取得を行います....  成功\n", "引き続き初期化処理... 初期化に成功しました\n",
      "IDirect3D9Ex オブジェクトを取得します.... 成功\n"},
     "IDirect3DDevice9Ex オブジェクトを取得します.... ",
     "IDirect3D9 オブジェクト"},
    {"old DirectX without 9Ex", 1,
     {"DirectDraw オブジェクトの取得を行います....  成功\n", "引き続き初期化処理... 初期化に成功しました\n",
      "IDirect3D9 オブジェクトを取得します.... 成功\n"},
     "IDirect3DDevice9 オブジェクトを取得します.... ",
     "IDirect3D9Ex"},
};

class D3D9StartLogTest : public D3D9StartTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(D3D9StartLogTest, LogsItsStepsInOrder) {
  const StartCase& c = GetParam();
  Start(c.choice);
  std::vector<std::string> lines = c.objectLines;
  for (const std::string& line : LinesAfterTheObject(c.deviceLine)) lines.push_back(line);
  ExpectLinesInOrder(lines);
  EXPECT_EQ(LogBytes().find(c.neverLogged), std::string::npos);
  EXPECT_EQ(g_D3D9DeviceEx != nullptr, c.choice == 2);
  EXPECT_EQ(std::u16string(g_GraphicsDeviceCaps.apiName), u"DirectX 9");
  // Made with the caps' shader versions: mixed vertex processing.
  EXPECT_EQ(g_D3D9DeviceInfo.mixedVertexProcessing, 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, D3D9StartLogTest, ::testing::ValuesIn(kStartCases), CaseName<StartCase>);

TEST_F(D3D9StartTest, TheFinishedStartPutsTheCircleSpansOnPixelCentres) {
  Start(2);
  g_D3D9DeviceInfo.circleSpanStartOffset = g_D3D9DeviceInfo.circleSpanEndOffset = 0.0f;
  // The front end's order: the default state, then the finish.
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
  EXPECT_EQ(g_D3D9DeviceInfo.circleSpanStartOffset, -0.5f);
  EXPECT_EQ(g_D3D9DeviceInfo.circleSpanEndOffset, -0.5f);
}

TEST_F(D3D9StartTest, AStartedDeviceBeginsWithEmptyShaderConstantsAndOnlyTheBaseArea) {
  // What an earlier device left in the cache must not be taken for what
  // the new one holds.
  g_D3D9ShaderConstantCache.activeMask = 0xF;
  g_D3D9ShaderConstantCache.areaActive[2] = 1;
  g_D3D9ShaderConstantCache.owner[0][5] = 2;
  Start(2);
  EXPECT_EQ(g_D3D9ShaderConstantCache.activeMask, 1u);
  EXPECT_EQ(g_D3D9ShaderConstantCache.areaActive[0], 1);
  EXPECT_EQ(g_D3D9ShaderConstantCache.areaActive[2], 0);
  EXPECT_EQ(g_D3D9ShaderConstantCache.owner[0][5], kD3D9ConstantNoOwner);
}

TEST_F(D3D9StartTest, KeepsTheFasterWayOfReadingTheBackBuffer) {
  Start(2);
  const bool byLock = CountInLog("バックバッファロックを使用します\n") == 1;
  EXPECT_EQ(byLock ? 0 : 1, CountInLog("バックバッファロックを使用しません\n"));
  EXPECT_EQ(g_D3D9DeviceInfo.backBufferReadByLock, byLock ? 1 : 0);
}

TEST_F(D3D9StartTest, ADeviceWhoseBackBufferCannotBeReadKeepsTheLockOff) {
  // The recording device makes no system-memory surfaces.
  d3d9::UseRecordingDevices(true);
  Start(2);
  EXPECT_EQ(CountInLog("バックバッファはロックできません\n"), 1);
  EXPECT_EQ(g_D3D9DeviceInfo.backBufferReadByLock, 0);
}

TEST_F(D3D9StartTest, AFailed9ExDeviceFallsBackToPlainDirect3D9ForTheRestOfTheRun) {
  d3d9::FailExDevices(true);
  Start(2);
  ExpectLinesInOrder({"IDirect3D9Ex オブジェクトを取得します.... 成功\n",
                      "IDirect3DDevice9Ex オブジェクトを取得します.... Direct3DDevice9Ex の作成に失敗しました\n",
                      "IDirect3D9 オブジェクトを取得します.... 成功\n",
                      "IDirect3DDevice9 オブジェクトを取得します.... ハードウエア頂点演算を使用します\n"});
  EXPECT_EQ(CountInLog("Direct3DDevice9Ex の作成に失敗しました"), 1);
  EXPECT_EQ(g_Direct3D9ExDisabled, 1);
  EXPECT_EQ(g_D3D9DeviceEx, nullptr);
}

TEST_F(D3D9StartTest, AnAdapterWithoutShaderModelTwoGetsSoftwareVertexProcessing) {
  d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
  Start(1);
  ExpectLinesInOrder({"IDirect3DDevice9 オブジェクトを取得します.... ソフトウエア頂点演算を使用します\n",
                      "ハードウェア頂点シェーダーバージョンコード：0\n",
                      "エミュレーション頂点シェーダーバージョンコード：0\n"});
  EXPECT_EQ(g_D3D9DeviceInfo.mixedVertexProcessing, 0);
  EXPECT_EQ(g_D3D9DeviceInfo.vertexShader20, 0);
  // Every draw then takes the texture-stage programs.
  ExpectLinesInOrder({"Ｚバッファを作成します.... 成功\n", "プログラマブルシェーダーを使用しません\n"});
  EXPECT_EQ(g_D3D9ProgrammableShadersInUse, 0);
  EXPECT_EQ(g_D3D9StandardShaders.base2DVertex, nullptr);
  EXPECT_EQ(g_D3D9StandardShaders.declarations[0], nullptr);
}

// Reads the four floats of register 0 of a register file from what the
// constant cache says the device holds.
std::vector<float> RegisterZero(int file) {
  std::vector<float> values(4);
  std::memcpy(values.data(), g_D3D9ShaderConstantCache.deviceImage[file].data, 4 * sizeof(float));
  return values;
}

TEST_F(D3D9StartTest, AStartWithShadersMakesTheStandardShadersDeclarationsAndBaseConstants) {
  Start(2);
  ASSERT_EQ(g_D3D9ProgrammableShadersInUse, 1) << LogBytes();
  const D3D9StandardShaders& s = g_D3D9StandardShaders;
  EXPECT_NE(s.base2DVertex, nullptr);
  for (int i = 0; i < kD3D9StandardDeclarations; ++i) EXPECT_NE(s.declarations[i], nullptr) << i;
  for (const auto& tangent : g_D3D9ModelDeclarations)
    for (const auto& skinning : tangent)
      for (const auto* declaration : skinning) EXPECT_NE(declaration, nullptr);
  EXPECT_NE(Graphics_D3D9_UntexturedPixelShader(6, 0), nullptr);
  EXPECT_NE(Graphics_D3D9_TexturedPixelShader(3, 6, 1, 0, 0), nullptr);
  EXPECT_NE(s.maskBlend, nullptr);
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_NE(s.maskChannel[channel], nullptr) << channel;
    EXPECT_NE(s.maskChannelReverse[channel], nullptr) << channel;
  }
  // The base constants reach the device although the cache is emptied at
  // every start.
  EXPECT_EQ(RegisterZero(0), (std::vector<float>{0, 1, 0, 0}));
  EXPECT_EQ(RegisterZero(3), (std::vector<float>{0, 0.5f, 1, 2}));
  EXPECT_EQ(g_D3D9ShaderConstantCache.owner[0][0], 0);
  EXPECT_EQ(g_D3D9ShaderConstantCache.owner[3][0], 0);
  // The toon shaders' brightness lookup, in the device's own pool.
  ASSERT_NE(g_D3D9DeviceInfo.maxBrightnessVolume, nullptr);
  d3d9::D3DLOCKED_BOX box{};
  EXPECT_NE(g_D3D9DeviceInfo.maxBrightnessVolume->LockBox(0, &box, nullptr, 0), 0);
}

// The lookup's texels: the darkest corner white, every other colour at
// 128 steps a channel turned to its hue at full brightness.
TEST(D3D9MaxBrightnessTest, TheLookupHoldsEachColoursFullBrightnessHue) {
  constexpr int kSide = 128;
  std::vector<unsigned char> texels(static_cast<std::size_t>(kSide) * kSide * kSide * 4, 0);
  const d3d9::D3DLOCKED_BOX box{kSide * 4, kSide * kSide * 4, texels.data()};
  Graphics_D3D9_FillMaxBrightnessTexels(box);
  // Blue, green, red, unused, as X8R8G8B8 lies in memory.
  const auto texel = [&](int x, int y, int z) {
    const unsigned char* t = texels.data() + (static_cast<std::size_t>(z) * kSide * kSide + y * kSide + x) * 4;
    return std::vector<int>{t[2], t[1], t[0], t[3]};
  };
  struct Case {
    int x, y, z;
    std::vector<int> rgbx;
  };
  const Case cases[] = {
      {0, 0, 0, {255, 255, 255, 255}},    // black: no hue
      {7, 7, 7, {255, 255, 255, 255}},    // still the dark corner
      {127, 0, 0, {255, 0, 0, 255}},      // red
      {8, 0, 0, {255, 0, 0, 255}},        // a dark red, past the corner
      {0, 64, 0, {0, 255, 0, 255}},       // green
      {0, 0, 100, {0, 0, 255, 255}},      // blue
      {64, 64, 0, {255, 255, 0, 255}},    // yellow
      {100, 100, 100, {255, 255, 255, 255}},  // grey: white
  };
  for (const Case& c : cases) EXPECT_EQ(texel(c.x, c.y, c.z), c.rgbx) << c.x << ", " << c.y << ", " << c.z;
}

TEST_F(D3D9StartTest, TheEndReleasesTheShadersAndThePackage) {
  Start(2);
  std::uint64_t size = 0;
  ASSERT_NE(Graphics_D3D9_ShaderCode_FindBase("Base2DVertexShader.vso", &size), nullptr);
  ASSERT_EQ(Graphics_D3D9_Terminate(), 0);
  EXPECT_EQ(Graphics_D3D9_ShaderCode_FindBase("Base2DVertexShader.vso", &size), nullptr);
  const D3D9StandardShaders& s = g_D3D9StandardShaders;
  EXPECT_EQ(s.base2DVertex, nullptr);
  EXPECT_EQ(s.declarations[0], nullptr);
  EXPECT_EQ(g_D3D9ModelDeclarations[1][2][8], nullptr);
  EXPECT_EQ(Graphics_D3D9_TexturedPixelShader(0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(s.maskBlend, nullptr);
  EXPECT_EQ(g_D3D9DeviceInfo.maxBrightnessVolume, nullptr);
}

// ---- The format table --------------------------------------------------------

// The table on the OpenGL device written out by hand from the candidate
// lists: what a 32-bit screen of X8R8G8B8 takes.
std::vector<int> ExpectedTableOf32BitScreen() {
  constexpr int X8 = 22, A8 = 21, R565 = 23, A4 = 26, A1 = 25;
  constexpr int A16 = 36, A16F = 113, A32F = 116, G16 = 34, R16F = 111, R32F = 114, G16F = 112, G32F = 115;
  constexpr int L8 = 50, L16 = 81, A8L8 = 51;
  constexpr int DXT1 = 0x31545844, DXT2 = 0x32545844, DXT3 = 0x33545844, DXT4 = 0x34545844, DXT5 = 0x35545844;
  return {X8,   X8,   A8,   A8,   A8,  A8,                     // follow the 32-bit entries 7, 9, 11
          R565, X8,   A4,   A8,   A1,  A8,                     // 6-11
          DXT1, DXT2, DXT3, DXT4, DXT5, A8, A8,                // 12-18
          0,    0,    0,    0,    0,                           // 19-23 never set
          A16,  A16F, A32F, A8,   G16, R16F, R32F, A8, G16, G16F, G32F,  // 24-34
          R565, X8,   A8,                                      // 35-37
          A16,  A16F, A32F, L8,   L16, R16F, R32F, A8L8, G16, G16F, G32F,  // 38-48
          X8,   A8};                                           // 49, 50: the 32-bit mask entries
}

TEST_F(D3D9StartTest, TheFormatTableTakesTheFirstFormatTheAdapterOffers) {
  Start(2);
  EXPECT_EQ(Graphics_Screen_GetColorBits(), 32);  // the desktop's depth
  const std::vector<int> table(g_D3D9TextureFormatTable, g_D3D9TextureFormatTable + kD3D9TextureFormatCount);
  EXPECT_EQ(table, ExpectedTableOf32BitScreen());
  EXPECT_EQ(g_D3D9DeviceInfo.backBufferFormat, 22);
  EXPECT_EQ(std::vector<int>({g_D3D9DeviceInfo.depthFormat16, g_D3D9DeviceInfo.depthFormat24,
                              g_D3D9DeviceInfo.depthFormat32}),
            (std::vector<int>{80, 77, 71}));
}

struct D3D9FallbackCase {
  const char* name;
  std::vector<int> takenAway;
  // Entry (-16, -24, -32: the Z formats of that depth) and the format it must hold.
  std::vector<std::pair<int, int>> formats;
  std::vector<std::string> logged;
};

void PrintTo(const D3D9FallbackCase& c, std::ostream* os) { *os << c.name; }

const D3D9FallbackCase kD3D9FallbackCases[] = {
    {"without X8R8G8B8 the 32-bit colour is the 16-bit one",
     {22},
     {{6, 23}, {7, 23}, {0, 23}, {36, 23}},
     {"32bit カラーフォーマットは D3DFMT_R5G6B5 です\n",
      "描画用 32bit カラーフォーマットは D3DFMT_R5G6B5 です\n"}},
    {"without A4R4G4B4 the alpha 16-bit takes A8R8G8B8",
     {26},
     {{8, 21}, {37, 21}},
     {"アルファ付き 16bit カラーフォーマットは D3DFMT_A8R8G8B8 です\n"}},
    {"without block formats the DXT entries copy the alpha formats",
     {0x31545844, 0x32545844, 0x33545844, 0x34545844, 0x35545844},
     {{12, 25}, {13, 21}, {16, 21}},
     {"ＤＸＴ１テクスチャフォーマットは使えません\n", "ＤＸＴ２テクスチャフォーマットは使えません\n",
      "ＤＸＴ５テクスチャフォーマットは使えません\n"}},
    {"without 24-bit Z the 24-bit row takes D32",
     {77},
     {{-16, 80}, {-24, 71}, {-32, 71}},
     {"24bit Zバッファフォーマットは D3DFMT_D32 です\n"}},
    {"without 24- or 32-bit Z both take D16",
     {77, 71},
     {{-24, 80}, {-32, 80}},
     {"24bit Zバッファフォーマットは D3DFMT_D16 です\n", "32bit Zバッファフォーマットは D3DFMT_D16 です\n"}},
    {"the channel rows fall back in order and may stay empty",
     {36, 111, 50},
     {{24, 0}, {38, 0}, {29, 112}, {43, 112}, {41, 51}},
     {"使用できるABGR整数16ビット型カラーフォーマットがありませんでした\n",
      "１チャンネル浮動小数点 16 ビット型カラーフォーマットは D3DFMT_G16R16F です\n",
      "使用できる描画用ABGR整数16ビット型カラーフォーマットがありませんでした\n",
      "描画用１チャンネル整数 8 ビット型カラーフォーマットは D3DFMT_A8L8 です\n"}},
};

class D3D9FormatFallbackTest : public D3D9StartTest,
                               public ::testing::WithParamInterface<D3D9FallbackCase> {};

TEST_P(D3D9FormatFallbackTest, TakesTheRowsNextCandidate) {
  const D3D9FallbackCase& c = GetParam();
  for (const int format : c.takenAway) d3d9::TakeAwayFormat(format);
  Start(2);
  for (const auto& [entry, format] : c.formats) {
    const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
    const int held = entry == -16   ? info.depthFormat16
                     : entry == -24 ? info.depthFormat24
                     : entry == -32 ? info.depthFormat32
                                    : g_D3D9TextureFormatTable[entry];
    EXPECT_EQ(held, format) << "entry " << entry;
  }
  ExpectLinesInOrder(c.logged);
}

INSTANTIATE_TEST_SUITE_P(Formats, D3D9FormatFallbackTest, ::testing::ValuesIn(kD3D9FallbackCases),
                         CaseName<D3D9FallbackCase>);

TEST_F(D3D9StartTest, WithoutARequiredFormatTheStartFailsAndLeavesNothing) {
  // No candidate of the 16-bit colour with alpha at all.
  for (const int format : {25, 21, 26}) d3d9::TakeAwayFormat(format);
  ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  EXPECT_EQ(CountInLog("使用できるアルファ付き 16bit カラーフォーマットが見つかりませんでした\n"), 1);
  EXPECT_EQ(g_D3D9Device, nullptr);
  EXPECT_EQ(g_D3D9Object, nullptr);
  EXPECT_EQ(g_D3D9DeviceInfo.depthSurface, nullptr);
}

// ---- Colour layouts of the formats ------------------------------------------------

struct LayoutCase {
  int format;
  int bytesPerPixel;
  // Mask formats: red, green, blue, alpha.
  std::uint32_t masks[4];
  // Channel formats: channels, bits each, float.
  int channels, bits, isFloat;
};

TEST(D3D9ColorDataTest, DescribesEachFormatsPixelsAndNothingElse) {
  // Written from the formats' definitions: D3DFMT_ names spell the channels
  // from the most significant bit down.
  const LayoutCase cases[] = {
      {20, 3, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 0, 0},
      {21, 4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, 0, 0},
      {22, 4, {0xFF0000, 0xFF00, 0xFF, 0}, 0, 0, 0},
      {23, 2, {0x1Fu << 11, 0x3Fu << 5, 0x1F, 0}, 0, 0, 0},
      {24, 2, {0x1Fu << 10, 0x1Fu << 5, 0x1F, 0}, 0, 0, 0},
      {25, 2, {0x1Fu << 10, 0x1Fu << 5, 0x1F, 1u << 15}, 0, 0, 0},
      {26, 2, {0xFu << 8, 0xFu << 4, 0xF, 0xFu << 12}, 0, 0, 0},
      {27, 1, {0x7u << 5, 0x7u << 2, 0x3, 0}, 0, 0, 0},
      {29, 2, {0x7u << 5, 0x7u << 2, 0x3, 0xFFu << 8}, 0, 0, 0},
      {30, 2, {0xFu << 8, 0xFu << 4, 0xF, 0}, 0, 0, 0},
      {31, 4, {0x3FF, 0x3FFu << 10, 0x3FFu << 20, 0x3u << 30}, 0, 0, 0},
      {32, 4, {0xFF, 0xFFu << 8, 0xFFu << 16, 0xFFu << 24}, 0, 0, 0},
      {33, 4, {0xFF, 0xFFu << 8, 0xFFu << 16, 0}, 0, 0, 0},
      {35, 4, {0x3FFu << 20, 0x3FFu << 10, 0x3FF, 0x3u << 30}, 0, 0, 0},
      {34, 4, {}, 2, 16, 0},
      {36, 8, {}, 4, 16, 0},
      {50, 1, {}, 1, 8, 0},
      {51, 2, {}, 2, 8, 0},
      {60, 2, {}, 2, 8, 0},
      {81, 2, {}, 1, 16, 0},
      {111, 2, {}, 1, 16, 1},
      {112, 4, {}, 2, 16, 1},
      {113, 8, {}, 4, 16, 1},
      {114, 4, {}, 1, 32, 1},
      {115, 8, {}, 2, 32, 1},
      {116, 16, {}, 4, 32, 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.format);
    const ColorFormat* layout = Graphics_D3D9_GetColorDataFromD3DFormat(c.format);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(layout->channelCount, c.channels);
    if (c.channels != 0) {
      EXPECT_EQ(layout->bitsPerChannel, c.bits);
      EXPECT_EQ(layout->isFloat, c.isFloat);
    } else {
      EXPECT_EQ(layout->colorBits, c.bytesPerPixel * 8);
      EXPECT_EQ((std::vector<std::uint32_t>{layout->redMask, layout->greenMask, layout->blueMask, layout->alphaMask}),
                std::vector<std::uint32_t>(c.masks, c.masks + 4));
    }
  }
  // One description serves both two-channel 8-bit formats.
  EXPECT_EQ(Graphics_D3D9_GetColorDataFromD3DFormat(51), Graphics_D3D9_GetColorDataFromD3DFormat(60));
  for (const int none : {28, 0x31545844, 80, 77, 0})
    EXPECT_EQ(Graphics_D3D9_GetColorDataFromD3DFormat(none), nullptr) << none;
}

}  // namespace
}  // namespace graphics_test
