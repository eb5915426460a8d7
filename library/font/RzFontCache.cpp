// The glyph cache's set-up.
//
// For now only the cell geometry: the glyph slots, the memory and texture
// caches and the glyph rendering come with the glyph cache.

#include "library/font/RzFont_Internal.h"

namespace RuZiv {

int Font_SetupGlyphCache(const FontCreateSettings* /*settings*/, FontHandleData* font, int /*async*/) {
  FontMetricsBlock& metrics = font->metrics;
  int widest = metrics.cellSize;
  int height = metrics.height;
  if ((font->type & kFontTypeEdgeBit) != 0) {
    widest += 2 * font->edgeSize;
    height += 2 * font->edgeSize;
  }
  // Cells are square: the widest character raised to a multiple of 8, the
  // height to an even number, whichever is larger.
  widest = (widest + 7) / 8 * 8;
  height = (height + 1) / 2 * 2;
  metrics.height = static_cast<std::uint16_t>(height);
  metrics.cellSize = static_cast<std::uint16_t>(widest > height ? widest : height);
  font->cacheInTexture = 0;
  return 0;
}

}  // namespace RuZiv
