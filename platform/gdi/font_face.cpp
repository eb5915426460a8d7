/*
 * Opens the font file chosen for a LOGFONTW, scales it to the requested height and supplies
 * metrics, glyph images, advances and shaped text. Opening runs in a fixed order: choose the face,
 * open the file, compute the metrics and with them the em size, set that size, then create the
 * HarfBuzz font from the sized face. Characters the face lacks are looked up in fallback faces,
 * which are opened on demand at the same em size and owned by the primary face. A mutex in each
 * object guards its FreeType face, because loading a glyph overwrites the face's single glyph
 * slot.
 */
#include "platform/gdi/font_face.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi/face_registry.h"
#include "platform/gdi/text_units.h"

namespace gdi {
namespace {

// A cell of 16 pixels when the request leaves the height to GDI.
constexpr int kDefaultCellHeight = 16;
// The slant of a simulated italic (about 12 degrees), as a 16.16 shear.
constexpr FT_Fixed kSlantShear = 0x3666;

long Round(double value) { return std::lround(value); }

struct VerticalMetrics {
  int ascent;
  int descent;
};

// The OS/2 Windows ascent and descent; the horizontal header's when the
// face has no OS/2 table.
VerticalMetrics WindowsMetrics(FT_Face face) {
  // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two values are both
  // zero is passed over as well, since ComputeMetrics divides by their sum. The header's descender
  // is negative below the baseline, hence the sign change.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Create(const LOGFONTW& request) {
  std::unique_ptr<FontFace> font(new FontFace);
  // When Open fails halfway, the destructor releases whatever had been opened, as it tests each
  // handle for null.
  if (!font->Open(request)) return nullptr;
  return font;
}

FontFace::~FontFace() {
  // The HarfBuzz font holds a reference to the FreeType face, and the library owns the face, so
  // they are released in this order.
  if (shaper_ != nullptr) hb_font_destroy(shaper_);
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool FontFace::Open(const LOGFONTW& request) {
  request_ = request;
  std::u16string name = FieldText(request.lfFaceName, LF_FACESIZE);
  // A vertical face is drawn with its horizontal glyphs.
  if (!name.empty() && name.front() == u'@') name.erase(0, 1);
  const int weight = request.lfWeight > 0 ? request.lfWeight : FW_NORMAL;
  const bool italic = request.lfItalic != 0;
  std::optional<ChosenFace> chosen = ChooseFace(name, weight, italic, request.lfCharSet);
  if (!chosen || !OpenFile(*chosen)) return false;
  // Sets pixelsPerEm_, which the size call below needs. The HarfBuzz font comes last because it
  // takes its scale from the size the face has when it is created.
  ComputeMetrics(chosen->weight, chosen->italic, request.lfCharSet);
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelsPerEm_)) != 0) return false;
  shaper_ = hb_ft_font_create_referenced(face_);
  hb_ft_font_set_load_flags(shaper_, FT_LOAD_NO_HINTING);
  return true;
}

bool FontFace::OpenFile(const ChosenFace& chosen) {
  chosen_ = chosen;
  if (FT_Init_FreeType(&library_) != 0) return false;
  if (FT_New_Face(library_, chosen.file.c_str(), chosen.index, &face_) != 0) return false;
  // Bitmap-only faces are refused, as the size, metrics and simulated styles are all derived from
  // outlines.
  return FT_IS_SCALABLE(face_);
}

std::unique_ptr<FontFace> FontFace::CreateFallback(const FontFace& primary, const ChosenFace& chosen) {
  std::unique_ptr<FontFace> font(new FontFace);
  font->request_ = primary.request_;
  if (!font->OpenFile(chosen)) return nullptr;
  // The em size is taken over and not computed from the fallback's own ascent and descent, so its
  // characters match the primary's in size. Neither metrics nor a shaper are set up for a
  // fallback. Bold and italic simulation follow the fallback file's own weight and slant.
  font->pixelsPerEm_ = primary.pixelsPerEm_;
  font->ChooseSimulation(chosen.weight, chosen.italic);
  if (FT_Set_Pixel_Sizes(font->face_, 0, static_cast<FT_UInt>(font->pixelsPerEm_)) != 0) return nullptr;
  return font;
}

