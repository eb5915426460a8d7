// The Windows part's glyphs: single glyphs rendered with GDI's glyph
// outline service (1-bit, 17- or 65-level bitmaps, supersampled types at
// 4, 8 or 16 times the size), characters beyond U+FFFF and those with a
// variation selector turned into glyph indices first; fonts whose outlines
// fail draw each character with TextOut into an 8-bit DIB instead.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzChar.h"
#include "library/font/cache/RzFontCache.h"
#include "library/font/glyphs/RzFontGlyphPixels.h"
#include "library/font/faces/RzFontWinApi.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {
namespace {

// Each entry is a fixed-point pair of fraction then whole part, so {0, 1} is 1.0 and the outlines
// are not transformed.
constexpr gdi::MAT2 kIdentityMatrix = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
constexpr int kDibPaletteEntries = 256;
// ToUtf16 writes at most 4 units, a surrogate pair for the character and another for the selector,
// plus the terminator.
constexpr int kMaxTextUnits = 16;
constexpr int kMaxShapedGlyphs = 22;
constexpr gdi::DWORD kGcpGlyphShape = 0x10;

// One device context for a whole batch of glyphs.
struct GlyphFetchState {
  // Null means that no batch is open, which is what Font_Win_EndGlyphFetch tests.
  gdi::HDC dc;
  gdi::HGDIOBJ previousFont;
  gdi::HGDIOBJ previousBitmap;
  // Read once per batch. Its tmAscent turns each glyph's origin into a distance from the top of
  // the line.
  gdi::TEXTMETRICW metrics;
};
// Shared by all fonts, so only one batch can be open at a time. Font_Win_BeginGlyphFetch
// overwrites whatever is here.
GlyphFetchState g_GlyphFetchState = {};

// The two fields must agree: the first tells GDI what bitmap to produce, the second tells
// Font_StoreGlyphInCache how to read it.
struct GlyphFormat {
  gdi::UINT outline;
  GlyphBitmapKind kind;
};

// By type: supersampled types draw 1-bit glyphs at 4, 8 or 16 times the
// size; anti-aliased ones take 65 levels for a 32-bit texture, else 17.
GlyphFormat FormatOf(const FontHandleData* font) {
  switch (font->type) {
    case 18:
    case 19:
      return {gdi::GGO_BITMAP, kGlyphBits1x4};
    case 34:
    case 35:
      return {gdi::GGO_BITMAP, kGlyphBits1x8};
    case 50:
    case 51:
      return {gdi::GGO_BITMAP, kGlyphBits1x16};
    default:
      break;
  }
  if ((font->type & kFontTypeAntialiasBit) == 0) return {gdi::GGO_BITMAP, kGlyphBits1};
  // Both conditions are needed. A 32-bit cache outside a texture still takes 17 levels.
  if (font->cacheInTexture != 0 && font->cacheBits == 32) return {gdi::GGO_GRAY8_BITMAP, kGlyphLevels65};
  return {gdi::GGO_GRAY4_BITMAP, kGlyphLevels17};
}

// TextOut draws without anti-aliasing: the anti-aliased types become the
// plain type with the same edge bit.
FontType WithoutAntialiasing(FontType type) {
  switch (type) {
    case 2:
    case 18:
    case 34:
    case 50:
      return 0;
    case 3:
    case 19:
    case 35:
    case 51:
      return 1;
    default:
      return type;
  }
}

// Expects the plain format. With GGO_GLYPH_INDEX added, a 1-bit request would no longer equal
// GGO_BITMAP and would pass for grey.
bool IsGreyFormat(gdi::UINT format) { return format != gdi::GGO_BITMAP; }

// The character, then the selector when there is one, as UTF-16.
int ToUtf16(std::uint32_t code, std::uint32_t variationSelector, char16_t* units) {
  int count = 0;
  for (std::uint32_t c : {code, variationSelector}) {
    // Zero stands for no selector. A character code of 0 is skipped as well and leaves an empty
    // string.
    if (c == 0) continue;
    // U+20BB7 less 0x10000 is 0x10BB7. Its upper bits give 0x42 and its low ten bits 0x3B7, so the
    // units are D842 DFB7.
    if (c >= 0x10000) {
      units[count++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units[count++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units[count++] = static_cast<char16_t>(c);
    }
  }
  units[count] = 0;
  return count;
}

// The glyph index of a character beyond U+FFFF or with a selector. 0, or
// -1 after logging.
int GlyphIndexOf(std::uint32_t code, std::uint32_t variationSelector, gdi::UINT* index) {
  char16_t text[kMaxTextUnits + 1] = {};
  const int units = ToUtf16(code, variationSelector, text);
  // A selector needs shaping, because the base character and the selector together choose one
  // glyph. This holds for base characters below U+10000 too.
  if (variationSelector != 0) {
    if (g_WinApi.ScriptItemize == nullptr || g_WinApi.ScriptShape == nullptr) {
      Log_Add(u"Win32API ScriptShape 又は Win32 ScriptItemize が使用できませんでした\n");
      return -1;
    }
    gdi::SCRIPT_ITEM items[2] = {};
    int itemCount = 0;
    g_WinApi.ScriptItemize(text, units, 2, nullptr, nullptr, items, &itemCount);
    gdi::SCRIPT_CACHE cache = nullptr;
    gdi::WORD glyphs[kMaxShapedGlyphs] = {};
    gdi::WORD clusters[kMaxTextUnits] = {};
    gdi::SCRIPT_VISATTR attributes[kMaxShapedGlyphs] = {};
    int glyphCount = 0;
    const gdi::HRESULT shaped =
        g_WinApi.ScriptShape(g_GlyphFetchState.dc, &cache, text, units, kMaxShapedGlyphs, &items[0].a, glyphs,
                             clusters, attributes, &glyphCount);
    // Freed before the result is looked at, so the failure path releases the cache as well.
    if (g_WinApi.ScriptFreeCache != nullptr) g_WinApi.ScriptFreeCache(&cache);
    if (shaped != 0) {
      Log_Add(u"Win32API ScriptShape による異体字のグリフインデックスの取得に失敗しました\n");
      return -1;
    }
    *index = glyphs[0];
    return 0;
  }
  // One character can be a surrogate pair of two units, hence two glyph slots. Only the first is
  // used.
  char16_t glyphs[2] = {};
  gdi::GCP_RESULTSW results{};
  // GDI requires the structure's size to be filled in before the call.
  results.lStructSize = sizeof(results);
  results.lpGlyphs = glyphs;
  results.nGlyphs = 2;
  // Uses the font selected into the batch's device context, so the index is valid for that font
  // only.
  if (WinApi_GetCharacterPlacement(g_GlyphFetchState.dc, text, units, 0, &results, kGcpGlyphShape) == 0) {
    Log_Add(u"Win32API GetCharacterPlacement が失敗しました\n");
    return -1;
  }
  *index = glyphs[0];
  return 0;
}

// TextOut fonts: the character drawn white on black into the DIB.
int DrawWithTextOut(FontHandleData* font, GlyphSlot* slot, std::uint32_t code,
                    std::uint32_t variationSelector, int upload) {
  const FontWindowsPart& part = *font->windowsPart;
  char16_t text[kMaxTextUnits + 1] = {};
  const int units = ToUtf16(code, variationSelector, text);
  gdi::SIZE extent{};
  WinApi_GetTextExtentPoint32(g_GlyphFetchState.dc, text, units, &extent);
  // The background mode is opaque, so the black text background replaces what the previous
  // character left in the area being read.
  WinApi_TextOut(g_GlyphFetchState.dc, 0, 0, text, units);
  Font_StoreGlyphInCache(font, slot, code, variationSelector, 0, kGlyphBytesOnOff, part.dibBits, extent.cx,
                         extent.cy, part.dibPitch, 0, 0, extent.cx, upload);
  return 0;
}

// The outline buffer holds the bitmap below (rows + 1) blank rows. False
// when it cannot grow.
bool ReserveOutlineBuffer(FontWindowsPart& part, gdi::DWORD bytes) {
  // The buffer belongs to the font and is kept between glyphs. It is replaced only when a glyph
  // needs more than it holds.
  if (part.outlineBuffer != nullptr && static_cast<gdi::DWORD>(part.outlineBufferSize) >= bytes) return true;
  // The new block is obtained before the old one is freed, so a failure leaves the font with a
  // usable buffer. The contents are not carried over, and the caller clears what it uses.
  auto* grown = static_cast<unsigned char*>(Memory_Alloc(bytes, __FILE__, __LINE__));
  if (grown == nullptr) return false;
  if (part.outlineBuffer != nullptr) Memory_Free(part.outlineBuffer);
  part.outlineBuffer = grown;
  part.outlineBufferSize = static_cast<std::int32_t>(bytes);
  return true;
}

}  // namespace

// Must follow Font_Win_CreateGdiFont, which makes the font and decides useTextOut. Fonts drawn
// from outlines get no DIB and leave at once with the three DIB fields empty.
int Font_Win_CreateCacheDib(const FontCreateSettings* /*settings*/, FontHandleData* font, int /*async*/) {
  FontWindowsPart& part = *font->windowsPart;
  part.glyphDib = nullptr;
  part.dibBits = nullptr;
  part.dibPitch = 0;
  if (part.useTextOut == 0) return 0;
  WinApi_EnsureBound();
  gdi::HDC dc = g_WinApi.CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    Log_Add(u"デバイスコンテキストの取得に失敗しました\n");
    return -1;
  }
  gdi::HGDIOBJ previous = g_WinApi.SelectObject(dc, part.gdiFont);
  // The type is changed on the font itself, so whatever reads it later sees the plain type too.
  font->type = WithoutAntialiasing(font->type);
  const int cell = font->metrics.cellSize;
  // BITMAPINFO declares a single colour, so room for the whole palette is added by hand: 40 + 256
  // × 4 = 1,064 bytes.
  const std::size_t infoBytes = sizeof(gdi::BITMAPINFOHEADER) + kDibPaletteEntries * sizeof(gdi::RGBQUAD);
  auto* info = static_cast<gdi::BITMAPINFO*>(Memory_AllocZeroed(infoBytes, __FILE__, __LINE__));
  if (info == nullptr) {
    Log_Add(u"メモリの確保に失敗しました in CFont");
    g_WinApi.SelectObject(dc, previous);
    g_WinApi.DeleteDC(dc);
    return -1;
  }
  info->bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
  info->bmiHeader.biWidth = cell;
  // A negative height makes the rows run from the top down, so dibBits points at the top row of
  // the character.
  info->bmiHeader.biHeight = -cell;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biCompression = gdi::BI_RGB;
  info->bmiHeader.biSizeImage = static_cast<gdi::DWORD>(cell * cell);
  for (int i = 0; i < kDibPaletteEntries; ++i) {
    info->bmiColors[i].rgbBlue = static_cast<gdi::BYTE>(i);
    info->bmiColors[i].rgbRed = static_cast<gdi::BYTE>(i);
  }
  void* bits = nullptr;
  part.glyphDib = g_WinApi.CreateDIBSection(dc, info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
  Memory_Free(info);
  if (part.glyphDib == nullptr) {
    Log_Add(u"フォントキャッシュ用の DIB の作成に失敗しました in CFont");
    // The font must be out of the device context before Font_Win_ReleaseHandle deletes it, as GDI
    // does not delete a selected object. That call releases the GDI font as well, not just the
    // DIB.
    g_WinApi.SelectObject(dc, previous);
    g_WinApi.DeleteDC(dc);
    Font_Win_ReleaseHandle(font);
    return -1;
  }
  part.dibBits = static_cast<unsigned char*>(bits);
  gdi::BITMAP bitmap{};
  // The row length is asked of GDI because DIB rows are padded to 4 bytes. A cell 30 pixels wide
  // has a pitch of 32.
  g_WinApi.GetObjectA(part.glyphDib, sizeof(bitmap), &bitmap);
  part.dibPitch = bitmap.bmWidthBytes;
  g_WinApi.SelectObject(dc, previous);
  g_WinApi.DeleteDC(dc);
  return 0;
}

// Opens a batch for one font: Font_Win_GetGlyph may then be called repeatedly, and
// Font_Win_EndGlyphFetch closes it with the same font. On -1 no batch is open.
int Font_Win_BeginGlyphFetch(FontHandleData* font) {
  WinApi_EnsureBound();
  GlyphFetchState& state = g_GlyphFetchState;
  state = GlyphFetchState{};
  state.dc = g_WinApi.CreateCompatibleDC(nullptr);
  if (state.dc != nullptr) state.previousFont = g_WinApi.SelectObject(state.dc, font->windowsPart->gdiFont);
  // SelectObject gives null when it fails, for example when the font has no GDI font. Clearing dc
  // makes a later end call harmless.
  if (state.dc == nullptr || state.previousFont == nullptr) {
    if (state.dc != nullptr) g_WinApi.DeleteDC(state.dc);
    state.dc = nullptr;
    Log_Add(u"テキストキャッシュサーフェスのデバイスコンテキストの取得に失敗しました");
    return -1;
  }
  WinApi_GetTextMetrics(state.dc, &state.metrics);
  if (font->windowsPart->useTextOut != 0) {
    // The earlier bitmap is kept so that the DIB can be taken out again before the device context
    // goes.
    state.previousBitmap = g_WinApi.SelectObject(state.dc, font->windowsPart->glyphDib);
    g_WinApi.SetTextColor(state.dc, gdi::RGB(255, 255, 255));
    g_WinApi.SetBkColor(state.dc, gdi::RGB(0, 0, 0));
    g_WinApi.SetBkMode(state.dc, gdi::OPAQUE);
  }
  return 0;
}

int Font_Win_EndGlyphFetch(FontHandleData* font) {
  GlyphFetchState& state = g_GlyphFetchState;
  // Lets the call follow a failed begin or be repeated without effect.
  if (state.dc == nullptr) return 0;
  // The font's own objects are put back out of the device context first, so that they can be
  // deleted later.
  g_WinApi.SelectObject(state.dc, state.previousFont);
  if (font->windowsPart->useTextOut != 0 && state.previousBitmap != nullptr)
    g_WinApi.SelectObject(state.dc, state.previousBitmap);
  g_WinApi.DeleteDC(state.dc);
  state = GlyphFetchState{};
  return 0;
}

// Renders one character of the open batch and hands it to the cache slot. 0, or -1 after logging,
// in which case nothing has been stored. Outline fonts ask GDI twice, first for the size and then
// for the bitmap.
int Font_Win_GetGlyph(FontHandleData* font, GlyphSlot* slot, std::uint32_t code,
                      std::uint32_t variationSelector, int upload) {
  FontWindowsPart& part = *font->windowsPart;
  const bool space = code == 0x20 || code == g_WideIdeographicSpace;
  if (part.useTextOut != 0) return DrawWithTextOut(font, slot, code, variationSelector, upload);

  const GlyphFormat format = FormatOf(font);
  gdi::UINT character = code;
  gdi::UINT outline = format.outline;
  if (code > 0xFFFF || variationSelector != 0) {
    if (GlyphIndexOf(code, variationSelector, &character) < 0) return -1;
    // Tells GDI that the value is now a glyph index. Without the flag it would be looked up as a
    // character code.
    outline |= gdi::GGO_GLYPH_INDEX;
  }
  gdi::GLYPHMETRICS gm{};
  const gdi::DWORD size =
      WinApi_GetGlyphOutline(g_GlyphFetchState.dc, character, outline, &gm, 0, nullptr, &kIdentityMatrix);
  if (size == gdi::GDI_ERROR) {
    Log_Add(u"Win32API GetGlyphOutline が失敗しました\n");
    return -1;
  }
  // Spaces are stored with the space flag and their advance but no pixels. The test comes after
  // the first outline call because that call supplies the advance.
  if (space) {
    Font_StoreGlyphInCache(font, slot, code, variationSelector, 1, format.kind, nullptr, 0, 0, 0, 0, 0,
                           gm.gmCellIncX, upload);
    return 0;
  }
  // A glyph without ink is not a failure. It takes a slot with its advance only, so the text after
  // it keeps its position.
  if (size == 0) {
    Font_StoreGlyphInCache(font, slot, code, variationSelector, 0, kGlyphBits1, nullptr, 0, 0, 0, 0, 0,
                           gm.gmCellIncX, upload);
    return 0;
  }
  // Grey formats use one byte per pixel, 1-bit ones eight pixels per byte. A box 13 pixels wide
  // takes 13 bytes or 2, which the next line pads to a pitch of 16 or 4.
  const gdi::DWORD rowBytes = IsGreyFormat(format.outline) ? gm.gmBlackBoxX : (gm.gmBlackBoxX + 7) / 8;
  const gdi::DWORD pitch = (rowBytes + 3) / 4 * 4;
  // Derived from the size GDI reported, not from the box height. The zero test avoids dividing by
  // a pitch of 0 for an empty box.
  const gdi::DWORD rows = pitch != 0 ? size / pitch : 0;
  // With a pitch of 16 and a size of 64 there are 4 rows, and 64 + 6 × 16 = 160 bytes are needed.
  // The bitmap starts at 5 × 16 = 80 and ends at 144, leaving one blank row after it.
  const gdi::DWORD needed = size + (rows + 2) * pitch;
  if (!ReserveOutlineBuffer(part, needed)) {
    Log_Add(u"アンチエイリアス文字取得用バッファの確保に失敗しました");
    return -1;
  }
  // The buffer still holds the previous glyph, and the rows around the bitmap must be blank.
  std::memset(part.outlineBuffer, 0, needed);
  unsigned char* bitmap = part.outlineBuffer + static_cast<std::size_t>(rows + 1) * pitch;
  if (WinApi_GetGlyphOutline(g_GlyphFetchState.dc, character, outline, &gm, size, bitmap, &kIdentityMatrix) ==
      gdi::GDI_ERROR) {
    Log_Add(u"アンチエイリアス文字取得用バッファの確保に失敗しました");
    return -1;
  }
  // The vertical offset is the line's ascent less the glyph's height above the baseline. With an
  // ascent of 20 and an origin of 15, the bitmap starts 5 pixels down.
  Font_StoreGlyphInCache(font, slot, code, variationSelector, 0, format.kind, bitmap,
                         static_cast<int>(gm.gmBlackBoxX), static_cast<int>(rows), static_cast<int>(pitch),
                         gm.gmptGlyphOrigin.x, g_GlyphFetchState.metrics.tmAscent - gm.gmptGlyphOrigin.y,
                         static_cast<std::int16_t>(gm.gmCellIncX), upload);
  return 0;
}

// Reads one character and reports the bytes it used. kCodePageUtf16 is read low byte first, any
// other code page high byte first. Working byte by byte, it needs no alignment of the text.
std::uint32_t Font_DecodeUtf16Char(const unsigned char* text, int codePage, int* size) {
  const bool little = codePage == kCodePageUtf16;
  const auto unitAt = [&](int i) -> std::uint32_t {
    const std::uint32_t a = text[2 * i];
    const std::uint32_t b = text[2 * i + 1];
    return little ? (a | b << 8) : (a << 8 | b);
  };
  const std::uint32_t first = unitAt(0);
  *size = 2;
  // The terminator counts as 2 bytes, so a caller that adds the size steps past it.
  if (first == 0) return 0;
  // Only a high surrogate starts a pair. A low surrogate standing alone is returned as it is.
  if ((first & 0xFC00) != 0xD800) return first;
  // The second unit is taken whatever it is (a terminator included).
  *size = 4;
  // D83D DE00 gives 0x3D shifted left by ten, 0xF400, joined with 0x200 to 0xF600. Adding 0x10000
  // makes U+1F600.
  return (((first & 0x3FF) << 10) | (unitAt(1) & 0x3FF)) + 0x10000;
}

}  // namespace RuZiv
