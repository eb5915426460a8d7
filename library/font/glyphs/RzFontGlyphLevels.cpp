// The level tables of the glyph conversion: bit counts for supersampling
// and the conversions between 16, 17, 65 and 256 levels.

#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {

std::uint8_t g_BitCountTable[256];
std::uint8_t g_Level16From4Bit[16];
std::uint8_t g_Level64From4Bit[16];
std::uint8_t g_Level16From8Bit[256];

void Font_BuildLevelTables() {
  for (int v = 0; v < 256; ++v) {
    int bits = 0;
    for (int b = v; b != 0; b >>= 1) bits += b & 1;
    g_BitCountTable[v] = static_cast<std::uint8_t>(bits);
    g_Level16From8Bit[v] = static_cast<std::uint8_t>(16 * v / 255);
  }
  for (int v = 0; v < 16; ++v) {
    // 15 becomes 16, the full level of 17.
    g_Level16From4Bit[v] = static_cast<std::uint8_t>(v == 0 ? 0 : v + 1);
    g_Level64From4Bit[v] = static_cast<std::uint8_t>(64 * v / 15);
  }
}

int Font_SupersamplingFactor(GlyphBitmapKind kind) {
  switch (kind) {
    case kGlyphBits1x4:
      return 4;
    case kGlyphBits1x8:
      return 8;
    case kGlyphBits1x16:
      return 16;
    default:
      return 1;
  }
}

}  // namespace RuZiv
