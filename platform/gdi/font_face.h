#pragma once
// One GDI font on FreeType: the face CreateFont chose, scaled the GDI way,
// with its text metrics, glyph bitmaps, kerning pairs and shaping.
//
// Scaling: a positive height is the cell height (ascent + descent of the
// OS/2 Windows metrics), a negative one the em height; the glyphs are drawn
// at the whole pixels per em nearest to that. A weight of 600 or more on a
// face lighter than that is emboldened, an italic request on an upright
// face is slanted, as GDI simulates them.
//
// A character the face lacks is drawn, measured and placed with the first
// installed face that has it (face_registry.h's fallback faces), at the
// same pixels per em on the same baseline, so that text in a script the
// chosen face lacks does not come out as boxes; the face's own characters
// are never touched. Glyph indices and shaping stay the face's own.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/gdi/face_registry.h"
#include "platform/gdi/types.h"

namespace gdi {

// A rendered glyph: one coverage byte per pixel (0 to 255), rows top down.
struct GlyphImage {
  int width = 0;
  int rows = 0;
  // From the pen position to the left edge; from the baseline up to the top.
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

struct ShapedGlyph {
  UINT index;
  int advance;
  UINT cluster;  // the first UTF-16 unit the glyph comes from
};

class FontFace {
 public:
  // Null when no face can be had for the request.
  static std::unique_ptr<FontFace> Create(const LOGFONTW& request);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The request as given (GetObject reports it).
  const LOGFONTW& Request() const { return request_; }
  const TEXTMETRICW& Metrics() const { return metrics_; }
  int PixelsPerEm() const { return pixelsPerEm_; }
  // The family of the face chosen for the request.
  const std::u16string& Family() const { return chosen_.family; }

  // 0 for a character the face lacks (its missing-glyph box).
  UINT GlyphIndex(char32_t code);

  // Where a character's glyph comes from: this face, or for a character it
  // lacks the fallback face that has it; this face's missing-glyph box when
  // no installed face has it.
  struct GlyphSource {
    FontFace* face;
    UINT index;
  };
  GlyphSource SourceOf(char32_t code);
  // `antialiased` renders grey coverage, else one bit per pixel (0 or 255).
  // False when FreeType cannot load or render the glyph.
  bool Render(UINT glyphIndex, bool antialiased, GlyphImage* image);
  // The horizontal pairs of the face's 'kern' table, by character, in
  // pixels at this size.
  std::vector<KERNINGPAIR> KerningPairs();
  // The glyphs HarfBuzz makes of the text (variation selectors through
  // FreeType's variant lookup).
  std::vector<ShapedGlyph> Shape(std::u16string_view text);
  // The advance of each character, surrogate pairs joined, without kerning.
  int TextWidth(std::u16string_view text);

 private:
  FontFace() = default;
  bool Open(const LOGFONTW& request);
  bool OpenFile(const ChosenFace& chosen);
  // A face for the characters `primary` lacks, at its size and style.
  static std::unique_ptr<FontFace> CreateFallback(const FontFace& primary, const ChosenFace& chosen);
  void ComputeMetrics(int faceWeight, bool faceItalic, BYTE charset);
  void ChooseSimulation(int faceWeight, bool faceItalic);
  // Under the lock.
  FontFace* FallbackFor(char32_t code);
  int Advance(UINT glyphIndex);
  int LockedAdvance(UINT glyphIndex);

  std::mutex mutex_;
  LOGFONTW request_{};
  TEXTMETRICW metrics_{};
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
  int pixelsPerEm_ = 0;
  // 26.6 pixels of emboldening, 0 for none; whole pixels added to advances.
  FT_Pos emboldenStrength_ = 0;
  int emboldenPixels_ = 0;
  bool slanted_ = false;

  ChosenFace chosen_{};
  // Made at the first character the face lacks.
  std::unique_ptr<FallbackFaces> fallbacks_;
  // Null for a character no installed face has.
  std::map<char32_t, FontFace*> fallbackByCode_;
  std::vector<std::unique_ptr<FontFace>> fallbackFaces_;
};

}  // namespace gdi