void FontFace::ComputeMetrics(int faceWeight, bool faceItalic, BYTE charset) {
  const VerticalMetrics windows = WindowsMetrics(face_);
  const double unitsPerEm = face_->units_per_EM;
  const double cellUnits = windows.ascent + windows.descent;
  TEXTMETRICW& tm = metrics_;
  // A negative height is the em size, a positive one the whole cell. With 1000 units per em,
  // ascent 880 and descent 220, height -20 gives em 20, ascent 18 and descent 4. Height 22 gives
  // em 22 * 1000 / 1100 = 20 and ascent 18; the descent is the remainder, 4, so that rounding
  // cannot change the cell height.
  if (request_.lfHeight < 0) {
    pixelsPerEm_ = -request_.lfHeight;
    tm.tmAscent = Round(windows.ascent * pixelsPerEm_ / unitsPerEm);
    tm.tmDescent = Round(windows.descent * pixelsPerEm_ / unitsPerEm);
  } else {
    const int cell = request_.lfHeight > 0 ? request_.lfHeight : kDefaultCellHeight;
    pixelsPerEm_ = Round(cell * unitsPerEm / cellUnits);
    tm.tmAscent = Round(windows.ascent * cell / cellUnits);
    tm.tmDescent = cell - tm.tmAscent;
  }
  // A very small cell can round to zero: height 1 with a cell of 3000 units and 1000 units per em
  // gives 0.33.
  pixelsPerEm_ = std::max(pixelsPerEm_, 1);
  const double scale = pixelsPerEm_ / unitsPerEm;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - pixelsPerEm_);
  const double lineGapUnits = face_->height - (face_->ascender - face_->descender);
  const double hheaExtent = face_->ascender - face_->descender;
  // The part of the line gap already taken up by a Windows cell taller than the header's extent is
  // subtracted. With gap 200, cell 1100 and extent 1000, 100 units remain, or 2 pixels at em 20. A
  // negative rest counts as zero.
  tm.tmExternalLeading = std::max<LONG>(0, Round((lineGapUnits - (cellUnits - hheaExtent)) * scale));

  // Must come after the em size is known and before the widths, which include emboldenPixels_.
  ChooseSimulation(faceWeight, faceItalic);
  const int weight = request_.lfWeight > 0 ? request_.lfWeight : faceWeight;

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  const double average = os2 != nullptr ? os2->xAvgCharWidth : face_->max_advance_width / 2.0;
  tm.tmAveCharWidth = Round(average * scale) + emboldenPixels_;
  tm.tmMaxCharWidth = Round(face_->max_advance_width * scale) + emboldenPixels_;
  tm.tmWeight = weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = u' ';
  tm.tmLastChar = u'\xFFFC';
  tm.tmDefaultChar = u'\x1F';
  tm.tmBreakChar = u' ';
  tm.tmItalic = request_.lfItalic != 0 ? 255 : 0;
  tm.tmUnderlined = request_.lfUnderline;
  tm.tmStruckOut = request_.lfStrikeOut;
  // The bit named TMPF_FIXED_PITCH means variable pitch when it is set, so it is left out for
  // fixed-width faces.
  tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(face_) ? 0 : TMPF_FIXED_PITCH);
  // When the request leaves the set open, a face that has a glyph for a hiragana letter reports
  // the Japanese set, any other the ANSI set.
  if (charset == DEFAULT_CHARSET)
    charset = FT_Get_Char_Index(face_, U'あ') != 0 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  tm.tmCharSet = charset;
}

void FontFace::ChooseSimulation(int faceWeight, bool faceItalic) {
  const int weight = request_.lfWeight > 0 ? request_.lfWeight : faceWeight;
  // Only a face lighter than 600 is thickened, so a real bold is not made bolder. The amount is a
  // 24th of the em but at least one pixel: em 48 gives 2, em 10 gives 1. The strength is the same
  // amount in FreeType's 26.6 units, 64 to the pixel.
  if (weight >= 600 && faceWeight < 600) {
    emboldenPixels_ = std::max(1, static_cast<int>(Round(pixelsPerEm_ / 24.0)));
    emboldenStrength_ = emboldenPixels_ * 64;
  }
  slanted_ = request_.lfItalic != 0 && !faceItalic;
}

UINT FontFace::GlyphIndex(char32_t code) {
  std::lock_guard lock(mutex_);
  return FT_Get_Char_Index(face_, code);
}

// A glyph index means something only together with the face it came from, so both are returned. If
// no face has the character, the result is glyph 0 of this face, its missing-glyph shape.
FontFace::GlyphSource FontFace::SourceOf(char32_t code) {
  std::lock_guard lock(mutex_);
  const UINT own = FT_Get_Char_Index(face_, code);
  if (own != 0) return {this, own};
  FontFace* fallback = FallbackFor(code);
  if (fallback == nullptr) return {this, 0};
  return {fallback, FT_Get_Char_Index(fallback->face_, code)};
}

