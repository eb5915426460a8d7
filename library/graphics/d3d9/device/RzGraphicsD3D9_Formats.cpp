// The formats the Direct3D 9 back end draws with: for every use the first
// candidate the adapter takes, logged with its name, and the caps-derived
// flags the front end reads.

#include <initializer_list>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/win32/windows/monitors.h"

namespace RuZiv {

// Picks, once a Direct3D 9 device exists, the pixel format for each use the back end has, and
// keeps the results in two globals. Graphics_D3D9_SetupFormats drives it: it takes the back
// buffer, copies the caps, stores the back buffer's format and then tries candidate lists against
// the adapter. That order matters, because Passes and PassesDepth ask about a format relative to
// backBufferFormat. Required texture rows come before optional ones, and several table entries are
// copied from, or fall back to, entries chosen earlier. An entry of 0 means no format was found
// for that use.
D3D9DeviceInfo g_D3D9DeviceInfo = {};
// Holds D3DFMT values and is cleared and refilled by each setup, so an entry read before a device
// re-creation may no longer be right after it.
int g_D3D9TextureFormatTable[kD3D9TextureFormatCount] = {};

namespace {

using namespace d3d9;

// Written as a plain number; 20 is the value Direct3D 9 gives D3DFMT_R8G8B8. Here it serves the
// name lookup and is no candidate in any row.
constexpr int kR8G8B8 = 20;
constexpr int kX1R5G5B5 = D3DFMT_X1R5G5B5;

// Pairs a format with its log text. The vertex texture list further down uses the same type with
// names that lack the D3DFMT_ prefix.
struct FormatName {
  int format;
  const char16_t* name;
};

// A format added to a candidate list needs an entry here too, since the chosen line is printed
// with the name found in this table.
constexpr FormatName kFormatNames[] = {
    {kR8G8B8, u"D3DFMT_R8G8B8"},           {D3DFMT_A8R8G8B8, u"D3DFMT_A8R8G8B8"},
    {D3DFMT_X8R8G8B8, u"D3DFMT_X8R8G8B8"}, {D3DFMT_R5G6B5, u"D3DFMT_R5G6B5"},
    {kX1R5G5B5, u"D3DFMT_X1R5G5B5"},       {D3DFMT_A1R5G5B5, u"D3DFMT_A1R5G5B5"},
    {D3DFMT_A4R4G4B4, u"D3DFMT_A4R4G4B4"}, {D3DFMT_G16R16, u"D3DFMT_G16R16"},
    {D3DFMT_A16B16G16R16, u"D3DFMT_A16B16G16R16"}, {D3DFMT_L8, u"D3DFMT_L8"},
    {D3DFMT_A8L8, u"D3DFMT_A8L8"},         {D3DFMT_L16, u"D3DFMT_L16"},
    {D3DFMT_R16F, u"D3DFMT_R16F"},         {D3DFMT_G16R16F, u"D3DFMT_G16R16F"},
    {D3DFMT_A16B16G16R16F, u"D3DFMT_A16B16G16R16F"}, {D3DFMT_R32F, u"D3DFMT_R32F"},
    {D3DFMT_G32R32F, u"D3DFMT_G32R32F"},   {D3DFMT_A32B32G32R32F, u"D3DFMT_A32B32G32R32F"},
    {D3DFMT_D16, u"D3DFMT_D16"},           {D3DFMT_D24X8, u"D3DFMT_D24X8"},
    {D3DFMT_D32, u"D3DFMT_D32"},           {D3DFMT_DXT1, u"D3DFMT_DXT1"},
    {D3DFMT_DXT2, u"D3DFMT_DXT2"},         {D3DFMT_DXT3, u"D3DFMT_DXT3"},
    {D3DFMT_DXT4, u"D3DFMT_DXT4"},         {D3DFMT_DXT5, u"D3DFMT_DXT5"},
};

// The device is made on the first adapter.
win32::UINT Adapter() { return 0; }

// Asks whether the adapter can make a texture of this format while the screen is in the back
// buffer's format. The answer depends on backBufferFormat, so LogBackBufferFormat must have run
// first.
bool Passes(int format, win32::DWORD usage) {
  return win32::SUCCEEDED(GraphicsApi_IDirect3D9_CheckDeviceFormat(
      Adapter(), D3DDEVTYPE_HAL, g_D3D9DeviceInfo.backBufferFormat, usage, D3DRTYPE_TEXTURE, format));
}

// The screen format is passed twice, as the adapter's format and as the render target's, so the
// depth format is tested for drawing onto the back buffer itself.
bool PassesDepth(int format) {
  const int screen = g_D3D9DeviceInfo.backBufferFormat;
  return Graphics_D3D9_CheckDepthFormat(static_cast<int>(Adapter()), D3DDEVTYPE_HAL, format, screen, screen) == 0;
}

// One use of the table: its candidates in order, the line that names the
// choice and the one logged when none passes (null: the row's fallback is
// another entry, or it needs none).
struct Row {
  // Index into g_D3D9TextureFormatTable that the choice is written to.
  int entry;
  win32::DWORD usage;
  // The list refers to an array that lives as long as the Row it was written into. This holds for
  // the constant tables and for the local rows in the setup, but a copy of a local Row must not
  // outlive the original.
  std::initializer_list<int> candidates;
  // Needs exactly one %s, which receives the format's name.
  const char16_t* chosenLine;
  const char16_t* missingLine;
  // When true, a row without a passing candidate makes the whole setup fail with -1.
  bool required;
};

// Usage 0 asks for plain sampling; kRenderTarget asks the same question for a texture that can
// also be drawn to.
constexpr win32::DWORD kTexture = 0;
constexpr win32::DWORD kRenderTarget = D3DUSAGE_RENDERTARGET;

// Entry 6 must stay ahead of entry 7, which falls back to it. Candidates are in order of
// preference: if the adapter refuses A4R4G4B4, entry 8 becomes A8R8G8B8, and the setup fails there
// only if both are refused.
const Row kRequiredRows[] = {
    {6, kTexture, {D3DFMT_R5G6B5, kX1R5G5B5}, u"16bit カラーフォーマットは %s です",
     u"使用できる 16bit カラーフォーマットが見つかりませんでした\n", true},
    {7, kTexture, {D3DFMT_X8R8G8B8}, u"32bit カラーフォーマットは %s です", nullptr, false},
    {8, kTexture, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8}, u"アルファ付き 16bit カラーフォーマットは %s です",
     u"使用できるアルファ付き 16bit カラーフォーマットが見つかりませんでした\n", true},
    {9, kTexture, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}, u"アルファ付き 32bit カラーフォーマットは %s です",
     u"使用できるアルファ付き 32bit カラーフォーマットが見つかりませんでした\n", true},
    {10, kTexture, {D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4},
     u"アルファテスト用 16bit カラーフォーマットは %s です",
     u"使用できるアルファテスト用 16bit カラーフォーマットが見つかりませんでした\n", true},
    {11, kTexture, {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4},
     u"アルファテスト用 32bit カラーフォーマットは %s です",
     u"使用できるアルファテスト用 32bit カラーフォーマットが見つかりませんでした\n", true},
};

