// Glyph pixels in a texture cache: white everywhere, the coverage in
// alpha; edged fonts keep the edge in a second plane, the same area
// shifted right by the cache width.

#include <cstring>

#include "library/font/glyphs/RzFontGlyphPixels.h"

namespace RuZiv {
namespace {

// The cache format's masks and shifts, taken once per glyph.
struct TextureFormat {
  std::uint32_t rgb;
  std::uint32_t alpha;
  int alphaShift;
  // The first bit above the alpha field: shift 24 and width 8 give 32. Subtracting a level's bit
  // count from it lines up the level's top bit with alpha's top bit.
  int topOfAlpha;  // alpha shift + alpha width
  int bytes;
};

TextureFormat FormatOf(const BaseImage& image) {
  const ColorFormat& f = image.format;
  return TextureFormat{f.redMask | f.greenMask | f.blueMask, f.alphaMask, f.alphaShift,
                       f.alphaShift + f.alphaWidth, f.bytesPerPixel};
}

// Shifts by negative amounts go right, so narrow alpha channels take the
// top bits of a level.
std::uint32_t Shifted(std::uint32_t value, int shift) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, so it is answered with 0 here.
  if (shift >= 32) return 0;
  return shift >= 0 ? value << shift : value >> -shift;
}

// Coordinates count from the glyph's own top-left pixel; negative ones reach into the border
// around it. Nothing is clipped, so callers must stay inside the image.
class Plane {
 public:
  Plane(BaseImage& image, int originX, int originY)
      : image_(image), originX_(originX), originY_(originY), bytes_(image.format.bytesPerPixel) {}
  std::uint32_t Get(int x, int y) const {
    std::uint32_t value = 0;
    // Copies only the pixel's own bytes, whatever its size or alignment; on a little-endian
    // machine these are the low bytes of value.
    std::memcpy(&value, At(x, y), static_cast<std::size_t>(bytes_));
    return value;
  }
  void Put(int x, int y, std::uint32_t value) const {
    std::memcpy(At(x, y), &value, static_cast<std::size_t>(bytes_));
  }

 private:
  unsigned char* At(int x, int y) const {
    return image_.pixels + static_cast<std::ptrdiff_t>(originY_ + y) * image_.pitch +
           static_cast<std::ptrdiff_t>(originX_ + x) * bytes_;
  }
  BaseImage& image_;
  int originX_;
  int originY_;
  int bytes_;
};

// A source pixel: a bit for kind 0, a byte otherwise; 0 past the row.
int LevelAt(const GlyphLevels& glyph, int x, int y) {
  const unsigned char* row = glyph.bits + static_cast<std::size_t>(y) * glyph.pitch;
  if (glyph.kind == kGlyphBits1) return x / 8 < glyph.pitch ? (row[x / 8] >> (7 - (x & 7))) & 1 : 0;
  return x < glyph.pitch ? row[x] : 0;
}

// The pixel of a level without edge; false for kinds the cache refuses.
std::uint32_t PlainPixel(const TextureFormat& f, GlyphBitmapKind kind, std::uint32_t v) {
  switch (kind) {
    case kGlyphBits1:
    case kGlyphBytesOnOff:
      return v != 0 ? (f.rgb | f.alpha) : f.rgb;
    case kGlyphLevels17:
      // Subtracting 1 after the shift fills the bits below. With the alpha top at 32, level 8
      // gives 0x7FFFFFFF, and 16 wraps to 0 and then to all ones, which is full alpha.
      return v == 0 ? f.rgb : ((Shifted(v, f.topOfAlpha - 4) - 1) | f.rgb);
    case kGlyphLevels65:
      // Levels 1-64 become 0-63 to fit six bits; with the alpha top at 32, an unreduced 64 would
      // be shifted out entirely.
      return v == 0 ? f.rgb : (Shifted(v - 1, f.topOfAlpha - 6) | f.rgb);
    default:
      return Shifted(v, f.topOfAlpha - 8) | f.rgb;
  }
}

// Kinds 1-4 are refused: Font_NormalizeGlyph has to reduce or unpack them first.
bool TextureTakes(GlyphBitmapKind kind) {
  return kind == kGlyphBits1 || (kind >= kGlyphBytesOnOff && kind <= kGlyphLevels256);
}

void WritePlain(const TextureFormat& f, const Plane& plane, const GlyphLevels& glyph) {
  // Level 0 is written too, as white with zero alpha, so old contents inside the glyph's box are
  // replaced; pixels outside it are left alone.
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      plane.Put(x, y, PlainPixel(f, glyph.kind, static_cast<std::uint32_t>(LevelAt(glyph, x, y))));
}

// The marking pass: plain integers in both planes.
void MarkEdged(const FontHandleData& font, const Plane& glyphPlane, const Plane& edgePlane,
               const GlyphLevels& glyph) {
  const bool onOff = glyph.kind == kGlyphBits1 || glyph.kind == kGlyphBytesOnOff;
  // The value of full coverage, and below it the shift that divides a product of two levels back
  // into range.
  const int full = glyph.kind == kGlyphLevels17 ? 16 : glyph.kind == kGlyphLevels65 ? 64 : 255;
  const int shift = glyph.kind == kGlyphLevels17 ? 4 : glyph.kind == kGlyphLevels65 ? 6 : 8;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const int v = LevelAt(glyph, x, y);
      // Empty pixels are not written, so both planes must be zero in this cell before marking.
      if (v == 0) continue;
      glyphPlane.Put(x, y, onOff ? 1u : static_cast<std::uint32_t>(v));
      Font_ForEachBrushOffset(font, true, [&](int dx, int dy) {
        if (onOff) {
          edgePlane.Put(x + dx, y + dy, 1);
          return;
        }
        // Coverages combine as 1 - (1 - a)(1 - b).
        const int e = static_cast<int>(edgePlane.Get(x + dx, y + dy));
        // With 17 levels, e = 8 and v = 8 give 8 + (8 * 8 >> 4) = 12, three quarters of 16. The
        // sum cannot pass full, since at most full - e is added.
        edgePlane.Put(x + dx, y + dy, static_cast<std::uint32_t>(e + (((full - e) * v) >> shift)));
      });
    }
  }
}

