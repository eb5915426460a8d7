/*
 * Forwards GDI text calls to the function pointers held in g_WinApi, turning an empty slot into an
 * ordinary failure result. Nothing here fills the table, so WinApi_EnsureBound has to run before
 * the first call. Arguments and results pass through unchanged, and output structures are left
 * untouched when the slot is empty.
 */
#include "library/font/faces/RzFontWinApi.h"

namespace RuZiv {

// MakeGdiFont reads null as a refused charset and tries its next choice.
gdi::HFONT WinApi_CreateFont(int height, int width, int escapement, int orientation, int weight,
                             gdi::DWORD italic, gdi::DWORD underline, gdi::DWORD strikeOut,
                             gdi::DWORD charset, gdi::DWORD outPrecision, gdi::DWORD clipPrecision,
                             gdi::DWORD quality, gdi::DWORD pitchAndFamily, const char16_t* face) {
  if (g_WinApi.CreateFontW == nullptr) return nullptr;
  return g_WinApi.CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                              charset, outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

// Callers here ignore the result and rely on having zeroed the metrics beforehand.
gdi::BOOL WinApi_GetTextMetrics(gdi::HDC dc, gdi::TEXTMETRICW* metrics) {
  return g_WinApi.GetTextMetricsW != nullptr ? g_WinApi.GetTextMetricsW(dc, metrics) : 0;
}

// GDI_ERROR for the space character at font creation is what switches a font to TextOut drawing.
gdi::DWORD WinApi_GetGlyphOutline(gdi::HDC dc, gdi::UINT character, gdi::UINT format,
                                  gdi::GLYPHMETRICS* metrics, gdi::DWORD bufferSize, void* buffer,
                                  const gdi::MAT2* matrix) {
  if (g_WinApi.GetGlyphOutlineW == nullptr) return gdi::GDI_ERROR;
  return g_WinApi.GetGlyphOutlineW(dc, character, format, metrics, bufferSize, buffer, matrix);
}

gdi::DWORD WinApi_GetCharacterPlacement(gdi::HDC dc, const char16_t* text, int count, int maxExtent,
                                        gdi::GCP_RESULTSW* results, gdi::DWORD flags) {
  if (g_WinApi.GetCharacterPlacementW == nullptr) return 0;
  return g_WinApi.GetCharacterPlacementW(dc, text, count, maxExtent, results, flags);
}

gdi::BOOL WinApi_GetTextExtentPoint32(gdi::HDC dc, const char16_t* text, int count, gdi::SIZE* size) {
  return g_WinApi.GetTextExtentPoint32W != nullptr ? g_WinApi.GetTextExtentPoint32W(dc, text, count, size)
                                                   : 0;
}

gdi::BOOL WinApi_TextOut(gdi::HDC dc, int x, int y, const char16_t* text, int count) {
  return g_WinApi.TextOutW != nullptr ? g_WinApi.TextOutW(dc, x, y, text, count) : 0;
}

// Otherwise the result is the last value the callback returned, so 0 can simply mean that the
// callback stopped the run.
int WinApi_EnumFontFamiliesEx(gdi::HDC dc, gdi::LOGFONTW* font, gdi::FONTENUMPROCW callback,
                              gdi::LPARAM parameter, gdi::DWORD flags) {
  if (g_WinApi.EnumFontFamiliesExW == nullptr) return -1;
  return g_WinApi.EnumFontFamiliesExW(dc, font, callback, parameter, flags);
}

}  // namespace RuZiv