// Sampled formats by channel count and depth. Later candidates may carry more channels than asked
// for: entry 29 wants one 16-bit float channel and goes from R16F through G16R16F to the
// four-channel formats. None is required, so a miss leaves 0 and a log line.
const Row kChannelRows[] = {
    {24, kTexture, {D3DFMT_A16B16G16R16}, u"ABGR 整数 16 ビット型カラーフォーマットは %s です",
     u"使用できるABGR整数16ビット型カラーフォーマットがありませんでした\n", false},
    {25, kTexture, {D3DFMT_A16B16G16R16F}, u"ABGR 浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できるABGR浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {26, kTexture, {D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"ABGR 浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できるABGR浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
    {27, kTexture, {D3DFMT_A8R8G8B8}, u"１チャンネル整数 8 ビット型カラーフォーマットは %s です",
     u"使用できる１チャンネル整数8ビット型カラーフォーマットがありませんでした\n", false},
    {28, kTexture, {D3DFMT_G16R16, D3DFMT_A16B16G16R16}, u"１チャンネル整数 16 ビット型カラーフォーマットは %s です",
     u"使用できる１チャンネル整数16ビット型カラーフォーマットがありませんでした\n", false},
    {29, kTexture, {D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F},
     u"１チャンネル浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できる１チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {30, kTexture, {D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"１チャンネル浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できる１チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
    {31, kTexture, {D3DFMT_A8R8G8B8}, u"２チャンネル整数 8 ビット型カラーフォーマットは %s です",
     u"使用できる２チャンネル整数8ビット型カラーフォーマットがありませんでした\n", false},
    {32, kTexture, {D3DFMT_G16R16, D3DFMT_A16B16G16R16}, u"２チャンネル整数 16 ビット型カラーフォーマットは %s です",
     u"使用できる２チャンネル整数16ビット型カラーフォーマットがありませんでした\n", false},
    {33, kTexture, {D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F},
     u"２チャンネル浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できる２チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {34, kTexture, {D3DFMT_G32R32F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"２チャンネル浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できる２チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
};

// Entries 38 to 48 are the drawable counterparts of 24 to 34, each 14 higher: 27 is the sampled
// one-channel 8-bit format and 41 the drawable one. The candidate lists are not always the same,
// as 41 tries L8 and A8L8 before A8R8G8B8 while 27 tries A8R8G8B8 alone.
const Row kDrawableRows[] = {
    {37, kRenderTarget, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}, u"描画用アルファ付き 32bit カラーフォーマットは %s です",
     u"使用できる描画用アルファ付き 32bit カラーフォーマットがありませんでした\n", false},
    {38, kRenderTarget, {D3DFMT_A16B16G16R16}, u"描画用 ABGR 整数 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用ABGR整数16ビット型カラーフォーマットがありませんでした\n", false},
    {39, kRenderTarget, {D3DFMT_A16B16G16R16F}, u"描画用 ABGR 浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用ABGR浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {40, kRenderTarget, {D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"描画用 ABGR 浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できる描画用ABGR浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
    {41, kRenderTarget, {D3DFMT_L8, D3DFMT_A8L8, D3DFMT_A8R8G8B8},
     u"描画用１チャンネル整数 8 ビット型カラーフォーマットは %s です",
     u"使用できる描画用１チャンネル整数8ビット型カラーフォーマットがありませんでした\n", false},
    {42, kRenderTarget, {D3DFMT_L16, D3DFMT_G16R16, D3DFMT_A16B16G16R16},
     u"描画用１チャンネル整数 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用１チャンネル整数16ビット型カラーフォーマットがありませんでした\n", false},
    {43, kRenderTarget, {D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F},
     u"描画用１チャンネル浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用１チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {44, kRenderTarget, {D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"描画用１チャンネル浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できる描画用１チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
    {45, kRenderTarget, {D3DFMT_A8L8, D3DFMT_A8R8G8B8}, u"描画用２チャンネル整数 8 ビット型カラーフォーマットは %s です",
     u"使用できる描画用２チャンネル整数8ビット型カラーフォーマットがありませんでした\n", false},
    {46, kRenderTarget, {D3DFMT_G16R16, D3DFMT_A16B16G16R16},
     u"描画用２チャンネル整数 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用２チャンネル整数16ビット型カラーフォーマットがありませんでした\n", false},
    {47, kRenderTarget, {D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F},
     u"描画用２チャンネル浮動小数点 16 ビット型カラーフォーマットは %s です",
     u"使用できる描画用２チャンネル浮動小数点16ビット型カラーフォーマットがありませんでした\n", false},
    {48, kRenderTarget, {D3DFMT_G32R32F, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16F},
     u"描画用２チャンネル浮動小数点 32 ビット型カラーフォーマットは %s です",
     u"使用できる描画用２チャンネル浮動小数点32ビット型カラーフォーマットがありませんでした\n", false},
};

// The first passing candidate into the row's entry (0 when none passes,
// unless `fallback` is given). -1 for a required row without one.
int ChooseRow(const Row& row, int fallback = 0, bool r5g5b5Named = false) {
  // The first success ends the search, so the order inside a row decides the result and later
  // candidates are not even asked about.
  for (const int candidate : row.candidates) {
    if (!Passes(candidate, row.usage)) continue;
    g_D3D9TextureFormatTable[row.entry] = candidate;
    // The two rows for entries 35 and 36 log X1R5G5B5 as D3DFMT_R5G5B5. Only the text differs; the
    // stored value is the same.
    const char16_t* name = r5g5b5Named && candidate == kX1R5G5B5 ? u"D3DFMT_R5G5B5" : Graphics_D3D9_FormatName(candidate);
    Log_Printf(row.chosenLine, name);
    return 0;
  }
  // Stored even when it is 0, which marks the use as unavailable.
  g_D3D9TextureFormatTable[row.entry] = fallback;
  // A fallback counts as a choice: it is logged like one, and neither the missing line nor -1
  // follows.
  if (fallback != 0) {
    Log_Printf(row.chosenLine, Graphics_D3D9_FormatName(fallback));
    return 0;
  }
  if (row.missingLine != nullptr) Log_Add(row.missingLine);
  // An optional row returns 0 even when nothing was found, so its caller has to look at the table
  // entry to tell.
  return row.required ? -1 : 0;
}

// Relies on backBufferFormat, through PassesDepth, and so runs after LogBackBufferFormat.
void ChooseDepthFormats() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  // Taken without asking the adapter, unlike the two deeper formats.
  info.depthFormat16 = D3DFMT_D16;
  // Prefers more depth to less when D24X8 is refused: an adapter that takes D32 but not D24X8 gets
  // D32 here, and D16 is the last resort, used without a test.
  info.depthFormat24 = PassesDepth(D3DFMT_D24X8) ? D3DFMT_D24X8 : PassesDepth(D3DFMT_D32) ? D3DFMT_D32 : D3DFMT_D16;
  // Deepest first. An adapter that takes D24X8 but not D32 ends with D24X8 for both the 24-bit and
  // the 32-bit entry.
  for (const int candidate : {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16}) {
    if (PassesDepth(candidate)) {
      info.depthFormat32 = candidate;
      break;
    }
  }
  Log_Printf(u"16bit Zバッファフォーマットは %s です", Graphics_D3D9_FormatName(info.depthFormat16));
  Log_Printf(u"24bit Zバッファフォーマットは %s です", Graphics_D3D9_FormatName(info.depthFormat24));
  Log_Printf(u"32bit Zバッファフォーマットは %s です", Graphics_D3D9_FormatName(info.depthFormat32));
}

// Must follow the required rows, because a refused block format is replaced by an uncompressed one
// chosen there.
void ChooseBlockFormats() {
  int* table = g_D3D9TextureFormatTable;
  const char16_t* const labels[] = {u"ＤＸＴ１", u"ＤＸＴ２", u"ＤＸＴ３", u"ＤＸＴ４", u"ＤＸＴ５"};
  const int formats[] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
  for (int i = 0; i < 5; ++i) {
    const bool passes = Passes(formats[i], kTexture);
    // DXT1 (i is 0, entry 12) falls back to the alpha-test format of entry 10, as its alpha is at
    // most one bit. DXT2 to DXT5 (entries 13 to 16) carry fuller alpha and fall back to entry 9.
    table[12 + i] = passes ? formats[i] : table[i == 0 ? 10 : 9];
    if (passes)
      Log_Printf(u"%sテクスチャフォーマットは%s です", labels[i], Graphics_D3D9_FormatName(formats[i]));
    else
      Log_Printf(u"%sテクスチャフォーマットは使えません", labels[i]);
  }
  // These two have no candidates of their own and always share the 32-bit alpha format.
  table[17] = table[18] = table[9];
}

// Fills three places from one read of the caps: the device info of this back end, the front end's
// caps, and the limits by which graphs are tiled.
void CopyCaps() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  GraphicsApi_IDirect3DDevice9_GetDeviceCaps(&info.caps);
  D3DCAPS9& caps = info.caps;
  // A driver that reports no limit would otherwise give a maximum side of 0 to the tiling; 256
  // stands in for it.
  if (caps.MaxTextureWidth == 0) caps.MaxTextureWidth = 256;
  if (caps.MaxTextureHeight == 0) caps.MaxTextureHeight = 256;
  info.textureBlendStages = caps.MaxTextureBlendStages;
  info.temporaryRegisterSupported = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP) != 0 ? 1 : 0;
  info.blendOperationSupported = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0 ? 1 : 0;
  // The low word holds major and minor version, a byte each, below a marker in the high word:
  // 0xFFFE0300 for vertex shader 3.0 becomes 0x300.
  const win32::DWORD vs = caps.VertexShaderVersion & 0xFFFF;
  const win32::DWORD ps = caps.PixelShaderVersion & 0xFFFF;
  info.vertexShader20 = vs >= 0x200 ? 1 : 0;
  info.pixelShader20 = ps >= 0x200 ? 1 : 0;
  // Direct3D 9 wants 3.0 vertex and pixel shaders used together, so both flags are set or neither.
  // With vertex 3.0 and pixel 2.0, both 2.0 flags are 1 and both 3.0 flags are 0.
  const bool both30 = vs >= 0x300 && ps >= 0x300;
  info.vertexShader30 = both30 ? 1 : 0;
  info.pixelShader30 = both30 ? 1 : 0;

  GraphicsDeviceCaps& front = g_GraphicsDeviceCaps;
  // Compared while still unsigned, then clamped to 1 to 8: a reported 16 gives 8, and the next
  // line turns 0 into 1.
  g_GraphicsState.drawTargetCount = caps.NumSimultaneousRTs > 8 ? 8 : static_cast<int>(caps.NumSimultaneousRTs);
  if (g_GraphicsState.drawTargetCount < 1) g_GraphicsState.drawTargetCount = 1;
  g_GraphicsState.blendOperationsSupported = info.blendOperationSupported;
  front.separateAlphaBlend = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_SEPARATEALPHABLEND) != 0 ? 1 : 0;
  front.powerOfTwoRequired = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 ? 1 : 0;
  front.squareTexturesOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 ? 1 : 0;
  front.maxTextureWidth = static_cast<int>(caps.MaxTextureWidth);
  front.maxTextureHeight = static_cast<int>(caps.MaxTextureHeight);
  // The smaller limit counts, since a square of this side fits both ways: 8192 by 4096 gives 4096.
  front.maxTextureSide = front.maxTextureWidth < front.maxTextureHeight ? front.maxTextureWidth : front.maxTextureHeight;
  // The graph tiling cuts images by these, so that a graph is one texture
  // wherever this device takes it as one.
  GraphTextureCaps& tiling = g_GraphicsState.textureCaps;
  tiling.maxTextureSize = front.maxTextureSide;
  // The inverse of the power-of-two cap. A device that sets both that cap and the conditional one
  // gets anySize 0 with nonPowerOfTwoConditional 1.
  tiling.anySize = front.powerOfTwoRequired != 0 ? 0 : 1;
  tiling.nonPowerOfTwoConditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0 ? 1 : 0;
  tiling.squareOnly = front.squareTexturesOnly;
  front.maxPrimitiveCount = static_cast<int>(caps.MaxPrimitiveCount);
  front.maxVertexIndex = static_cast<int>(caps.MaxVertexIndex);
}

