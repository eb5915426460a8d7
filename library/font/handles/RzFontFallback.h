#pragma once
// The built-in fallback font that stands in for the default font when no
// face font can be made.
//
// For now there is none: the font data images and the built-in font's
// glyph sheet come with the data-image fonts, and until then the default
// font is simply missing when its face cannot be made.

namespace RuZiv {

// The fallback font's handle, or -1 when its glyph sheet cannot be had.
int Font_CreateFallbackFont();
// 1 while the fallback font's glyph graphs exist.
int Font_FallbackGlyphsExist();
// Frees the glyph sheet and graphs at the font system's end.
void Font_ReleaseFallbackFont();

}  // namespace RuZiv
