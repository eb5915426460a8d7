// Font handles: the lookup every call makes, the creation settings, the
// per-handle settings, image glyphs and the handle type's callbacks.

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/text/RzChar.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzText.h"
#include "library/font/cache/RzFontCacheGraph.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace RuZiv {

// Resolves font handles to their records and reads or changes what those records hold. Most
// functions go through one lookup, which swaps the default-font argument for the real handle and
// waits for a running load job, so they work on a finished font or return -1. Fonts can also carry
// glyphs that are drawn from graphs, kept in a table inside the record. The last two functions
// prepare a new record and free what it owns; the handle system calls them. The creation settings
// are shared by the whole program and start at zero.
FontCreateSettings g_FontCreateSettings = {0, 0};

// Checks the type bits before the general lookup, so a handle of another kind is never read as a
// font. The entry is returned even while a load job is still filling it; callers that need a
// finished font use Font_LookupHandle.
FontHandleData* Font_LookupEntry(int handle) {
  // Negative values are turned away first, so the mask test sees only non-negative handles.
  if (handle < 0 || (handle & kHandleTypeMask) != (kHandleType_Font << kHandleTypeShift)) return nullptr;
  return reinterpret_cast<FontHandleData*>(Handle_Lookup(handle));
}

// Returns null for an unknown handle and also for a font whose job count is still above zero after
// the wait.
FontHandleData* Font_LookupHandle(int handle) {
  if (handle == kDefaultFontHandleArgument) {
    // The update runs before the default handle is read, so a handle it replaces is picked up.
    Font_UpdateDefaultFont();
    handle = g_DefaultFontHandle;
  }
  // The job may end between the test and the wait: what counts is that
  // the entry is there and done afterwards.
  FontHandleData* font = Font_LookupAfterJob(handle);
  return font != nullptr && font->header.asyncCount <= 0 ? font : nullptr;
}

FontHandleData* Font_LookupAfterJob(int handle) {
  FontHandleData* font = Font_LookupEntry(handle);
  if (font == nullptr || font->header.asyncCount <= 0) return font;
  // The entry may be deleted during the wait, so the pointer from before is dropped and the handle
  // is looked up again.
  AsyncJob_Wait(font->header.asyncJobNumber);
  return Font_LookupEntry(handle);
}

int Font_DeleteHandle(int handle) {
  // The plain entry lookup is used here, so the default-font argument is not translated into the
  // default font.
  if (Font_LookupEntry(handle) == nullptr) return -1;
  return Handle_Delete(handle);
}

// ---- Creation settings ----

FontCreateSettings* Font_GetCreateSettings(FontCreateSettings* settings) {
  if (settings != nullptr) *settings = g_FontCreateSettings;
  return settings;
}

int Font_SetCreateCacheInTexture(int flag) {
  // The field has the opposite sense of the flag: flag 0 stores 1, any other flag stores 0.
  g_FontCreateSettings.noTextureCache = flag == 0 ? 1 : 0;
  return 0;
}

int Font_SetCreateCacheGlyphCount(int count) {
  g_FontCreateSettings.glyphCount = count;
  return 0;
}

// ---- Per handle ----

void Font_ClearHandleSettings(FontHandleData* font) {
  font->charGap = 0;
  font->lineGapSet = 0;
  font->lineGap = 0;
  // -1 means no code page was chosen, and Font_GetHandleCodePage then falls back to other sources.
  // The notify pointer below is dropped without being written to.
  font->textCodePage = -1;
  font->deleteNotify = nullptr;
}

int Font_SetHandleCharGap(int gap, int handle) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  font->charGap = gap;
  return 0;
}

int Font_SetHandleLineGap(int gap, int handle) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  font->lineGap = gap;
  // The separate mark is needed because 0 is a valid line gap; without it the layout uses the
  // font's own line height.
  font->lineGapSet = 1;
  return 0;
}

int Font_SetHandleCodePage(int codePage, int handle) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  font->textCodePage = codePage;
  return 0;
}

int Font_SetHandleDeleteNotify(int handle, std::int32_t* notify) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  // There is one pointer per font, and a new one replaces the old, which is then no longer
  // written. The target is set to 0 now and to 1 when the record is released, so it must outlive
  // the font or be taken back with null.
  font->deleteNotify = notify;
  if (notify != nullptr) *notify = 0;
  return 0;
}

int Font_GetHandleCodePage(int handle) {
  // The default-font argument gets -1 before any lookup, so Font_SetGlyphImage refuses it as well.
  if (handle == kDefaultFontHandleArgument) return -1;
  const FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  // The code page set on the handle wins, then the one belonging to the font's charset, then the
  // program's narrow code page.
  if (font->textCodePage >= 0) return font->textCodePage;
  if (font->metrics.charsetCodePage != kNoCodePage) return font->metrics.charsetCodePage;
  CharCode_InitDefaults();
  return g_NarrowCodePage;
}

FontHandleData* Font_GetHandleRecord(int handle) { return Font_LookupHandle(handle); }

int Font_GetHandleInfo(char16_t* face, int* size, int* thickness, int handle, FontType* type, int* charset,
                       int* edgeSize, int* italic) {
  const FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  // No buffer size is passed, so the caller's array must hold the whole name and its terminator.
  // Any output pointer may be null, and nothing is written if the lookup fails.
  if (face != nullptr) WideText_Copy(face, font->wideFaceName);
  if (size != nullptr) *size = font->metrics.size;
  if (thickness != nullptr) *thickness = font->metrics.thickness;
  if (type != nullptr) *type = font->type;
  if (charset != nullptr) *charset = font->metrics.charset;
  if (edgeSize != nullptr) *edgeSize = font->edgeSize;
  if (italic != nullptr) *italic = font->metrics.italic;
  return 0;
}