// Full screen: the desktop rectangle of the display the adapter shows on.
void StoreMonitorRect() {
  // In a window the stored rectangle is left as it was.
  if (Window_IsWindowed() != 0) return;
  win32::MONITORINFO monitor{};
  // GetMonitorInfo fails unless the structure's size is filled in beforehand.
  monitor.cbSize = sizeof monitor;
  if (win32::GetMonitorInfoA(GraphicsApi_IDirect3D9_GetAdapterMonitor(Adapter()), &monitor) != 0)
    g_GraphicsDeviceCaps.fullScreenDisplayRect = monitor.rcMonitor;
}

void LogAdapter() {
  D3DADAPTER_IDENTIFIER9 identifier{};
  GraphicsApi_IDirect3D9_GetAdapterIdentifier(0, 0, &identifier);
  Log_Printf(u"Driver:%S  Description:%S", identifier.Driver, identifier.Description);
  char16_t* name = g_GraphicsDeviceCaps.adapterName;
  const int capacity = static_cast<int>(sizeof g_GraphicsDeviceCaps.adapterName / sizeof name[0]);
  int i = 0;
  // Stops one short of the array to leave room for the terminator, so a long description is cut.
  // Going through unsigned char keeps bytes above 127 from being sign-extended: 0x83 becomes
  // 0x0083, not 0xFF83.
  for (; i < capacity - 1 && identifier.Description[i] != 0; ++i)
    name[i] = static_cast<char16_t>(static_cast<unsigned char>(identifier.Description[i]));
  name[i] = 0;
}

