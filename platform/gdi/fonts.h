#pragma once
// gdi32's font and text calls on FreeType, HarfBuzz and fontconfig, with
// the conventions GDI callers rely on:
// - CreateFontW: a positive height is the cell height (ascent + descent of
//   the OS/2 Windows metrics), a negative one the em height; faces not
//   installed here are substituted (face_registry.h). Never fails for an
//   unknown face, as GDI does not.
// - GetTextMetricsW: ascent and descent from the OS/2 Windows metrics at
//   the font's scale; internal leading = height - pixels per em.
// - GetGlyphOutlineW: GGO_BITMAP (1 bit, most significant first), and
//   GGO_GRAY2/4/8_BITMAP (one byte per pixel, levels 0-4, 0-16, 0-64 from
//   FreeType's coverage, rounded); rows top down, each padded to 4 bytes.
//   The origin is measured up from the baseline. An empty glyph (a space)
//   needs 0 bytes and reports a 1 x 1 box. Only the identity matrix.
// - GetKerningPairsW: the face's 'kern' table, in pixels at the font's size.

#include "platform/gdi/types.h"

namespace gdi {

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const WCHAR* faceName);
HFONT CreateFontIndirectW(const LOGFONTW* font);

// Of the font selected into the memory device context.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// The family the selected font was found as (not the one asked for), cut
// to `count` units with its terminator; the units copied, terminator
// included, or those needed when `name` is null; 0 on failure.
int GetTextFaceW(HDC dc, int count, WCHAR* name);
// Each character's glyph in the selected font's own face (no fallback):
// a character it lacks gives 0xFFFF with GGI_MARK_NONEXISTING_GLYPHS, else
// 0. The count converted, GDI_ERROR on failure.
DWORD GetGlyphIndicesW(HDC dc, const WCHAR* text, int count, WORD* indices, DWORD flags);
// The bytes the bitmap needs (buffer null or size 0), the bytes written,
// or GDI_ERROR.
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize,
                       void* buffer, const MAT2* matrix);
// For tests of callers' fallbacks: GetGlyphOutlineW answers GDI_ERROR for
// this character (asked by code, not by glyph index) until cleared, as
// GDI does for fonts it cannot outline.
void SetGlyphOutlineFailure(UINT character);
void ClearGlyphOutlineFailure();
// With pairs null: the number of pairs; else the number copied.
DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs);
// Fills lpGlyphs (up to nGlyphs, which becomes the count written) with the
// shaped glyphs and lpDx with their advances; returns the extent (width in
// the low word, height in the high word), 0 on failure. Only GCP_GLYPHSHAPE
// and 0 are understood as flags.
DWORD GetCharacterPlacementW(HDC dc, const WCHAR* text, int count, int maxExtent, GCP_RESULTSW* results,
                             DWORD flags);
// Sum of the characters' advances; cy the cell height.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
// Draws into the selected DIB section of 8 or 32 bits, without
// anti-aliasing: text pixels take the text colour, and in OPAQUE mode the
// text's cell box the background colour (for 8 bits, the nearest palette
// entry). (x, y) is the box's top left.
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);

// Every family (empty lfFaceName) or every style of one family, once per
// character set (all of them for DEFAULT_CHARSET), with the full name, the
// style and the script name; families for East Asian text also under
// their vertical name ("@" first). The callback's records are
// ENUMLOGFONTEXW and NEWTEXTMETRICEXW. Returns the callback's last result,
// 1 when it was not called.
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW callback, LPARAM parameter, DWORD flags);

// A font file (a Windows path) for this process alone: flags must hold
// FR_PRIVATE. The number of faces added, 0 on failure.
int AddFontResourceExW(const WCHAR* fileName, DWORD flags, void* reserved);
BOOL RemoveFontResourceExW(const WCHAR* fileName, DWORD flags, void* reserved);

}  // namespace gdi
