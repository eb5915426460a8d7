#pragma once
// The one text engine every drawing and measuring call goes through: the
// text split into characters (with their variation selectors), their
// glyphs cached in one batch, and each character placed by pen advance,
// character gap, kerning, line feeds and scale rates.

#include <cstdint>

#include "library/font/RzFontTypes.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// Code points U+E0100-U+E01EF select another glyph of the character before.
inline bool Font_IsVariationSelector(std::uint32_t code) { return code >= 0xE0100 && code <= 0xE01EF; }

// Splits UTF-16 text (`units` code units, negative: up to the terminator)
// into characters and caches every glyph it needs in one batch, as far as
// the cache has slots. `codes` and `selectors` (or null for work arrays)
// receive one entry per character. 0, or -1 when work space is short.
int Font_PrepareString(FontHandleData* font, const char16_t* text, int units, std::uint32_t* codes,
                       std::uint32_t* selectors, int* countOut);

// One call of the engine. Mode 1 draws, any other only measures.
struct FontTextRequest {
  int mode;
  int x;
  int y;
  float xf;
  float yf;
  int integerPositions;
  int scaled;
  double xRate;
  double yRate;
  int rotated;
  float centreX;
  float centreY;
  double angle;
  const char16_t* text;
  std::uint32_t colour;
  // A memory-cache font's glyphs are written here; null draws them not.
  MEMIMG* destination;
  const win32::RECT* clip;
  FontHandleData* font;
  std::uint32_t edgeColour;
  int units;
  int vertical;
  // Width and height of the text, or null.
  int* sizeOut;
};

// The longest line's advance truncated toward zero, or -1 when the font's
// cache texture has no device, scaling or rotation meets forced integer
// positions, or work space is short.
int Font_DrawStringCore(const FontTextRequest& request);

}  // namespace RuZiv
