#pragma once
// Font handles: creating fonts from installed faces, their settings, the
// default font that the handle -2 names, the start, stop, reset and
// restore of the font system, and the installed faces.
//
// Every call that takes a font handle accepts -2 for the default font
// (brought up to date first); an invalid handle gives -1. A handle whose
// asynchronous creation is pending is waited for first.

#include <cstdint>

#include "library/font/RzFontTypes.h"

namespace RuZiv {

// ---- Creation (the font handle, or -1) --------------------------------------
//
// Negative size means 16, negative thickness 6 (GDI weight 100 times it),
// negative type 0, negative edge size 1 (0 for a type without the edge
// bit). A charset outside 0..7 is the library's current one, which the
// Windows part may drop when the face lacks it. `handle` -1 makes a new
// handle, another value re-creates that handle value.

// The game's call: the face in the narrow code page, or null.
int CreateFontToHandle(const char* face, int size, int thickness, FontType type, int charset, int edgeSize,
                       int italic, int handle);
// With the current creation settings; asynchronous when the library loads
// asynchronously.
int Font_CreateHandleWide(const char16_t* face, int size, int thickness, FontType type, int charset,
                          int edgeSize, int italic, int handle);
int Font_CreateHandleFromFace(const FontCreateSettings* settings, const char16_t* face, int size,
                              int thickness, FontType type, int charset, int edgeSize, int italic, int handle,
                              int async);
// From a font data image ("FNTF", versions 0 and 1): the font keeps its
// own copy, taken when the creation runs (an asynchronous caller keeps the
// image valid until then). A negative edge size is 0. -1 for a wrong magic
// or version or a damaged image.
int Font_CreateHandleFromMemoryData(const void* image, int imageSize, int edgeSize);
int Font_CreateHandleFromDataImage(const FontCreateSettings* settings, const void* image, int imageSize,
                                   int edgeSize, int handle, int async);
// Deletes the handle (0), -1 when it is invalid.
int Font_DeleteHandle(int handle);

// ---- Creation settings -------------------------------------------------------

FontCreateSettings* Font_GetCreateSettings(FontCreateSettings* settings);
// 0 keeps the glyph caches of fonts made from now on in memory. 0.
int Font_SetCreateCacheInTexture(int flag);
int Font_SetCreateCacheGlyphCount(int count);

// ---- Per handle (0, or -1 for an invalid handle) -----------------------------

int Font_SetHandleCharGap(int gap, int handle);
// Also marks the line gap as set; nothing clears that.
int Font_SetHandleLineGap(int gap, int handle);
int Font_SetHandleCodePage(int codePage, int handle);
// Clears *notify now (when not null); the font's release sets it to 1.
int Font_SetHandleDeleteNotify(int handle, std::int32_t* notify);
// The text code page, else the charset's, else the narrow code page. -2 is
// invalid here.
int Font_GetHandleCodePage(int handle);
FontHandleData* Font_GetHandleRecord(int handle);
// Every output may be null; the face is the wide face.
int Font_GetHandleInfo(char16_t* face, int* size, int* thickness, int handle, FontType* type, int* charset,
                       int* edgeSize, int* italic);
// 1 or 0; -1 for an invalid handle.
int Font_IsHandleCachedInTexture(int handle);
// 1 or 0.
int Font_IsValidHandle(int handle);
int Font_GetHandleSize(int handle);
int Font_GetHandleCharGap(int handle);
// The graph becomes the glyph of the text's first character: its record is
// reused, or one of 256 is added (-1 when all are in use).
int Font_SetGlyphImageWide(int handle, const char16_t* text, int graph, int x, int y, int advance);
// The text in the handle's code page.
int Font_SetGlyphImage(int handle, const char* text, int graph, int x, int y, int advance);

// ---- The default font --------------------------------------------------------

// Without bringing it up to date.
int Font_GetDefaultHandle();
// Rebuilds the default font when a default differs from it. 0, or -1 when
// no font can be had.
int Font_UpdateDefaultFont();
// Before the font system starts these only record their values.
int Font_SetDefaultFontAll(const char16_t* face, int size, int thickness, FontType type, int charset,
                           int edgeSize, int italic);
int Font_SetDefaultSize(int size);
int Font_SetDefaultThickness(int thickness);
int Font_SetDefaultType(FontType type);
int Font_SetDefaultFaceWide(const char16_t* face, int charset);
int Font_SetDefaultFace(const char* face, int charset);
int Font_SetDefaultCharGap(int gap);

// ---- The font system ---------------------------------------------------------

// -1 when running already; creates the default font.
int Font_InitializeSystem();
// -1 when not running; deletes every font.
int Font_TerminateSystem();
// Deletes every font and, unless `noRecreate`, makes the default font again.
int Font_ReinitializeAll(int noRecreate);
int Font_ResetAllHandles();
// After a lost device: every font is made again under its handle value,
// keeping its gaps and code page (not its image glyphs). -1 before start.
int Font_RestoreAllHandles();

// ---- Installed faces ---------------------------------------------------------
//
// Names are full face names in 64-byte entries of the narrow code page;
// vertical faces ("@" first) are never listed and every name once. A
// maximum of 0 means none. The count, or -1 when memory is short.

// Every face; with `japaneseOnly`, TrueType faces of the Japanese script.
int Font_ListFaceNames(char* names, int maximum, int japaneseOnly);
int Font_ListFaceNamesByCharset(char* names, int maximum, int charset);
int Font_ListFaceNamesLike(char* names, int maximum, const char* face, int charset);
// 1 when a non-vertical face of that name exists for the charset (any
// charset for -1; any face for an empty name), else 0.
int Font_IsFaceInstalled(const char* face, int charset);

// ---- Drawing and measuring ---------------------------------------------------
//
// Colours are packed as the screen packs them; edge colour 0 is black.
// `flag` / `vertical` 1 draws the text top to bottom, each glyph turned a
// quarter clockwise, later lines to the left. Handle -2 is the default
// font. Drawing gives 0 (also when there is nothing to draw: no text,
// length 0, an empty draw area), or -1 for an invalid handle (logged), a
// code page the handle cannot give, or a text that could not be drawn.

// `units` code units of UTF-16 text, negative for the whole text.
int Font_DrawStringWide(int x, int y, const char16_t* text, int units, std::uint32_t color, int handle,
                        std::uint32_t edgeColor, int flag);
int Font_DrawStringScaledWide(float x, float y, double xRate, double yRate, const char16_t* text, int units,
                              std::uint32_t color, int handle, std::uint32_t edgeColor, int flag);
// Turned by `angle` radians about (centreX, centreY), a point of the text
// in its own pixels before scaling, which lands on (x, y).
int Font_DrawStringRotatedWide(int x, int y, double xRate, double yRate, double centreX, double centreY,
                               double angle, std::uint32_t color, int handle, std::uint32_t edgeColor, int flag,
                               const char16_t* text, int units);
// The 8-bit forms: the text in the handle's code page.
int Font_DrawString(int x, int y, const char* text, std::uint32_t color, int handle, std::uint32_t edgeColor,
                    int vertical);
int Font_DrawStringScaled(float x, float y, double xRate, double yRate, const char* text, std::uint32_t color,
                          int handle, std::uint32_t edgeColor, int vertical);
int Font_DrawStringRotated(int x, int y, double xRate, double yRate, double centreX, double centreY, double angle,
                           std::uint32_t color, int handle, std::uint32_t edgeColor, int vertical,
                           const char* text);

// The width in pixels (the height for vertical text: its longest column),
// or -1 for an invalid handle. Length 0 takes the text's own length, cut
// to `limit` when that is 0 or more and smaller; a negative length reads
// up to the terminator. Handle -2 is the default font.
int Font_MeasureStringWide(const char16_t* text, int length, int limit, int handle, int vertical);
// The same for 8-bit text in the handle's code page; `length` in its code
// units, negative for the whole text. -1 also when the handle has no code
// page or a buffer cannot be had.
int Font_MeasureString(const char* text, int length, int handle, int vertical);
int Font_MeasureStringDefault(const char* text, int length, int vertical);

// The text (in the default font's code page) with the default font,
// horizontally. Also notes its call, with the position, colour and text,
// in the call record.
int Font_DrawStringDefault(int x, int y, const char* text, std::uint32_t color, std::uint32_t edgeColor);
// printf-style text with the default font, black edge, horizontally; at
// most 2,047 bytes of it.
int Font_DrawFormatDefault(int x, int y, std::uint32_t color, const char* format, ...);

}  // namespace RuZiv
