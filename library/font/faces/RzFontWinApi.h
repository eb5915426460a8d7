#pragma once
// The GDI text functions with UTF-16 text, through the layer's table of
// bound functions. Windows has A and W forms of each; the platform here
// has only the W forms of the text functions, so each wrapper calls the W
// function when its slot is bound and otherwise fails as the function
// fails (null, 0, GDI_ERROR; -1 for the enumeration), without a fallback.

#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

gdi::HFONT WinApi_CreateFont(int height, int width, int escapement, int orientation, int weight,
                             gdi::DWORD italic, gdi::DWORD underline, gdi::DWORD strikeOut,
                             gdi::DWORD charset, gdi::DWORD outPrecision, gdi::DWORD clipPrecision,
                             gdi::DWORD quality, gdi::DWORD pitchAndFamily, const char16_t* face);
gdi::BOOL WinApi_GetTextMetrics(gdi::HDC dc, gdi::TEXTMETRICW* metrics);
gdi::DWORD WinApi_GetGlyphOutline(gdi::HDC dc, gdi::UINT character, gdi::UINT format,
                                  gdi::GLYPHMETRICS* metrics, gdi::DWORD bufferSize, void* buffer,
                                  const gdi::MAT2* matrix);
gdi::DWORD WinApi_GetCharacterPlacement(gdi::HDC dc, const char16_t* text, int count, int maxExtent,
                                        gdi::GCP_RESULTSW* results, gdi::DWORD flags);
gdi::BOOL WinApi_GetTextExtentPoint32(gdi::HDC dc, const char16_t* text, int count, gdi::SIZE* size);
gdi::BOOL WinApi_TextOut(gdi::HDC dc, int x, int y, const char16_t* text, int count);
int WinApi_EnumFontFamiliesEx(gdi::HDC dc, gdi::LOGFONTW* font, gdi::FONTENUMPROCW callback,
                              gdi::LPARAM parameter, gdi::DWORD flags);

}  // namespace RuZiv
