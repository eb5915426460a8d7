#pragma once
// Image glyphs (graphs a program set as the glyphs of characters) drawn by
// the software paths: the graph's memory image blitted into the text's
// memory image in the body colour's tint, keyed, turned a quarter clockwise
// for vertical text like every other glyph.

#include "library/font/RzFontTypes.h"
#include "library/font/draw/RzFontMemImgWrite.h"

namespace RuZiv {

// Draws nothing when the graph is gone or has no memory image. The
// rasteriser's clip rectangle limits the drawing; its blend is set to none
// for the glyph and back to the front end's afterwards.
void Font_DrawImageGlyphToMemImg(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place,
                                 MEMIMG* destination);

}  // namespace RuZiv
