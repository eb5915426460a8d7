#pragma once
// The independent side of the GDI stand-in's tests: an installed face
// opened with FreeType directly, and what the GDI conventions make of its
// tables, computed here from FreeType's own numbers.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace gdi_test {

// One face found by its family name through fontconfig (the upright
// regular style), opened and kept open.
class ReferenceFace {
 public:
  explicit ReferenceFace(const std::string& family);
  ~ReferenceFace();
  ReferenceFace(const ReferenceFace&) = delete;
  ReferenceFace& operator=(const ReferenceFace&) = delete;

  bool ok() const { return face_ != nullptr; }
  FT_Face face() const { return face_; }
  const std::string& file() const { return file_; }

  int WinAscent() const;
  int WinDescent() const;
  // The whole pixels per em of a cell height.
  int PixelsPerEmForCell(int cellHeight) const;

  struct Bitmap {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<int> coverage;  // 0..255 per pixel, rows top down
  };
  // The glyph at `pixelsPerEm`, hinted, one bit per pixel or grey.
  Bitmap Render(unsigned glyphIndex, int pixelsPerEm, bool antialiased) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string file_;
};

}  // namespace gdi_test