FontFace* FontFace::FallbackFor(char32_t code) {
  // Failed searches are remembered too, as null, so a character that no font has is searched for
  // only once. The stored pointers stay good when fallbackFaces_ grows, since that vector holds
  // owning pointers and not the faces themselves.
  const auto known = fallbackByCode_.find(code);
  if (known != fallbackByCode_.end()) return known->second;
  if (fallbacks_ == nullptr) {
    const int weight = request_.lfWeight > 0 ? request_.lfWeight : chosen_.weight;
    fallbacks_ =
        std::make_unique<FallbackFaces>(chosen_.family, weight, request_.lfItalic != 0, request_.lfCharSet);
  }
  FontFace* found = nullptr;
  if (const std::optional<ChosenFace> chosen = fallbacks_->For(code); chosen) {
    // Many characters lead to the same file and index, and they share one opened face.
    for (const std::unique_ptr<FontFace>& face : fallbackFaces_)
      if (face->chosen_.file == chosen->file && face->chosen_.index == chosen->index) found = face.get();
    if (found == nullptr) {
      if (std::unique_ptr<FontFace> made = CreateFallback(*this, *chosen); made != nullptr) {
        found = made.get();
        fallbackFaces_.push_back(std::move(made));
      }
    }
  }
  fallbackByCode_[code] = found;
  return found;
}

bool FontFace::Render(UINT glyphIndex, bool antialiased, GlyphImage* image) {
  std::lock_guard lock(mutex_);
  FT_Int32 flags = antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  // Simulated styles need the outline.
  if (emboldenStrength_ != 0 || slanted_) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face_, glyphIndex, flags) != 0) return false;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (slanted_) {
      // Moves each point to the right by 0x3666 / 0x10000, about 0.21, of its height: a point 100
      // units above the baseline moves by 21, and the baseline stays where it is.
      FT_Matrix shear{0x10000, kSlantShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    // Thickens horizontally only, so the glyph keeps its height. The advance below grows by the
    // same number of pixels.
    if (emboldenStrength_ != 0) FT_Outline_EmboldenXY(&slot->outline, emboldenStrength_, 0);
  }
  // The advance is in 64ths of a pixel, and adding 32 rounds to nearest: 544 (8.5 pixels) becomes
  // 9.
  image->advance = static_cast<int>((slot->advance.x + 32) >> 6) + emboldenPixels_;
  // FreeType gives an empty outline a one-pixel bitmap; GDI gives none.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0) {
    *image = GlyphImage{0, 0, 0, 0, image->advance, {}};
    return true;
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  image->width = static_cast<int>(bitmap.width);
  image->rows = static_cast<int>(bitmap.rows);
  image->left = slot->bitmap_left;
  image->top = slot->bitmap_top;
  image->coverage.assign(static_cast<std::size_t>(image->width) * image->rows, 0);
  for (int y = 0; y < image->rows; ++y) {
    // Rows lie pitch bytes apart, which may be more than the pixels need because of padding.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < image->width; ++x) {
      std::uint8_t value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // One bit per pixel, leftmost in the high bit: x = 10 is tested in byte 1 with mask 0x20.
        value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Stretches the bitmap's grey levels to 0 to 255. With 256 levels the value is unchanged;
        // with 17 levels, 16 becomes 255.
        value = static_cast<std::uint8_t>(row[x] * 255 / std::max<unsigned>(bitmap.num_grays - 1, 1));
      }
      image->coverage[static_cast<std::size_t>(y) * image->width + x] = value;
    }
  }
  return true;
}

// Takes no lock although it overwrites the glyph slot, so the caller must hold mutex_, as
// LockedAdvance does. A glyph that cannot be loaded has width 0.
int FontFace::Advance(UINT glyphIndex) {
  if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_TARGET_MONO) != 0) return 0;
  return static_cast<int>((face_->glyph->advance.x + 32) >> 6) + emboldenPixels_;
}

int FontFace::LockedAdvance(UINT glyphIndex) {
  std::lock_guard lock(mutex_);
  return Advance(glyphIndex);
}

int FontFace::TextWidth(std::u16string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Holds no lock across the loop: SourceOf and LockedAdvance each lock for themselves, the
    // latter on the face that supplies the glyph, which may be a fallback.
    const GlyphSource source = SourceOf(ReadCodePoint(text, &i));
    width += source.face->LockedAdvance(source.index);
  }
  return width;
}

std::vector<ShapedGlyph> FontFace::Shape(std::u16string_view text) {
  std::lock_guard lock(mutex_);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  // Sets direction, script and language from the text itself; HarfBuzz needs a direction before it
  // can shape.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(shaper_, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  std::vector<ShapedGlyph> glyphs;
  glyphs.reserve(count);
  // After shaping, codepoint holds a glyph index of this face and cluster the UTF-16 position in
  // text that the glyph belongs to. The arrays belong to the buffer, so they are copied before it
  // is destroyed.
  for (unsigned i = 0; i < count; ++i)
    glyphs.push_back(
        {infos[i].codepoint, static_cast<int>((positions[i].x_advance + 32) >> 6), infos[i].cluster});
  hb_buffer_destroy(buffer);
  return glyphs;
}

}  // namespace gdi