// Besides logging, stores the format that every later format check is made against. It is read
// from the surface itself, so it is what the device really has.
void LogBackBufferFormat() {
  D3DSURFACE_DESC desc{};
  GraphicsApi_IDirect3DSurface9_GetDesc(g_D3D9BackBuffer, &desc);
  const int format = desc.Format;
  g_D3D9DeviceInfo.backBufferFormat = format;
  // Any other format is logged by number, and the setup carries on with it.
  if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == kX1R5G5B5)
    Log_Printf(u"画面のフォーマットは %s です", Graphics_D3D9_FormatName(format));
  else
    Log_Printf(u"バックバッファが対応していないフォーマット %d です", format);
}

// Purely informative: the answers go to the log and are not stored.
void LogVertexTextureFetch() {
  const FormatName formats[] = {{D3DFMT_A8R8G8B8, u"A8R8G8B8"}, {D3DFMT_X8R8G8B8, u"X8R8G8B8"},
                                {D3DFMT_R5G6B5, u"R5G6B5"}, {D3DFMT_A1R5G5B5, u"A1R5G5B5"},
                                {kX1R5G5B5, u"X1R5G5B5"}};
  for (const FormatName& f : formats) {
    if (Passes(f.format, D3DUSAGE_QUERY_VERTEXTEXTURE))
      Log_Printf(u"%s カラーフォーマットは頂点テクスチャフェッチに使用できます", f.name);
    else
      Log_Printf(u"%s カラーフォーマットは頂点テクスチャフェッチに使用できません", f.name);
  }
}

