#pragma once
// Memory-cache glyphs written straight into a memory image in the screen's
// pixel layout, the text and edge colours already applied: one tight loop
// per screen depth and way the cache stores a glyph.

#include <cstdint>

#include "library/font/RzFontTypes.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// How a memory cache keeps a glyph pixel, by FontType.
enum class GlyphStorage { None, OneBit, OneBitEdged, Grey, GreyEdged };
GlyphStorage Font_GlyphStorage(FontType type);

// Where the writes go and in which colours. `body` and `edge` are packed
// as the screen packs colours, alpha bits clear; `clip` is right and
// bottom exclusive.
struct GlyphWriteTarget {
  MEMIMG* image;
  win32::RECT clip;
  int screenBits;
  std::uint32_t body;
  std::uint32_t edge;
};

// Where the glyph goes: the text's origin with the leading shift applied,
// and the pen and line offset already truncated.
struct GlyphWritePlace {
  int originX;
  int originY;
  int pen;
  int lineOffset;
  int vertical;
};

// The glyph's destination rectangle before clipping (vertical text turns
// the glyph 90 degrees clockwise).
win32::RECT Font_GlyphDestRect(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place);

// Writes the slot's cached pixels; anything outside the clip rectangle,
// an unknown depth or a type without memory storage writes nothing.
void Font_WriteGlyphToMemImg(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place,
                             const GlyphWriteTarget& target);

// One pixel of an edged grey glyph (body coverage b, edge coverage e, each
// 0-15) with its alpha, for 32-bit and 16-bit screens; 0 when both are 0.
std::uint32_t Font_EdgedGreyPixel32(int b, int e, std::uint32_t body, std::uint32_t edge);
std::uint32_t Font_EdgedGreyPixel16(int b, int e, std::uint32_t body, std::uint32_t edge);

}  // namespace RuZiv
