#pragma once
// Inside the font system: its globals, the handle lookup, the build steps
// of a font and the Windows part's calls.

#include <atomic>
#include <cstdint>

#include "library/font/RzFont.h"

namespace RuZiv {

struct DefaultFontParams {
  char16_t face[kFontFaceUnits];  // empty: let the system choose
  std::int32_t size;
  std::int32_t thickness;
  FontType type;
  std::int32_t charset;
  std::int32_t charsetChanged;
  std::int32_t edgeSize;
  std::int32_t italic;
  std::int32_t charGap;
  std::int32_t lineGapSet;
  std::int32_t lineGap;
  // Set by a setter called before the font system started.
  std::int32_t faceSet;
  std::int32_t sizeSet;
  std::int32_t thicknessSet;
  std::int32_t typeSet;
  std::int32_t charsetSet;
  std::int32_t edgeSizeSet;
  std::int32_t italicSet;
  std::int32_t charGapSet;
};

extern std::int32_t g_FontSystemInitialized;
// -1 or 0 when there is none; the handle's delete notification.
extern std::int32_t g_DefaultFontHandle;
extern DefaultFontParams g_DefaultFontParams;
extern std::int32_t g_DefaultFontIsFallback;
extern std::uint16_t g_WideIdeographicSpace;
extern FontCreateSettings g_FontCreateSettings;
// Set once a font without Japanese characters was reported; cleared when
// the font system starts.
extern std::atomic<std::int32_t> g_FontLackingJapaneseLogged;

inline constexpr int kFontDefaultSize = 16;
inline constexpr int kFontDefaultThickness = 6;
inline constexpr int kFontDefaultEdgeSize = 1;
inline constexpr std::uint16_t kNoCodePage = 0xFFFF;
// The handle argument that names the default font.
inline constexpr int kDefaultFontHandleArgument = -2;

// The handle a call taking -2 works on: the default font's, brought up to
// date first (-1 while the font system is not running); any other value
// as it is.
int Font_ResolveHandleArgument(int handle);

// At the start: every default the game did not set takes its value, and
// the set-before-start flags are cleared.
void Font_ApplyDefaultParams();

// The record of a handle, -2 for the default font; waits for a pending
// creation first. Null for an invalid handle.
FontHandleData* Font_LookupHandle(int handle);
// The record without the default font's update and without waiting.
FontHandleData* Font_LookupEntry(int handle);
// The record once a pending job on it has been waited for; the wait
// returns at once inside that job, whose record is then still counted as
// pending. Null for an invalid handle, or one deleted while waiting.
FontHandleData* Font_LookupAfterJob(int handle);
// The per-handle settings a newly made font starts with: no character or
// line gap, the text code page decided by the charset, no delete notice.
void Font_ClearHandleSettings(FontHandleData* font);

// Fills a new entry from a face: the parameter rules, the GDI font and the
// glyph cache. 0, or -1 (the caller deletes the handle).
int Font_CreateFromFace(FontType type, const FontCreateSettings* settings, int handle, const char16_t* face,
                        int size, int thickness, int charset, int edgeSize, int italic, int async);

// The handle type's callbacks: the new entry's own pointers; the release
// of everything the font holds.
int Font_InitHandleRecord(HandleEntryHeader* entry);
int Font_ReleaseHandleRecord(HandleEntryHeader* entry);

// The glyph cache's set-up, once the metrics are known. 0, or -1.
int Font_SetupGlyphCache(const FontCreateSettings* settings, FontHandleData* font, int async);

// ---- The Windows part ----

// GDI's charset for the library's charset id (DEFAULT_CHARSET outside 0..7).
std::uint8_t Font_Win_GdiCharset(int charsetId);
// Makes the GDI font and fills the metrics and kerning table. 0, or -1.
int Font_Win_CreateGdiFont(const FontCreateSettings* settings, FontHandleData* font, int automaticCharset);
int Font_Win_ReleaseGdiFont(FontHandleData* font);
int Font_Win_ReleaseHandle(FontHandleData* font);
// The 8-bit DIB that fonts without glyph outlines draw into with TextOut;
// nothing for other fonts. 0, or -1.
int Font_Win_CreateCacheDib(const FontCreateSettings* settings, FontHandleData* font, int async);
// A glyph batch: one device context for all its glyphs. Batches must not
// overlap. 0, or -1 (Begin) after logging.
int Font_Win_BeginGlyphFetch(FontHandleData* font);
int Font_Win_EndGlyphFetch(FontHandleData* font);
// Renders a character (with its variation selector, or 0) into a slot.
// 0, or -1 after logging when it cannot be rendered (the slot untouched).
int Font_Win_GetGlyph(FontHandleData* font, GlyphSlot* slot, std::uint32_t code,
                      std::uint32_t variationSelector, int upload);
// The code point at the start of UTF-16 text: little-endian for code page
// 1200, big-endian for any other; *size gets 2 or 4 bytes.
std::uint32_t Font_DecodeUtf16Char(const unsigned char* text, int codePage, int* size);

// ---- Face enumeration ----

// The faces GDI enumerates for a UTF-16 face and charset: up to `maximum`
// 128-byte UTF-16 entries into `names` (null: only counted). The count.
int Font_CountFaceNameMatches(char16_t* names, int maximum, const char16_t* face, int charset);
int Font_EnumFaceNames(char* names, int maximum, int japaneseOnly, int matchFlag, int charset,
                       const char* face, int existenceTest);

// The bytes of one entry of a face-name list, and its units.
inline constexpr int kFaceNameEntryBytes = 128;
inline constexpr int kFaceNameEntryUnits = kFaceNameEntryBytes / 2;
inline constexpr int kNarrowFaceNameBytes = 64;

}  // namespace RuZiv
