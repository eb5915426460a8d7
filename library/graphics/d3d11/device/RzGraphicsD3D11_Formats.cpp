// The DXGI format of every pixel format: the first candidate the device
// supports for the use the row needs, else the row's fallback, each choice
// logged with the format's name.

#include <initializer_list>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

std::int32_t g_D3D11TextureFormatTable[kD3D11PixelFormatCount] = {};
std::int32_t g_D3D11ScreenFormat = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
D3D11DepthFormats g_D3D11DepthFormatTable = {};
std::int32_t g_D3D11MaskColorFormat = 0;
std::int32_t g_D3D11MaskAlphaFormat = 0;

namespace {

constexpr win32::UINT kTextureUse = d3d11::D3D11_FORMAT_SUPPORT_TEXTURE2D;
constexpr win32::UINT kDrawableUse = d3d11::D3D11_FORMAT_SUPPORT_TEXTURE2D | d3d11::D3D11_FORMAT_SUPPORT_RENDER_TARGET;
constexpr win32::UINT kDepthUse = d3d11::D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;

struct FormatName {
  std::int32_t format;
  const char16_t* name;
};

constexpr FormatName kFormatNames[] = {
    {2, u"DXGI_FORMAT_R32G32B32A32_FLOAT"}, {10, u"DXGI_FORMAT_R16G16B16A16_FLOAT"},
    {11, u"DXGI_FORMAT_R16G16B16A16_UNORM"}, {16, u"DXGI_FORMAT_R32G32_FLOAT"},
    {28, u"DXGI_FORMAT_R8G8B8A8_UNORM"}, {34, u"DXGI_FORMAT_R16G16_FLOAT"},
    {35, u"DXGI_FORMAT_R16G16_UNORM"}, {39, u"DXGI_FORMAT_R32_TYPELESS"},
    {40, u"DXGI_FORMAT_D32_FLOAT"}, {41, u"DXGI_FORMAT_R32_FLOAT"},
    {44, u"DXGI_FORMAT_R24G8_TYPELESS"}, {45, u"DXGI_FORMAT_D24_UNORM_S8_UINT"},
    {46, u"DXGI_FORMAT_R24_UNORM_X8_TYPELESS"}, {49, u"DXGI_FORMAT_R8G8_UNORM"},
    {54, u"DXGI_FORMAT_R16_FLOAT"}, {55, u"DXGI_FORMAT_D16_UNORM"},
    {56, u"DXGI_FORMAT_R16_UNORM"}, {61, u"DXGI_FORMAT_R8_UNORM"},
    {71, u"DXGI_FORMAT_BC1_UNORM"}, {74, u"DXGI_FORMAT_BC2_UNORM"},
    {77, u"DXGI_FORMAT_BC3_UNORM"}, {85, u"DXGI_FORMAT_B5G6R5_UNORM"},
    {86, u"DXGI_FORMAT_B5G5R5A1_UNORM"}, {87, u"DXGI_FORMAT_B8G8R8A8_UNORM"},
    {88, u"DXGI_FORMAT_B8G8R8X8_UNORM"}, {98, u"DXGI_FORMAT_BC7_UNORM"},
    {99, u"DXGI_FORMAT_BC7_UNORM_SRGB"}, {115, u"DXGI_FORMAT_B4G4R4A4_UNORM"},
};

bool Supports(std::int32_t format, win32::UINT use) {
  win32::UINT support = 0;
  if (win32::FAILED(GraphicsApi_ID3D11Device_CheckFormatSupport(static_cast<dxgi::DXGI_FORMAT>(format), &support)))
    return false;
  return (support & use) == use;
}

// What a row takes when no candidate is usable: a fixed format (0 = none)
// or the format already chosen for another index.
struct Fallback {
  std::int32_t format;
  int copyOf;  // -1: use `format`
};
constexpr Fallback Fixed(std::int32_t format) { return {format, -1}; }
constexpr Fallback CopyOf(int index) { return {0, index}; }

// How a row's choice is logged.
enum class LogKind {
  None,
  Colour,          // "<label>カラーフォーマットは %s です"
  Block,           // "<label>テクスチャフォーマットは%s": " <name> です" or "使えません"
  NeverUsable,     // "<label>テクスチャフォーマットは使えません"
  Channel,         // success "<label>カラーフォーマットは %s です", failure "使用できる<label>...\\n"
  DrawableColour,  // success "描画用<label>...", failure "使用できる<failure label>...\n"
  DrawableChannel, // success "描画用<label>...", failure "使用できる描画用<label>...\n"
};

struct Row {
  int index;
  win32::UINT use;  // 0: the first candidate without a test
  std::initializer_list<std::int32_t> candidates;
  Fallback fallback;
  LogKind log;
  const char16_t* label;
  // The failure text's label where it is worded differently.
  const char16_t* failureLabel;
};

// Kinds of the channel formats, in the order of indices 24-34 and 38-48.
const char16_t* const kChannelKinds[] = {
    u"ABGR 整数 16 ビット型",           u"ABGR 浮動小数点 16 ビット型",    u"ABGR 浮動小数点 32 ビット型",
    u"１チャンネル整数 8 ビット型",     u"１チャンネル整数 16 ビット型",   u"１チャンネル浮動小数点 16 ビット型",
    u"１チャンネル浮動小数点 32 ビット型", u"２チャンネル整数 8 ビット型",   u"２チャンネル整数 16 ビット型",
    u"２チャンネル浮動小数点 16 ビット型", u"２チャンネル浮動小数点 32 ビット型",
};

// Candidates of the channel formats, shared by the texture (24-34) and the
// drawable (38-48) rows.
const std::initializer_list<std::int32_t> kChannelCandidates[] = {
    {11}, {10}, {2, 10}, {61, 49, 28}, {56, 35, 11}, {54, 34, 10, 2}, {41, 16, 2, 10}, {49, 28}, {35, 11},
    {34, 10, 2}, {16, 2, 10},
};

const Row kColourRows[] = {
    {6, kTextureUse, {85, 86}, Fixed(28), LogKind::Colour, u"16bit ", nullptr},
    {7, kTextureUse, {88}, CopyOf(6), LogKind::Colour, u"32bit ", nullptr},
    {8, kTextureUse, {115}, Fixed(28), LogKind::Colour, u"アルファ付き 16bit ", nullptr},
    {9, 0, {28}, Fixed(28), LogKind::Colour, u"アルファ付き 32bit ", nullptr},
    {10, kTextureUse, {86}, Fixed(28), LogKind::Colour, u"アルファテスト用 16bit ", nullptr},
    {11, 0, {28}, Fixed(28), LogKind::Colour, u"アルファテスト用 32bit ", nullptr},
    {12, kTextureUse, {71}, CopyOf(10), LogKind::Block, u"ＤＸＴ１", nullptr},
    {13, kTextureUse, {}, CopyOf(9), LogKind::NeverUsable, u"ＤＸＴ２", nullptr},
    {14, kTextureUse, {74}, CopyOf(9), LogKind::Block, u"ＤＸＴ３", nullptr},
    {15, kTextureUse, {}, CopyOf(9), LogKind::NeverUsable, u"ＤＸＴ４", nullptr},
    {16, kTextureUse, {77}, CopyOf(9), LogKind::Block, u"ＤＸＴ５", nullptr},
    {17, kTextureUse, {98}, CopyOf(9), LogKind::Block, u"BC7_UNORM ", nullptr},
    {18, kTextureUse, {99}, CopyOf(9), LogKind::Block, u"BC7_UNORM_SRGB ", nullptr},
    {35, kDrawableUse, {85, 88, 28}, Fixed(0), LogKind::DrawableColour, u" 16bit ", u" 16bit 描画可能"},
    {36, kDrawableUse, {88, 28}, Fixed(0), LogKind::DrawableColour, u" 32bit ", u" 32bit 描画可能"},
    {37, kDrawableUse, {28}, Fixed(0), LogKind::DrawableColour, u"アルファ付き 32bit ", u"アルファ付き 32bit 描画可能"},
};

// The kind with the blank that goes before "ABGR" in the drawable texts.
std::u16string DrawableKind(int channelRow) {
  const std::u16string kind = kChannelKinds[channelRow];
  return kind.rfind(u"ABGR", 0) == 0 ? u" " + kind : kind;
}

std::int32_t Choose(win32::UINT use, std::initializer_list<std::int32_t> candidates, const Fallback& fallback,
                    bool* found) {
  for (const std::int32_t candidate : candidates) {
    if (use == 0 || Supports(candidate, use)) {
      *found = true;
      return candidate;
    }
  }
  *found = false;
  return fallback.copyOf >= 0 ? g_D3D11TextureFormatTable[fallback.copyOf] : fallback.format;
}

void LogColourRow(const Row& row, std::int32_t chosen, bool found) {
  const char16_t* name = Graphics_D3D11_DXGIFormatName(chosen);
  switch (row.log) {
    case LogKind::Colour:
      Log_Printf(u"%sカラーフォーマットは %s です", row.label, name);
      break;
    case LogKind::Block:
      if (found) {
        Log_Printf(u"%sテクスチャフォーマットは %s です", row.label, name);
      } else {
        Log_Printf(u"%sテクスチャフォーマットは使えません", row.label);
      }
      break;
    case LogKind::NeverUsable:
      Log_Printf(u"%sテクスチャフォーマットは使えません", row.label);
      break;
    case LogKind::DrawableColour:
      if (found) {
        Log_Printf(u"描画用%sカラーフォーマットは %s です", row.label, name);
      } else {
        Log_Add((u"使用できる" + std::u16string(row.failureLabel) + u"カラーフォーマットが見つかりませんでした\n").c_str());
      }
      break;
    default:
      break;
  }
}

void ChooseDepthFormats() {
  D3D11DepthFormats& depth = g_D3D11DepthFormatTable;
  const std::int32_t rows[kD3D11DepthRows][3] = {{55, 56, 55}, {44, 46, 45}, {39, 41, 40}};
  const char16_t* const labels[kD3D11DepthRows] = {u"16bit", u"24bit", u"32bit"};
  for (int row = 0; row < kD3D11DepthRows; ++row) {
    // The 16-bit row needs no test; the others fall back on the row before.
    const bool usable = row == 0 || Supports(rows[row][2], kDepthUse);
    const int from = usable ? -1 : row - 1;
    depth.texture[row] = usable ? rows[row][0] : depth.texture[from];
    depth.view[row] = usable ? rows[row][1] : depth.view[from];
    depth.depthStencilView[row] = usable ? rows[row][2] : depth.depthStencilView[from];
    Log_Printf(u"%s Zバッファフォーマットは %s です", labels[row],
               Graphics_D3D11_DXGIFormatName(depth.depthStencilView[row]));
  }
}

void ChooseChannelRows(int firstIndex, win32::UINT use, bool drawable) {
  for (int row = 0; row < 11; ++row) {
    bool found = false;
    const std::int32_t chosen = Choose(use, kChannelCandidates[row], Fixed(0), &found);
    g_D3D11TextureFormatTable[firstIndex + row] = chosen;
    const std::u16string kind = drawable ? u"描画用" + DrawableKind(row) : std::u16string(kChannelKinds[row]);
    if (found) {
      Log_Printf(u"%sカラーフォーマットは %s です", kind.c_str(), Graphics_D3D11_DXGIFormatName(chosen));
    } else if (drawable) {
      Log_Add((u"使用できる" + kind + u"カラーフォーマットがありませんでした\n").c_str());
    } else {
      // The texture rows' failure text ends in a backslash and an "n",
      // not a line break; only the first kind has a blank before it.
      const std::u16string blank = row == 0 ? u" " : u"";
      Log_Printf(u"使用できる%s%sカラーフォーマットがありませんでした\\n", blank.c_str(), kind.c_str());
    }
  }
}

}  // namespace