int Font_IsHandleCachedInTexture(int handle) {
  const FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr) return -1;
  // There are three results, 1, 0 and -1 for a bad handle, so a plain test for non-zero is not
  // enough.
  return font->cacheInTexture != 0 ? 1 : 0;
}

// This goes through the full lookup, so it can wait for a load job.
int Font_IsValidHandle(int handle) { return Font_LookupHandle(handle) != nullptr ? 1 : 0; }

int Font_GetHandleSize(int handle) {
  const FontHandleData* font = Font_LookupHandle(handle);
  return font != nullptr ? font->metrics.size : -1;
}

int Font_GetHandleCharGap(int handle) {
  const FontHandleData* font = Font_LookupHandle(handle);
  // -1 can also be a real gap, since negative gaps are accepted.
  return font != nullptr ? font->charGap : -1;
}

// ---- Image glyphs ----

int Font_SetGlyphImageWide(int handle, const char16_t* text, int graph, int x, int y, int advance) {
  FontHandleData* font = Font_LookupHandle(handle);
  if (font == nullptr || text == nullptr) return -1;
  int bytes = 0;
  const std::uint32_t code = CharCode_ReadCharSimple(text, kCodePageUtf16, &bytes);
  GlyphSlot* slot = nullptr;
  // A code that already has an image glyph reuses its slot, so codes stay unique in the table and
  // a full table still accepts replacements.
  for (int i = 0; i < font->imageGlyphCount; ++i)
    if (font->imageGlyphs[i].code == code) slot = &font->imageGlyphs[i];
  if (slot == nullptr) {
    if (font->imageGlyphCount >= kFontMaxImageGlyphs) return -1;
    slot = &font->imageGlyphs[font->imageGlyphCount++];
  }
  *slot = GlyphSlot{};
  slot->code = code;
  slot->variationSelector = 0;
  // The offsets and the advance are stored in 16 bits, so they must lie between -32768 and 32767.
  slot->xOffset = static_cast<std::int16_t>(x);
  slot->yOffset = static_cast<std::int16_t>(y);
  slot->advance = static_cast<std::int16_t>(advance);
  slot->valid = 1;
  slot->imageGlyph = 1;
  // Starting at zero means that a size query which writes nothing leaves an empty glyph; the
  // layout does not draw it but still moves the pen by its advance.
  int width = 0;
  int height = 0;
  Graphics_Graph_QuerySize(graph, &width, &height);
  slot->width = static_cast<std::uint16_t>(width);
  slot->height = static_cast<std::uint16_t>(height);
  // For an image glyph this field holds the graph handle. The pixels are not copied here, so the
  // graph must exist as long as the glyph is drawn.
  slot->slotIndex = graph;
  slot->indexEntry = nullptr;
  return 0;
}

int Font_SetGlyphImage(int handle, const char* text, int graph, int x, int y, int advance) {
  const int codePage = Font_GetHandleCodePage(handle);
  if (codePage < 0 || text == nullptr) return -1;
  // The first character is all that counts; two UTF-16 units and the
  // terminator hold it.
  char16_t wide[8] = {};
  CharCode_ConvertString(text, -1, codePage, wide, sizeof(wide), kCodePageUtf16);
  return Font_SetGlyphImageWide(handle, wide, graph, x, y, advance);
}

// ---- The handle type's callbacks ----

int Font_InitHandleRecord(HandleEntryHeader* entry) {
  auto* font = reinterpret_cast<FontHandleData*>(entry);
  // This points into the record itself, so a record must not be copied or moved as raw bytes.
  font->windowsPart = &font->windows;
  // Font_ReleaseHandleRecord takes 0 and above as a graph to delete, so an unused graph has to be
  // -1.
  font->cacheGraph = -1;
  font->edgeGraph = -1;
  return 0;
}

int Font_ReleaseHandleRecord(HandleEntryHeader* entry) {
  auto* font = reinterpret_cast<FontHandleData*>(entry);
  Font_Win_ReleaseHandle(font);
  if (font->memoryCache != nullptr) Memory_Free(font->memoryCache);
  font->memoryCache = nullptr;
  if (font->workBuffer != nullptr) Memory_Free(font->workBuffer);
  font->workBuffer = nullptr;
  // The cache graph decides for both: the edge graph is released together with it and is not
  // tested separately.
  if (font->cacheGraph >= 0) {
    FontCacheGraph_Delete(font->cacheGraph);
    FontCacheGraph_Delete(font->edgeGraph);
    font->cacheGraph = -1;
    font->edgeGraph = -1;
  }
  if (font->cacheImage.pixels != nullptr) Memory_Free(font->cacheImage.pixels);
  font->cacheImage.pixels = nullptr;
  // A data image's kerning table lives inside the image.
  if (font->dataImage == nullptr && font->kerningTable != nullptr) Memory_Free(font->kerningTable);
  font->kerningTable = nullptr;
  // The data image must go after the kerning table, because the test above needs its pointer to
  // tell who owns the table.
  if (font->dataImage != nullptr) Memory_Free(font->dataImage);
  font->dataImage = nullptr;
  if (font->edgeBrush.pixels != nullptr) BaseImage_Release(&font->edgeBrush);
  if (font->deleteNotify != nullptr) *font->deleteNotify = 1;
  return 0;
}

}  // namespace RuZiv
