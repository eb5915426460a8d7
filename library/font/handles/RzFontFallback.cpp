// Building the fallback font: the built-in data image made into a font,
// and the glyph sheet loaded as 128 graphs that become its image glyphs.

#include "library/font/handles/RzFontFallback.h"

#include "library/core/handles/RzHandle.h"
#include "library/core/memory/RzMemory.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/graph/RzGraphParams.h"

namespace RuZiv {

// "FNTF", version 1, the bitmap area at the image's end, no glyphs; the
// info block packed: face "ＭＳ ゴシック", size 16, height 18, widest 40,
// charset 1 without a code page, ascent 15, 1-bit bitmaps.
const unsigned char kFallbackFontImage[] = {
    0x46, 0x4E, 0x54, 0x46, 0x01, 0x00, 0x00, 0x00, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84, 0x01, 0x00, 0x00, 0x31, 0x00, 0x00, 0x00, 0x02, 0x2D,
    0xFF, 0x33, 0xFF, 0x20, 0x00, 0xB4, 0x30, 0xB7, 0x30, 0xC3, 0x30, 0xAF, 0x30, 0x00, 0x02, 0x7D, 0x07,
    0x00, 0x10, 0x00, 0x12, 0x02, 0x09, 0x07, 0x28, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x0F, 0x02, 0xED, 0x01,
    0x4F, 0x02, 0x75, 0x01, 0x00};
const int kFallbackFontImageBytes = sizeof(kFallbackFontImage);

unsigned char* g_FallbackGlyphSheet = nullptr;
std::int32_t g_FallbackGlyphGraphs[kFallbackGlyphCount] = {};

namespace {

void LoadGlyphGraphs() {
  int red = 0;
  int green = 0;
  int blue = 0;
  Graphics_GetTransparentColor(&red, &green, &blue);
  Graphics_SetTransparentColor(255, 0, 255);
  Graphics_Graph_LoadDivided(g_FallbackGlyphSheet, kFallbackSheetBytes, kFallbackGlyphCount, 16, 8,
                             kFallbackCellWidth, kFallbackCellHeight, g_FallbackGlyphGraphs, 1, 0, nullptr, 0);
  Graphics_SetTransparentColor(red, green, blue);
  // A deleted graph leaves -1 in its place.
  for (std::int32_t& graph : g_FallbackGlyphGraphs)
    if (graph > 0) Handle_SetDeleteNotify(graph, &graph);
}

}  // namespace

int Font_CreateFallbackFont(int* handle) {
  *handle = Font_CreateHandleFromMemoryData(kFallbackFontImage, kFallbackFontImageBytes, 0);
  if (*handle < 0) return -1;
  if (g_FallbackGlyphSheet == nullptr) {
    g_FallbackGlyphSheet = static_cast<unsigned char*>(
        Memory_AllocZeroed(static_cast<std::size_t>(kFallbackSheetBytes), __FILE__, __LINE__));
    if (g_FallbackGlyphSheet == nullptr) return -1;
    Font_DrawFallbackSheet(g_FallbackGlyphSheet);
  }
  if (g_FallbackGlyphGraphs[0] <= 0) LoadGlyphGraphs();
  for (int code = 0; code < kFallbackGlyphCount; ++code) {
    const char text[2] = {static_cast<char>(code), 0};
    Font_SetGlyphImage(*handle, text, g_FallbackGlyphGraphs[code], 0, 0, kFallbackCellWidth);
  }
  return 0;
}

int Font_FallbackGlyphsExist() {
  return g_FallbackGlyphGraphs[0] > 0 && Graphics_Graph_IsValid(g_FallbackGlyphGraphs[0]) != 0 ? 1 : 0;
}

void Font_ReleaseFallbackFont() {
  for (std::int32_t& graph : g_FallbackGlyphGraphs) {
    if (graph > 0) {
      Handle_SetDeleteNotify(graph, nullptr);
      Graphics_Graph_Delete(graph);
    }
    graph = 0;
  }
  if (g_FallbackGlyphSheet != nullptr) Memory_Free(g_FallbackGlyphSheet);
  g_FallbackGlyphSheet = nullptr;
}

}  // namespace RuZiv