void LogLimits() {
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  const D3DCAPS9& caps = info.caps;
  Log_Printf(u"一度に描画できるプリミティブの最大数:%d", static_cast<int>(caps.MaxPrimitiveCount));
  Log_Printf(u"対応している最大頂点インデックス:%d", static_cast<int>(caps.MaxVertexIndex));
  Log_Printf(u"同時にレンダリングできるバッファの数:%d", static_cast<int>(caps.NumSimultaneousRTs));
  Log_Printf(u"最大テクスチャサイズ　幅:%d 高さ:%d", static_cast<int>(caps.MaxTextureWidth),
             static_cast<int>(caps.MaxTextureHeight));
  Log_Printf(u"テクスチャステージテンポラリレジスタ：%s", info.temporaryRegisterSupported != 0 ? u"使用可" : u"使用不可");
  Log_Printf(u"減算合成のハードウェア対応：%s", info.blendOperationSupported != 0 ? u"ネイティブ" : u"エミュレート");
  const unsigned vs = caps.VertexShaderVersion & 0xFFFF;
  // With mixed processing the caps' version is logged as the hardware's. Otherwise it is logged as
  // the emulated one, and the hardware line uses the version noted when the device was made.
  if (info.mixedVertexProcessing != 0) {
    Log_Printf(u"ハードウェア頂点シェーダーバージョンコード：%x", vs);
    Log_Printf(u"エミュレーション頂点シェーダーバージョンコード：エミュレーション無し");
  } else {
    Log_Printf(u"ハードウェア頂点シェーダーバージョンコード：%x",
               static_cast<unsigned>(info.vertexShaderVersionAtCreation & 0xFFFF));
    Log_Printf(u"エミュレーション頂点シェーダーバージョンコード：%x", vs);
  }
  Log_Printf(u"ピクセルシェーダーバージョンコード：%x", static_cast<unsigned>(caps.PixelShaderVersion & 0xFFFF));
}

}  // namespace

