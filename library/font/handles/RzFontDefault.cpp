// The default font: the parameters the game sets, and the font that the
// handle -2 names, rebuilt whenever a parameter differs from it.

#include "library/core/text/RzChar.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/text/RzText.h"
#include "library/core/window/RzWindow.h"
#include "library/font/handles/RzFontFallback.h"
#include "library/font/RzFont_Internal.h"

namespace RuZiv {

// Keeps one default font in step with a set of parameters. Setters store into g_DefaultFontParams;
// once the font system runs they also call Font_UpdateDefaultFont, which keeps a matching font or
// deletes it and builds another, turning to the fallback font if no face font can be made. Before
// the start, setters only store the value and mark it as set, and Font_ApplyDefaultParams later
// fills in what was not marked.
std::int32_t g_DefaultFontHandle = -1;
DefaultFontParams g_DefaultFontParams = {};
// Chooses the test for keeping the font: the fallback is kept while its glyph graphs exist, a face
// font while it matches the parameters.
std::int32_t g_DefaultFontIsFallback = 0;

namespace {

// The font's metrics are compared with a real size, so -1 is replaced by the default first.
int EffectiveSize(int size) { return size == -1 ? kFontDefaultSize : size; }
int EffectiveThickness(int thickness) { return thickness == -1 ? kFontDefaultThickness : thickness; }

// Whether the default font still matches every default parameter.
bool DefaultFontMatches(const FontHandleData& font) {
  const DefaultFontParams& p = g_DefaultFontParams;
  // An empty face name asks for no particular face, so whatever face the font has will match.
  if (p.face[0] != 0 && WideText_Compare(p.face, font.wideFaceName) != 0) return false;
  if (p.type != font.type) return false;
  if (EffectiveSize(p.size) != font.metrics.size || EffectiveThickness(p.thickness) != font.metrics.thickness)
    return false;
  // The charset is not compared with the font; a pending change alone forces a rebuild.
  if (p.charsetChanged != 0) return false;
  // A differing edge size matters only for a type with the edge bit.
  if ((p.type & kFontTypeEdgeBit) != 0 && p.edgeSize != font.edgeSize) return false;
  return (p.italic != 0) == (font.metrics.italic != 0);
}

// After a setter: before the start only the value is kept.
int AfterDefaultChanged() { return g_FontSystemInitialized != 0 ? (Font_UpdateDefaultFont(), 0) : 0; }

void SetDefaultCharset(int charset) {
  // Compared before the new value is stored. The flag stays up until the next rebuild, even if the
  // old charset is set again.
  if (charset != g_DefaultFontParams.charset) g_DefaultFontParams.charsetChanged = 1;
  g_DefaultFontParams.charset = charset;
}

void SetDefaultFaceText(const char16_t* face) {
  WideText_CopyBounded(g_DefaultFontParams.face, sizeof(g_DefaultFontParams.face),
                       face != nullptr ? face : u"");
}

bool BeforeStart() { return g_FontSystemInitialized == 0; }

}  // namespace

int Font_GetDefaultHandle() { return g_DefaultFontHandle; }

int Font_ResolveHandleArgument(int handle) {
  if (handle != kDefaultFontHandleArgument) return handle;
  if (g_FontSystemInitialized == 0) return -1;
  // Brings the font up to date first, so the handle returned reflects the current parameters.
  Font_UpdateDefaultFont();
  return g_DefaultFontHandle;
}

int Font_UpdateDefaultFont() {
  DefaultFontParams& p = g_DefaultFontParams;
  if (g_DefaultFontHandle > 0) {
    if (g_DefaultFontIsFallback != 0) {
      // Parameters are not compared here, so changing them does not replace a fallback whose
      // graphs still exist.
      if (Font_FallbackGlyphsExist() != 0) return 0;
    } else if (const FontHandleData* font = Font_LookupEntry(g_DefaultFontHandle);
               font != nullptr && DefaultFontMatches(*font)) {
      return 0;
    }
    Handle_Delete(g_DefaultFontHandle);
  }

  if (g_WindowState.active == 0 && g_WindowState.activating == 0) Window_WaitWhileInactive();
  int handle = Handle_Create(kHandleType_Font, 0, -1);
  if (handle != -1) {
    const FontCreateSettings settings = g_FontCreateSettings;
    const int edgeSize = (p.type & kFontTypeEdgeBit) != 0 ? p.edgeSize : -1;
    if (Font_CreateFromFace(p.type, &settings, handle, p.face, p.size, p.thickness, p.charset, edgeSize,
                            p.italic, 0) < 0) {
      // The empty handle is removed, and -1 leads to the fallback below.
      Handle_Delete(handle);
      handle = -1;
    }
  }
  g_DefaultFontHandle = handle;
  // Cleared after the build; otherwise DefaultFontMatches would refuse the new font every time.
  p.charsetChanged = 0;

  int result = 0;
  if (handle == -1) {
    g_DefaultFontIsFallback = 1;
    // This can return -1 and still give a valid handle, when only the glyph sheet's memory was
    // missing. The handle is therefore stored whatever the result.
    result = Font_CreateFallbackFont(&handle);
    g_DefaultFontHandle = handle;
  } else {
    g_DefaultFontIsFallback = 0;
    Font_SetHandleCharGap(p.charGap, handle);
    // The line gap is passed on only if one was set, unlike the character gap.
    if (p.lineGapSet != 0) Font_SetHandleLineGap(p.lineGap, handle);
  }
  // If the font is deleted elsewhere, the variable becomes -1 and the next update builds a new
  // one.
  if (g_DefaultFontHandle >= 0) Handle_SetDeleteNotify(g_DefaultFontHandle, &g_DefaultFontHandle);
  return result;
}

int Font_SetDefaultFontAll(const char16_t* face, int size, int thickness, FontType type, int charset,
                           int edgeSize, int italic) {
  DefaultFontParams& p = g_DefaultFontParams;
  // Any negative value means the default here, while the single setters replace only -1.
  if (size < 0) size = kFontDefaultSize;
  if (thickness < 0) thickness = kFontDefaultThickness;
  if (type < 0) type = 0;
  if (edgeSize < 0) edgeSize = kFontDefaultEdgeSize;
  // Tested after the default has been filled in. An edge size of 2 turns the edge bit on; 1 leaves
  // the type as given.
  if (edgeSize > 1) type |= kFontTypeEdgeBit;
  SetDefaultFaceText(face);
  p.size = size;
  p.thickness = thickness;
  p.type = type;
  SetDefaultCharset(charset);
  p.edgeSize = edgeSize;
  p.italic = italic;
  if (BeforeStart()) {
    p.faceSet = p.typeSet = p.sizeSet = p.thicknessSet = p.charsetSet = p.edgeSizeSet = p.italicSet = 1;
    return 0;
  }
  return AfterDefaultChanged();
}

int Font_SetDefaultSize(int size) {
  g_DefaultFontParams.size = size == -1 ? kFontDefaultSize : size;
  if (BeforeStart()) g_DefaultFontParams.sizeSet = 1;
  return AfterDefaultChanged();
}

int Font_SetDefaultThickness(int thickness) {
  g_DefaultFontParams.thickness = thickness == -1 ? kFontDefaultThickness : thickness;
  if (BeforeStart()) g_DefaultFontParams.thicknessSet = 1;
  return AfterDefaultChanged();
}

int Font_SetDefaultType(FontType type) {
  g_DefaultFontParams.type = type == -1 ? 0 : type;
  if (BeforeStart()) g_DefaultFontParams.typeSet = 1;
  return AfterDefaultChanged();
}

int Font_SetDefaultFaceWide(const char16_t* face, int charset) {
  SetDefaultFaceText(face);
  SetDefaultCharset(charset);
  if (BeforeStart()) g_DefaultFontParams.faceSet = g_DefaultFontParams.charsetSet = 1;
  return AfterDefaultChanged();
}

int Font_SetDefaultFace(const char* face, int charset) {
  // Null is passed on without conversion and ends up as an empty face name.
  if (face == nullptr) return Font_SetDefaultFaceWide(nullptr, charset);
  CharCode_InitDefaults();
  char16_t wide[kFontFaceUnits] = {};
  CharCode_ConvertString(face, -1, g_NarrowCodePage, wide, sizeof(wide), kCodePageUtf16);
  return Font_SetDefaultFaceWide(wide, charset);
}

int Font_SetDefaultCharGap(int gap) {
  if (BeforeStart()) {
    g_DefaultFontParams.charGap = gap;
    g_DefaultFontParams.charGapSet = 1;
    return 0;
  }
  // The gap is not part of DefaultFontMatches, so a change would not cause a rebuild. The font is
  // brought up to date first and then given the gap directly.
  Font_UpdateDefaultFont();
  g_DefaultFontParams.charGap = gap;
  Font_SetHandleCharGap(gap, g_DefaultFontHandle);
  return 0;
}

// The defaults the game did not set before the start.
void Font_ApplyDefaultParams() {
  DefaultFontParams& p = g_DefaultFontParams;
  if (p.faceSet == 0) p.face[0] = 0;
  if (p.typeSet == 0) p.type = 0;
  if (p.sizeSet == 0) p.size = kFontDefaultSize;
  if (p.thicknessSet == 0) p.thickness = kFontDefaultThickness;
  if (p.charsetSet == 0) {
    p.charset = CharCode_GetCharSetId();
    // Makes the next match test fail, so a face font made earlier is rebuilt with this charset.
    p.charsetChanged = 1;
  }
  if (p.edgeSizeSet == 0) p.edgeSize = kFontDefaultEdgeSize;
  if (p.italicSet == 0) p.italic = 0;
  if (p.charGapSet == 0) p.charGap = 0;
  // The line gap has no mark from before the start and is reset every time.
  p.lineGapSet = 0;
  p.lineGap = 0;
  // The marks serve for one call; a later call resets each value that has not been marked again.
  p.faceSet = p.typeSet = p.sizeSet = p.thicknessSet = p.charsetSet = 0;
  p.edgeSizeSet = p.italicSet = p.charGapSet = 0;
}

}  // namespace RuZiv
