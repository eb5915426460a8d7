#pragma once
// Compares what GetGlyphOutlineW gives for a character with a reference
// face's glyph rendered by FreeType directly, in each GDI bitmap format.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/fonts.h"
#include "tests/platform/gdi/font_dc.h"
#include "tests/platform/gdi/reference_face.h"

namespace gdi_test {

struct FormatCase {
  gdi::UINT format;
  int levels;  // 0 for one bit per pixel
};
inline constexpr FormatCase kFormats[] = {
    {gdi::GGO_BITMAP, 0}, {gdi::GGO_GRAY4_BITMAP, 16}, {gdi::GGO_GRAY8_BITMAP, 64}};

// Unpacks a GDI glyph bitmap into one value per pixel, checking that the
// padding at the end of each row is blank.
inline std::vector<int> Unpack(const std::vector<unsigned char>& buffer, int width, int rows, int levels,
                               int pitch) {
  std::vector<int> values;
  const int used = levels == 0 ? (width + 7) / 8 : width;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = buffer.data() + y * pitch;
    for (int x = 0; x < width; ++x) values.push_back(levels == 0 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x]);
    for (int x = used; x < pitch; ++x) EXPECT_EQ(row[x], 0) << "padding at row " << y;
  }
  return values;
}

// The character's bitmap, box, origin and advance are the reference's glyph
// `index` at `pixelsPerEm`, its coverage quantised to the format's levels.
inline void ExpectGlyphAsReference(gdi::HDC dc, char32_t code, const FormatCase& format,
                                   const ReferenceFace& reference, unsigned index, int pixelsPerEm) {
  const ReferenceFace::Bitmap expected = reference.Render(index, pixelsPerEm, format.levels != 0);
  gdi::GLYPHMETRICS metrics{};
  const gdi::DWORD size = gdi::GetGlyphOutlineW(dc, code, format.format, &metrics, 0, nullptr, &kIdentity);
  ASSERT_NE(size, gdi::GDI_ERROR);
  const int bytesPerRow = format.levels == 0 ? (expected.width + 7) / 8 : expected.width;
  const int pitch = (bytesPerRow + 3) / 4 * 4;
  // The bitmap is read as the reference's size: a different one ends here.
  ASSERT_EQ(size, static_cast<gdi::DWORD>(pitch * expected.rows));
  EXPECT_EQ(metrics.gmBlackBoxX, static_cast<gdi::UINT>(expected.width));
  EXPECT_EQ(metrics.gmBlackBoxY, static_cast<gdi::UINT>(expected.rows));
  EXPECT_EQ(metrics.gmptGlyphOrigin.x, expected.left);
  EXPECT_EQ(metrics.gmptGlyphOrigin.y, expected.top);
  EXPECT_EQ(metrics.gmCellIncX, expected.advance);

  std::vector<unsigned char> buffer(size, 0xCD);
  ASSERT_EQ(gdi::GetGlyphOutlineW(dc, code, format.format, &metrics, size, buffer.data(), &kIdentity), size);
  const std::vector<int> values = Unpack(buffer, expected.width, expected.rows, format.levels, pitch);
  int highest = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int coverage = expected.coverage[i];
    const int want = format.levels == 0 ? (coverage != 0 ? 1 : 0)
                                        : static_cast<int>(std::lround(coverage * format.levels / 255.0));
    ASSERT_EQ(values[i], want) << "pixel " << i;
    highest = std::max(highest, values[i]);
  }
  // A solid glyph reaches the top level: 2, 17 or 65 levels.
  EXPECT_EQ(highest, format.levels == 0 ? 1 : format.levels);
}

}  // namespace gdi_test
