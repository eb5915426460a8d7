// The brushes that grow a glyph's edge: three built-in ones for edge sizes
// 2 to 4, and a filled circle for larger edges.

#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {

// Row k, column j lies at offset (j - e, k - e) from the glyph pixel.
const char* const kBuiltInEdgeBrushes[3][9] = {
    {".xxx.", "xxxxx", "xxxxx", "xxxxx", ".xxx."},
    {"...x...", ".xxxxx.", ".xxxxx.", "xxxxxxx", ".xxxxx.", ".xxxxx.", "...x..."},
    {"..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", ".xxxxxxx.",
     "..xxxxx.."},
};

int Font_CreateEdgeBrush(FontHandleData* font) {
  const int e = font->edgeSize;
  BaseImage& brush = font->edgeBrush;
  if (BaseImage_CreateRgb332(2 * e + 1, 2 * e + 1, &brush, 0) < 0) return -1;
  for (auto& entry : brush.format.palette) entry[0] = entry[1] = entry[2] = entry[3] = 0;
  brush.format.palette[1][0] = brush.format.palette[1][1] = brush.format.palette[1][2] = 255;
  BaseImage_Fill(&brush, 0, 0, 0, 0);
  BaseImage_DrawCircle(&brush, e, e, e, 255, 255, 255, 0, 1);
  return 0;
}

}  // namespace RuZiv