struct EdgedPixels {
  std::uint32_t glyph;
  std::uint32_t edge;
};

EdgedPixels EdgedPixel(const TextureFormat& f, GlyphBitmapKind kind, std::uint32_t g, std::uint32_t e) {
  const std::uint32_t full = f.rgb | f.alpha;
  switch (kind) {
    case kGlyphBits1:
    case kGlyphBytesOnOff:
      // The edge is blanked under glyph pixels, since the brush marks the edge plane there as
      // well.
      return {g != 0 ? full : f.rgb, g != 0 ? f.rgb : e != 0 ? full : f.rgb};
    case kGlyphLevels17: {
      const auto level = [&](std::uint32_t v) {
        return v == 16 ? full : v == 0 ? f.rgb : ((Shifted(v, f.topOfAlpha - 4) - 1) | f.rgb);
      };
      // Only a fully covered glyph pixel hides the edge; partly covered ones keep it.
      return {level(g), g == 16 ? f.rgb : level(e)};
    }
    case kGlyphLevels65: {
      // Maps 1-64 to 3-255, so 32 gives 127. Zero must be caught before this, because 4 * 0 - 1
      // would wrap to a huge unsigned value.
      const auto t = [&](std::uint32_t v) { return Shifted(4 * v - 1, f.alphaShift) | f.rgb; };
      return {g == 64 ? full : g == 0 ? f.rgb : t(g), g == 64 || e == 0 ? f.rgb : t(e)};
    }
    default:
      return {Shifted(g, f.alphaShift) | f.rgb, Shifted(e, f.alphaShift) | f.rgb};
  }
}

void WriteEdged(const FontHandleData& font, const TextureFormat& f, const Plane& glyphPlane,
                const Plane& edgePlane, const GlyphLevels& glyph) {
  // Marking must finish for the whole glyph before any pixel is converted: the brush reads edge
  // levels back, and a finished pixel would be taken for a level.
  MarkEdged(font, glyphPlane, edgePlane, glyph);
  const int e = font.edgeSize;
  // Covers the box grown by the edge size on each side, as far as the brush can reach. Each
  // position is converted once, with both marks read before either is overwritten.
  for (int y = -e; y < glyph.height + e; ++y) {
    for (int x = -e; x < glyph.width + e; ++x) {
      const EdgedPixels p = EdgedPixel(f, glyph.kind, glyphPlane.Get(x, y), edgePlane.Get(x, y));
      glyphPlane.Put(x, y, p.glyph);
      edgePlane.Put(x, y, p.edge);
    }
  }
}

}  // namespace

int Font_WriteTextureGlyph(FontHandleData* font, CellOrigin cell, const GlyphLevels& glyph) {
  if (!TextureTakes(glyph.kind)) return -1;
  const TextureFormat f = FormatOf(font->cacheImage);
  const bool edged = (font->type & kFontTypeEdgeBit) != 0;
  // One pixel is left free at the cell's left and top, plus the edge size. With edge 2 and cell.x
  // 0, glyph column 0 lands in column 3, and its edge at cacheWidth + 3.
  const int inset = 1 + (edged ? font->edgeSize : 0);
  const Plane glyphPlane(font->cacheImage, cell.x + inset, cell.y + inset);
  if (!edged) {
    WritePlain(f, glyphPlane, glyph);
    return 0;
  }
  const Plane edgePlane(font->cacheImage, cell.x + inset + font->cacheWidth, cell.y + inset);
  WriteEdged(*font, f, glyphPlane, edgePlane, glyph);
  return 0;
}

}  // namespace RuZiv
