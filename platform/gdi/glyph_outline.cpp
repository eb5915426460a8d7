// GetGlyphOutlineW: glyph bitmaps in GDI's formats.

#include "platform/gdi/fonts.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// Held in 64 bits so that -1 lies outside the range of UINT and no character code can equal it.
constexpr std::int64_t kNoFailure = -1;
std::atomic<std::int64_t> g_failingCharacter{kNoFailure};

bool IsIdentity(const MAT2& m) {
  const auto is = [](FIXED f, int value) { return f.value == value && f.fract == 0; };
  return is(m.eM11, 1) && is(m.eM12, 0) && is(m.eM21, 0) && is(m.eM22, 1);
}

// The highest grey level of a grey format, 0 for GGO_BITMAP.
int GreyLevels(UINT format) {
  switch (format) {
    case GGO_GRAY2_BITMAP:
      return 4;
    case GGO_GRAY4_BITMAP:
      return 16;
    case GGO_GRAY8_BITMAP:
      return 64;
    default:
      return 0;
  }
}

// Rounds a row up to whole 4-byte units. At one bit per pixel a width of 33 needs 64 / 32 * 4 = 8
// bytes; at one byte per pixel a width of 5 needs 8 / 4 * 4 = 8.
int PitchOf(int width, int levels) { return levels == 0 ? (width + 31) / 32 * 4 : (width + 3) / 4 * 4; }

// `out` must hold pitch * rows bytes. They are cleared first because the one-bit branch only ORs
// bits in, and the padding is not written again.
void WriteBitmap(const GlyphImage& image, int levels, int pitch, unsigned char* out) {
  std::memset(out, 0, static_cast<std::size_t>(pitch) * image.rows);
  for (int y = 0; y < image.rows; ++y) {
    unsigned char* row = out + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < image.width; ++x) {
      const int coverage = image.coverage[static_cast<std::size_t>(y) * image.width + x];
      if (levels == 0) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        if (coverage >= 128) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
      } else {
        // Adding 127 rounds to the nearest level: with 16 levels, coverage 255 gives 4207 / 255 =
        // 16 and coverage 128 gives 2175 / 255 = 8.
        row[x] = static_cast<unsigned char>((coverage * levels + 127) / 255);
      }
    }
  }
}

}  // namespace

DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       void* buffer, const MAT2* matrix) {
  const auto font = SelectedFont(dc);
  if (font == nullptr || metrics == nullptr || matrix == nullptr || !IsIdentity(*matrix)) return GDI_ERROR;
  if ((format & GGO_GLYPH_INDEX) == 0 && static_cast<std::int64_t>(character) == g_failingCharacter.load())
    return GDI_ERROR;
  const UINT kind = format & ~GGO_GLYPH_INDEX;
  // GreyLevels gives 0 both for GGO_BITMAP and for formats it does not know, so GGO_BITMAP has to
  // be told apart first.
  if (kind != GGO_BITMAP && GreyLevels(kind) == 0) return GDI_ERROR;
  const int levels = GreyLevels(kind);
  // A glyph index has meaning only in the selected font's own face, so it bypasses the fallback. A
  // character may resolve to another face, and its index must then be rendered with that face.
  const FontFace::GlyphSource source = (format & GGO_GLYPH_INDEX) != 0
                                           ? FontFace::GlyphSource{font->face.get(), character}
                                           : font->face->SourceOf(character);
  GlyphImage image;
  if (!source.face->Render(source.index, levels != 0, &image)) return GDI_ERROR;

  // The metrics are filled in before the buffer is looked at, so a size query, or a call whose
  // buffer is too small, still receives them.
  metrics->gmCellIncX = static_cast<std::int16_t>(image.advance);
  metrics->gmCellIncY = 0;
  if (image.width == 0 || image.rows == 0) {
    metrics->gmBlackBoxX = 1;
    metrics->gmBlackBoxY = 1;
    metrics->gmptGlyphOrigin = {0, 0};
    return 0;
  }
  metrics->gmBlackBoxX = static_cast<UINT>(image.width);
  metrics->gmBlackBoxY = static_cast<UINT>(image.rows);
  metrics->gmptGlyphOrigin = {image.left, image.top};
  const int pitch = PitchOf(image.width, levels);
  // A 10 x 12 glyph takes 4 * 12 = 48 bytes as GGO_BITMAP and 12 * 12 = 144 in a grey format.
  const DWORD size = static_cast<DWORD>(pitch) * static_cast<DWORD>(image.rows);
  if (buffer == nullptr || bufferSize == 0) return size;
  if (bufferSize < size) return GDI_ERROR;
  WriteBitmap(image, levels, pitch, static_cast<unsigned char*>(buffer));
  return size;
}

void SetGlyphOutlineFailure(UINT character) { g_failingCharacter.store(character); }

void ClearGlyphOutlineFailure() { g_failingCharacter.store(kNoFailure); }

}  // namespace gdi
