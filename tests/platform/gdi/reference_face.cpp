/*
 * Finds an installed face through fontconfig, opens it with FreeType, and derives from its tables
 * and glyph slot the numbers the GDI tests expect. The constructor leaves the face null when the
 * lookup fails, so ok() has to be checked before the other methods, which use the face directly.
 * Cell heights go through PixelsPerEmForCell first, and its result is the size Render takes.
 */
#include "tests/platform/gdi/reference_face.h"

#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <cmath>

namespace gdi_test {

ReferenceFace::ReferenceFace(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // Fontconfig answers with its nearest match even when the family is not installed. Comparing the
  // names rejects a substitute, so a test can't measure the wrong face.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      family == reinterpret_cast<const char*>(matchedFamily)) {
    // The matched strings belong to the pattern, so the path is copied before the pattern is
    // destroyed.
    file_ = reinterpret_cast<const char*>(file);
    FT_Init_FreeType(&library_);
    if (FT_New_Face(library_, file_.c_str(), index, &face_) != 0) face_ = nullptr;
  }
  FcPatternDestroy(match);
}

ReferenceFace::~ReferenceFace() {
  // The face goes first, because it belongs to the library and closing the library would free it
  // too.
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

int ReferenceFace::WinAscent() const {
  return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))->usWinAscent;
}

int ReferenceFace::WinDescent() const {
  return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))->usWinDescent;
}

int ReferenceFace::PixelsPerEmForCell(int cellHeight) const {
  // With 2048 units per em and an ascent and descent of 2384 together, a cell of 32 gives 32 *
  // 2048 / 2384 = 27.49, so 27 pixels.
  return static_cast<int>(
      std::lround(static_cast<double>(cellHeight) * face_->units_per_EM / (WinAscent() + WinDescent())));
}

ReferenceFace::Bitmap ReferenceFace::Render(unsigned glyphIndex, int pixelsPerEm, bool antialiased) const {
  Bitmap out;
  // A width of 0 means the same as the height. This changes the shared face although the method is
  // const, so the size is set anew on each call.
  FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelsPerEm));
  FT_Load_Glyph(face_, glyphIndex, antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  FT_Render_Glyph(face_->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
  const FT_Bitmap& bitmap = face_->glyph->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.left = face_->glyph->bitmap_left;
  out.top = face_->glyph->bitmap_top;
  // The advance is in 64ths of a pixel, and adding 32 rounds it: 620 becomes 652 >> 6 = 10.
  out.advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
  for (int y = 0; y < out.rows; ++y) {
    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
    for (int x = 0; x < out.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      // One-bit rows hold the leftmost pixel in the highest bit, so x = 10 is bit 5 of byte 1.
      // Scaling to 0 or 255 gives both modes the same range.
      out.coverage.push_back(mono ? ((row[x / 8] >> (7 - x % 8)) & 1) * 255 : row[x]);
    }
  }
  return out;
}

}  // namespace gdi_test
