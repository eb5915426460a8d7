#pragma once
// Font handles, as the screen log uses them.
//
// For now a font is only its size: creating, measuring, deleting and the
// delete notice work, drawing draws nothing, and every unit measures half
// the font size. Glyph rendering comes with the fonts subsystem.

#include <cstdint>

namespace RuZiv {

// The settings every font creation starts from.
struct FontCreateSettings {
  int charSet;
  int antialiasing;
};

void Font_GetCreateSettings(FontCreateSettings* settings);
// A face of null is the default face. The further options are the
// character set, the edge size, italics, a handle to reuse and a flag (the
// screen log passes -1, -1, 0, -1, 0). A font handle, negative on failure.
int Font_CreateHandleFromFace(const FontCreateSettings* settings, const char16_t* face, int size,
                              int thickness, int fontType, int charSet, int edgeSize, int italic,
                              int reuseHandle, int flag);
// -1 for an invalid handle.
int Font_GetHandleSize(int handle);
int Font_DrawStringWide(int x, int y, const char16_t* text, int units, std::uint32_t color, int handle,
                        std::uint32_t edgeColor, int flag);
// The drawn width in pixels; -1 for an invalid handle.
int Font_MeasureStringWide(const char16_t* text, int flag, int units, int handle, int flag2);
// Clears *notify now and sets it to 1 when the handle is deleted.
int Font_SetHandleDeleteNotify(int handle, int* notify);
// 0, or -1 for an invalid handle.
int Font_DeleteHandle(int handle);

}  // namespace RuZiv
