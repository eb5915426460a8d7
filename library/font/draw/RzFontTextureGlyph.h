#pragma once
// Glyphs put on the draw target through the graphics front end's graph
// drawing: cache glyphs as parts of the font's cache texture (the edge
// layer from its right half first, then the body), image glyphs as their
// own graphs, plain, scaled or rotated, horizontal or vertical. The colour
// comes from the draw tint, set to the edge or body tint per layer.

#include <cstdint>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

enum class TextureTextForm { Plain, Scaled, Rotated };

// What stays the same for every glyph of one text.
struct TextureTextFrame {
  TextureTextForm form;
  // The text's origin, the leading shift applied (whole pixels for the
  // plain form).
  double originX;
  double originY;
  double xRate;
  double yRate;
  int vertical;
  // Added to the corners of turned glyphs: -0.5 where the device puts
  // pixel centres on half coordinates.
  float halfPixel;
  // Rotated form: the centre in text pixels and the angle's sine and cosine.
  double centreX;
  double centreY;
  float sine;
  float cosine;
  std::uint32_t bodyTint;  // 0x00RRGGBB
  std::uint32_t edgeTint;
};

// Draws one glyph whose pen and line offset the layout found. The draw
// area and a blend graph the caller set are in force again afterwards; the
// tint is left at the body tint.
void Font_DrawTextureGlyph(const FontHandleData& font, const GlyphSlot& glyph, double pen, double lineOffset,
                           const TextureTextFrame& frame);

}  // namespace RuZiv
