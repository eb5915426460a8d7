// The glyph writers of the software text paths. Each (depth, storage) pair
// gets its own loop through one template, the shading inlined; empty
// source pixels leave the destination alone.

#include "library/font/draw/RzFontMemImgWrite.h"

#include <cstddef>

#include "library/core/numeric/RzGraphicsRect.h"

namespace RuZiv {
namespace {

struct Channel {
  int shift;
  int bits;
};
constexpr Channel kChannels32[3] = {{16, 8}, {8, 8}, {0, 8}};
constexpr Channel kChannels16[3] = {{11, 5}, {5, 6}, {0, 5}};

// Edge towards body by weight t / 256 per channel; a negative difference
// rounds toward minus infinity, so each channel stays between E and C.
std::uint32_t MixChannels(std::uint32_t body, std::uint32_t edge, int t, const Channel (&channels)[3]) {
  std::uint32_t out = 0;
  for (const Channel& ch : channels) {
    const int mask = (1 << ch.bits) - 1;
    const int c = static_cast<int>(body >> ch.shift) & mask;
    const int e = static_cast<int>(edge >> ch.shift) & mask;
    const int mixed = e + (((c - e) * t) >> 8);
    out |= static_cast<std::uint32_t>(mixed & mask) << ch.shift;
  }
  return out;
}

// Alpha and colour of an edged grey pixel; the alpha is 0 when both are.
struct EdgedShade {
  int alpha;
  std::uint32_t colour;
};
EdgedShade ShadeEdgedGrey(int b, int e, std::uint32_t body, std::uint32_t edge, const Channel (&channels)[3]) {
  if (b == 0) return {e * 16, edge};
  if (b == 15) return {255, body};
  const int alpha = (15 - b) * e + 16 * b;
  const int weight = (b * 4096) / alpha;
  return {alpha, MixChannels(body, edge, weight, channels)};
}

// Source readers: the value of glyph pixel (c, r) relative to the glyph's
// first pixel in the cache, 0 when empty.
struct BitReader {
  const unsigned char* base;  // row 0 of the glyph
  int pitch;
  int firstBit;  // the glyph's first pixel, in bits from the row start
  unsigned operator()(int c, int r) const {
    const int x = firstBit + c;
    return (base[static_cast<std::ptrdiff_t>(r) * pitch + x / 8] >> (7 - (x & 7))) & 1U;
  }
};
struct ByteReader {
  const unsigned char* base;  // the glyph's first pixel
  int pitch;
  unsigned operator()(int c, int r) const { return base[static_cast<std::ptrdiff_t>(r) * pitch + c]; }
};

// The clipped walk: source columns c0..c0+cols, rows r0..r0+rows; `step`
// maps a source pixel to its destination pixel.
struct Walk {
  int c0, r0, cols, rows;
  // Destination of source (c0, r0) and the destination steps per source
  // column and per source row, in pixels.
  std::uint8_t* dest;
  std::ptrdiff_t columnStep;
  std::ptrdiff_t rowStep;
};

template <typename Pixel, typename Reader, typename Shade>
void RunWalk(const Walk& walk, const Reader& read, const Shade& shade) {
  for (std::uint16_t r = 0; r < walk.rows; ++r) {
    std::uint8_t* row = walk.dest + static_cast<std::ptrdiff_t>(r) * walk.rowStep;
    for (std::uint16_t c = 0; c < walk.cols; ++c) {
      const unsigned v = read(walk.c0 + c, walk.r0 + r);
      if (v == 0) continue;
      *reinterpret_cast<Pixel*>(row + static_cast<std::ptrdiff_t>(c) * walk.columnStep) =
          static_cast<Pixel>(shade(v));
    }
  }
}

// Bytes per destination pixel for a storage on a screen depth; 0 when the
// pair has no writer.
int DestPixelBytes(GlyphStorage storage, int screenBits) {
  const bool grey = storage == GlyphStorage::Grey || storage == GlyphStorage::GreyEdged;
  switch (screenBits) {
    case 32: return 4;
    case 16: return grey ? 4 : 2;
    case 8: return grey ? 0 : 1;
    default: return 0;
  }
}

template <typename Pixel>
void WriteByStorage(GlyphStorage storage, int screenBits, const Walk& walk, const BitReader& bits,
                    const ByteReader& bytes, std::uint32_t body, std::uint32_t edge) {
  const bool deep = screenBits == 32;
  switch (storage) {
    case GlyphStorage::OneBit:
      RunWalk<Pixel>(walk, bits, [body](unsigned) { return body; });
      break;
    case GlyphStorage::OneBitEdged: {
      const std::uint32_t edgeColour = deep ? (edge & 0xFFFFFFU) : edge;
      RunWalk<Pixel>(walk, bytes, [=](unsigned v) { return v == 1 ? body : edgeColour; });
      break;
    }
    case GlyphStorage::Grey: {
      const std::uint32_t colour = deep ? body : (body & 0xFFFFU);
      const int alphaShift = deep ? 28 : 20;
      RunWalk<Pixel>(walk, bytes, [=](unsigned g) { return g << alphaShift | colour; });
      break;
    }
    case GlyphStorage::GreyEdged:
      if (deep)
        RunWalk<Pixel>(walk, bytes,
                       [=](unsigned v) { return Font_EdgedGreyPixel32(v & 15, v >> 4, body, edge); });
      else
        RunWalk<Pixel>(walk, bytes,
                       [=](unsigned v) { return Font_EdgedGreyPixel16(v & 15, v >> 4, body, edge); });
      break;
    case GlyphStorage::None:
      break;
  }
}

}  // namespace

GlyphStorage Font_GlyphStorage(FontType type) {
  switch (type) {
    case 0: return GlyphStorage::OneBit;
    case 1: return GlyphStorage::OneBitEdged;
    case 2: case 18: case 34: case 50: return GlyphStorage::Grey;
    case 3: case 19: case 35: return GlyphStorage::GreyEdged;
    default: return GlyphStorage::None;
  }
}

std::uint32_t Font_EdgedGreyPixel32(int b, int e, std::uint32_t body, std::uint32_t edge) {
  if (b == 0 && e == 0) return 0;
  const EdgedShade shade = ShadeEdgedGrey(b, e, body, edge, kChannels32);
  return static_cast<std::uint32_t>(shade.alpha) << 24 | (shade.colour & 0xFFFFFFU);
}

std::uint32_t Font_EdgedGreyPixel16(int b, int e, std::uint32_t body, std::uint32_t edge) {
  if (b == 0 && e == 0) return 0;
  const EdgedShade shade = ShadeEdgedGrey(b, e, body, edge, kChannels16);
  return static_cast<std::uint32_t>(shade.alpha) << 16 | (shade.colour & 0xFFFFU);
}

win32::RECT Font_GlyphDestRect(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place) {
  if (place.vertical == 0) {
    const int x = place.originX + place.pen + slot.xOffset;
    const int y = place.originY + place.lineOffset + slot.yOffset;
    return {x, y, x + slot.width, y + slot.height};
  }
  const int right = place.originX + font.metrics.height - slot.yOffset - place.lineOffset;
  const int top = place.originY + place.pen + slot.xOffset;
  return {right - slot.height, top, right, top + slot.width};
}

void Font_WriteGlyphToMemImg(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place,
                             const GlyphWriteTarget& target) {
  const GlyphStorage storage = Font_GlyphStorage(font.type);
  const int pixelBytes = DestPixelBytes(storage, target.screenBits);
  if (pixelBytes == 0 || font.memoryCache == nullptr || !MemImgIsValid(target.image)) return;

  const win32::RECT full = Font_GlyphDestRect(font, slot, place);
  // The image's own bounds too: a clip rectangle beyond them never writes
  // outside the pixels.
  win32::RECT clip = target.clip;
  const win32::RECT bounds{0, 0, target.image->width, target.image->height};
  Rect_ClipToRect(&clip, &bounds);
  win32::RECT cut = full;
  Rect_ClipToRect(&cut, &clip);
  if (cut.right <= cut.left || cut.bottom <= cut.top) return;
  MemImgMarkPixelsChanged(target.image);

  const std::ptrdiff_t destPitch = target.image->shared->pitch;
  std::uint8_t* const destAt = target.image->pixels + cut.top * destPitch;
  Walk walk{};
  if (place.vertical == 0) {
    walk = {cut.left - full.left, cut.top - full.top, cut.right - cut.left, cut.bottom - cut.top,
            destAt + static_cast<std::ptrdiff_t>(cut.left) * pixelBytes, pixelBytes, destPitch};
  } else {
    // Source row r lands in column right - 1 - r; source column c in row top + c.
    walk = {cut.top - full.top, full.right - cut.right, cut.bottom - cut.top, cut.right - cut.left,
            destAt + static_cast<std::ptrdiff_t>(cut.right - 1) * pixelBytes, destPitch, -pixelBytes};
  }

  const int cell = font.metrics.cellSize;
  const std::ptrdiff_t cacheRow = static_cast<std::ptrdiff_t>(slot.row) * cell * font.memoryCachePitch;
  const BitReader bits{font.memoryCache + cacheRow, font.memoryCachePitch, slot.column * cell};
  const ByteReader bytes{font.memoryCache + cacheRow + static_cast<std::ptrdiff_t>(slot.column) * cell,
                         font.memoryCachePitch};
  switch (pixelBytes) {
    case 4: WriteByStorage<std::uint32_t>(storage, target.screenBits, walk, bits, bytes, target.body, target.edge); break;
    case 2: WriteByStorage<std::uint16_t>(storage, target.screenBits, walk, bits, bytes, target.body, target.edge); break;
    default: WriteByStorage<std::uint8_t>(storage, target.screenBits, walk, bits, bytes, target.body, target.edge); break;
  }
}

}  // namespace RuZiv