// The result points at a string literal, so it stays valid and is not freed.
const char16_t* Graphics_D3D9_FormatName(int format) {
  for (const FormatName& f : kFormatNames)
    if (f.format == format) return f.name;
  return nullptr;
}

int Graphics_D3D9_CheckDepthFormat(int adapter, int deviceType, int depthFormat, int adapterFormat,
                                   int renderTargetFormat) {
  const auto a = static_cast<win32::UINT>(adapter);
  if (win32::FAILED(GraphicsApi_IDirect3D9_CheckDeviceFormat(a, deviceType, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                             D3DRTYPE_SURFACE, depthFormat)))
    return -1;
  // The first check says the format can be a depth buffer in this display mode; this one says it
  // can be paired with the render target. Both must hold.
  if (win32::FAILED(
          GraphicsApi_IDirect3D9_CheckDepthStencilMatch(a, deviceType, adapterFormat, renderTargetFormat, depthFormat)))
    return -1;
  return 0;
}

int Graphics_D3D9_SetupFormats() {
  GraphicsApi_DirectDraw_MeasureRefreshPeriod();
  // The new device holds nothing the cache last bound.
  D3D9StateCache& cache = g_D3D9StateCache;
  cache.vertexShader = nullptr;
  cache.vertexDeclaration = nullptr;
  cache.pixelShader = nullptr;
  cache.fvf = 0;
  cache.indexBuffer = nullptr;
  cache.vertexBuffer = nullptr;
  cache.vertexStride = 0;
  // GetBackBuffer hands over a reference that this global owns, so the previous one is given back
  // before the pointer is replaced.
  if (g_D3D9BackBuffer != nullptr) GraphicsApi_IUnknown_Release(g_D3D9BackBuffer);
  g_D3D9BackBuffer = nullptr;
  GraphicsApi_IDirect3DDevice9_GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &g_D3D9BackBuffer);
  Log_Add(u"成功\n");
  StoreMonitorRect();
  CopyCaps();
  g_D3D9DrawSettingChanged = 1;
  LogAdapter();
  LogBackBufferFormat();
  ChooseDepthFormats();

  int* table = g_D3D9TextureFormatTable;
  // Entries that no row fills, such as 19 to 23, stay 0, and nothing from an earlier device
  // survives.
  for (int i = 0; i < kD3D9TextureFormatCount; ++i) table[i] = 0;
  for (const Row& row : kRequiredRows) {
    // Without a 32-bit colour texture the 16-bit one serves.
    if (ChooseRow(row, row.entry == 7 ? table[6] : 0) != 0) return -1;
  }
  // Entries 0 to 5 are pairs copied by screen depth: 6, 8 and 10 on a 16-bit screen, and 7, 9 and
  // 11 otherwise. They are copied only after every required row has succeeded.
  const bool screen16 = Graphics_Screen_GetColorBits() == 16;
  const int first = screen16 ? 6 : 7;
  table[0] = table[1] = table[first];
  table[2] = table[3] = table[first + 2];
  table[4] = table[5] = table[first + 4];
  ChooseBlockFormats();
  for (const Row& row : kChannelRows) ChooseRow(row);

  // The drawable 16-bit format of the back buffer's own family first.
  const int family16 = g_D3D9DeviceInfo.backBufferFormat == D3DFMT_R5G6B5 ? D3DFMT_R5G6B5 : kX1R5G5B5;
  const int other16 = family16 == D3DFMT_R5G6B5 ? kX1R5G5B5 : D3DFMT_R5G6B5;
  // Built here rather than in a constant table because its candidate order depends on the back
  // buffer. X8R8G8B8 comes last, so a 16-bit request can end up with a 32-bit target.
  const Row drawable16 = {35, kRenderTarget, {family16, other16, D3DFMT_X8R8G8B8},
                          u"描画用 16bit カラーフォーマットは %s です",
                          u"使用できる描画用 16bit カラーフォーマットがありませんでした\n", false};
  const Row drawable32 = {36, kRenderTarget, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, kX1R5G5B5},
                          u"描画用 32bit カラーフォーマットは %s です",
                          u"使用できる描画用 32bit カラーフォーマットがありませんでした\n", false};
  ChooseRow(drawable16, 0, true);
  ChooseRow(drawable32, 0, true);
  for (const Row& row : kDrawableRows) ChooseRow(row);
  // The mask's colour must be drawable, so it comes from the render-target rows 35 and 36, while
  // its alpha uses the sampled alpha-test formats. This has to follow both ChooseRow calls above.
  table[49] = screen16 ? table[35] : table[36];
  table[50] = screen16 ? table[10] : table[11];

  LogVertexTextureFetch();
  LogLimits();
  Graphics_D3D9_ChooseBackBufferRead();
  return 0;
}

}  // namespace RuZiv