const char16_t* Graphics_D3D11_DXGIFormatName(std::int32_t format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) return entry.name;
  }
  return u"DXGI_FORMAT_UNKNOWN";
}

void Graphics_D3D11_ChooseFormats() {
  for (std::int32_t& format : g_D3D11TextureFormatTable) format = 0;
  g_D3D11ScreenFormat = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
  Log_Printf(u"画面のフォーマットは %s です", Graphics_D3D11_DXGIFormatName(g_D3D11ScreenFormat));
  ChooseDepthFormats();
  // The palette kinds are expanded to 32 bits with alpha on upload.
  for (int index = 0; index <= 5; ++index) g_D3D11TextureFormatTable[index] = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
  for (const Row& row : kColourRows) {
    if (row.index == 35) ChooseChannelRows(24, kTextureUse, false);
    bool found = false;
    const std::int32_t chosen = Choose(row.use, row.candidates, row.fallback, &found);
    g_D3D11TextureFormatTable[row.index] = chosen;
    LogColourRow(row, chosen, found);
  }
  ChooseChannelRows(38, kDrawableUse, true);
  g_D3D11MaskColorFormat = g_D3D11TextureFormatTable[Graphics_Screen_GetColorBits() == 32 ? 36 : 35];
  g_D3D11MaskAlphaFormat = 61;  // R8_UNORM, not tested
}

}  // namespace RuZiv
