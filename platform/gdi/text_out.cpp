// Measuring and drawing text into a DIB section, for fonts whose glyphs are
// drawn with TextOut.

#include <climits>
#include <string_view>

#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text_units.h"

namespace gdi {
namespace {

// The squared distance is enough for comparing entries, and its maximum, 3 * 255 * 255 = 195075,
// fits an int. A COLORREF holds red in its lowest byte.
int ColorDistance(const RGBQUAD& entry, COLORREF color) {
  const int red = static_cast<int>(color & 0xFF) - entry.rgbRed;
  const int green = static_cast<int>((color >> 8) & 0xFF) - entry.rgbGreen;
  const int blue = static_cast<int>((color >> 16) & 0xFF) - entry.rgbBlue;
  return red * red + green * green + blue * blue;
}

// The palette index GDI draws a colour with: the nearest entry.
int NearestEntry(const std::vector<RGBQUAD>& palette, COLORREF color) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int distance = ColorDistance(palette[i], color);
    // Strictly less, so the lowest index wins among equal entries; an empty palette gives 0.
    if (distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

// Settles the colour once in the constructor, including the palette search, so that Put only clips
// and stores. It keeps a reference, so the bitmap must outlive it.
class PixelWriter {
 public:
  PixelWriter(BitmapObject& bitmap, COLORREF color) : bitmap_(bitmap) {
    if (bitmap.bitsPerPixel == 8) index_ = static_cast<unsigned char>(NearestEntry(bitmap.palette, color));
    // A COLORREF has red lowest, while the 32-bit pixel stores blue first: 0x00112233 is written
    // as the bytes 0x11, 0x22, 0x33, 0.
    bgr_[0] = static_cast<unsigned char>((color >> 16) & 0xFF);
    bgr_[1] = static_cast<unsigned char>((color >> 8) & 0xFF);
    bgr_[2] = static_cast<unsigned char>(color & 0xFF);
  }
  void Put(int x, int y) {
    // Clipping each pixel here lets callers place text partly or wholly outside the bitmap.
    if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height) return;
    unsigned char* row = bitmap_.Row(y);
    if (bitmap_.bitsPerPixel == 8) {
      row[x] = index_;
    } else {
      // Every depth other than 8 is treated as 4 bytes per pixel; TextOutW turns away depths other
      // than 8 and 32 before making a writer.
      unsigned char* pixel = row + static_cast<std::size_t>(x) * 4;
      pixel[0] = bgr_[0];
      pixel[1] = bgr_[1];
      pixel[2] = bgr_[2];
      pixel[3] = 0;
    }
  }

 private:
  BitmapObject& bitmap_;
  unsigned char index_ = 0;
  unsigned char bgr_[3] = {0, 0, 0};
};

}  // namespace

// Null text is accepted with a count of 0, which measures as width 0 and the full cell height.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  const auto font = SelectedFont(dc);
  if (font == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return 0;
  size->cx = font->face->TextWidth(std::u16string_view(text, static_cast<std::size_t>(count)));
  size->cy = font->face->Metrics().tmHeight;
  return 1;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  const auto context = FindObjectOf<DeviceContextObject>(dc);
  if (context == nullptr || context->selectedFont == nullptr || context->selectedFont->face == nullptr ||
      count < 0 || (text == nullptr && count > 0))
    return 0;
  BitmapObject& bitmap = *context->selectedBitmap;
  if (bitmap.bitsPerPixel != 8 && bitmap.bitsPerPixel != 32) return 0;
  FontFace& face = *context->selectedFont->face;
  const std::u16string_view units(text, static_cast<std::size_t>(count));
  const TEXTMETRICW& metrics = face.Metrics();

  // The background has to be painted before the glyphs, or it would cover them. It is filled as
  // one box for the whole text, because glyphs may reach into their neighbours' cells.
  if (context->backgroundMode == OPAQUE) {
    PixelWriter background(bitmap, context->backgroundColor);
    const int width = face.TextWidth(units);
    for (int row = 0; row < metrics.tmHeight; ++row)
      for (int column = 0; column < width; ++column) background.Put(x + column, y + row);
  }
  PixelWriter ink(bitmap, context->textColor);
  int pen = x;
  // y is the top of the cell, while glyphs are placed from the baseline. With y = 20 and an ascent
  // of 13 the baseline is 33, and a glyph whose top is 10 starts at row 23.
  const int baseline = y + metrics.tmAscent;
  for (std::size_t i = 0; i < units.size(); ++i) {
    GlyphImage glyph;
    // The index goes in by address so that a surrogate pair can be taken as one character; the
    // loop's own step then moves on to the next.
    const FontFace::GlyphSource source = face.SourceOf(ReadCodePoint(units, &i));
    // A glyph that cannot be rendered draws nothing and leaves the pen where it was.
    if (!source.face->Render(source.index, false, &glyph)) continue;
    for (int row = 0; row < glyph.rows; ++row)
      for (int column = 0; column < glyph.width; ++column)
        if (glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] >= 128)
          ink.Put(pen + glyph.left + column, baseline - glyph.top + row);
    pen += glyph.advance;
  }
  return 1;
}

}  // namespace gdi
