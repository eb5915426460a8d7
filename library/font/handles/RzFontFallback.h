#pragma once
// The built-in fallback font that stands in for the default font when no
// face font can be made: a font from a built-in data image without glyphs,
// whose characters 0-127 are image glyphs cut from a built-in glyph sheet
// (8 x 16 pixels each, advancing 8).

#include <cstdint>

namespace RuZiv {

inline constexpr int kFallbackCellWidth = 8;
inline constexpr int kFallbackCellHeight = 16;
inline constexpr int kFallbackGlyphCount = 128;

// The built-in font data image.
extern const unsigned char kFallbackFontImage[];
extern const int kFallbackFontImageBytes;
// The glyph sheet as a Windows bitmap file: its size, and its bytes
// written into `file` (kFallbackSheetBytes of them).
extern const int kFallbackSheetBytes;
void Font_DrawFallbackSheet(unsigned char* file);

// The sheet once unpacked (null until then) and the graphs cut from it
// (-1 for a deleted one, 0 before the first load).
extern unsigned char* g_FallbackGlyphSheet;
extern std::int32_t g_FallbackGlyphGraphs[kFallbackGlyphCount];

// Makes the fallback font into *handle (-1 when even the data image font
// cannot be made) and gives it its glyph images. 0, or -1 when the font or
// the glyph sheet's memory cannot be had (the font then has no glyph
// images).
int Font_CreateFallbackFont(int* handle);
// 1 while the fallback font's glyph graphs exist.
int Font_FallbackGlyphsExist();
// Frees the glyph sheet and graphs at the font system's end.
void Font_ReleaseFallbackFont();

}  // namespace RuZiv
