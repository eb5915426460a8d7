// Creating fonts and reading what the font code asks of them.

#include "platform/gdi/fonts.h"

#include <algorithm>
#include <string_view>

#include "platform/gdi/objects.h"
#include "platform/gdi/text_units.h"

namespace gdi {

// Packs the arguments into a LOGFONTW and leaves the choice of face and the registration to
// CreateFontIndirectW, so both calls fail in the same cases.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const WCHAR* faceName) {
  LOGFONTW request{};
  request.lfHeight = height;
  request.lfWidth = width;
  request.lfEscapement = escapement;
  request.lfOrientation = orientation;
  request.lfWeight = weight;
  // The DWORD arguments from here on keep only their low byte: an italic value of 1 stays 1, but
  // 0x100 would arrive as 0.
  request.lfItalic = static_cast<BYTE>(italic);
  request.lfUnderline = static_cast<BYTE>(underline);
  request.lfStrikeOut = static_cast<BYTE>(strikeOut);
  request.lfCharSet = static_cast<BYTE>(charSet);
  request.lfOutPrecision = static_cast<BYTE>(outPrecision);
  request.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  request.lfQuality = static_cast<BYTE>(quality);
  request.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // With a null name lfFaceName stays all zeros from the initialiser, so the request names no
  // face.
  if (faceName != nullptr) SetFieldText(request.lfFaceName, LF_FACESIZE, faceName);
  return CreateFontIndirectW(&request);
}

// The object is registered only once it has a face, so a failed request leaves no handle behind.
// After that the object table holds a share of it.
HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  auto object = std::make_shared<FontObject>();
  object->face = FontFace::Create(*font);
  if (object->face == nullptr) return nullptr;
  return static_cast<HFONT>(RegisterObject(std::move(object)));
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  const auto font = SelectedFont(dc);
  if (font == nullptr || metrics == nullptr) return 0;
  *metrics = font->face->Metrics();
  return 1;
}

// The null-name test comes before the count test, so the size can be asked for with a count of 0.
// For a family of 9 units that gives 10; a buffer of 5 then returns 5, one of 32 returns 10.
int GetTextFaceW(HDC dc, int count, WCHAR* name) {
  const auto font = SelectedFont(dc);
  if (font == nullptr) return 0;
  const std::u16string& family = font->face->Family();
  const int needed = static_cast<int>(family.size()) + 1;
  if (name == nullptr) return needed;
  if (count <= 0) return 0;
  SetFieldText(name, count, family);
  return std::min(count, needed);
}

// Looks up each UTF-16 unit by itself, so indices[i] belongs to text[i] and surrogate halves are
// not joined. A count of 0 is valid even with null pointers.
DWORD GetGlyphIndicesW(HDC dc, const WCHAR* text, int count, WORD* indices, DWORD flags) {
  const auto font = SelectedFont(dc);
  if (font == nullptr || count < 0 || (count > 0 && (text == nullptr || indices == nullptr)))
    return GDI_ERROR;
  const WORD missing = (flags & GGI_MARK_NONEXISTING_GLYPHS) != 0 ? 0xFFFF : 0;
  for (int i = 0; i < count; ++i) {
    const UINT index = font->face->GlyphIndex(text[i]);
    // Index 0 is the missing-glyph box, so it doubles as the sign that the face lacks the
    // character.
    indices[i] = index != 0 ? static_cast<WORD>(index) : missing;
  }
  return static_cast<DWORD>(count);
}

// The pairs are read from the face anew on each call, both when asking for the number and when
// copying. A count below the total copies the first ones: 10 of 200 returns 10.
DWORD GetKerningPairsW(HDC dc, DWORD count, KERNINGPAIR* pairs) {
  const auto font = SelectedFont(dc);
  if (font == nullptr) return 0;
  const std::vector<KERNINGPAIR> all = font->face->KerningPairs();
  if (pairs == nullptr) return static_cast<DWORD>(all.size());
  const std::size_t copied = std::min<std::size_t>(count, all.size());
  std::copy_n(all.begin(), copied, pairs);
  return static_cast<DWORD>(copied);
}

DWORD GetCharacterPlacementW(HDC dc, const WCHAR* text, int count, int /*maxExtent*/, GCP_RESULTSW* results,
                             DWORD flags) {
  const auto font = SelectedFont(dc);
  if (font == nullptr || text == nullptr || count < 0 || results == nullptr) return 0;
  if ((flags & ~GCP_GLYPHSHAPE) != 0) return 0;
  const std::vector<ShapedGlyph> glyphs =
      font->face->Shape(std::u16string_view(text, static_cast<std::size_t>(count)));
  // nGlyphs is the capacity of the caller's arrays here; it is overwritten with the count written
  // only after the loop.
  const std::size_t written = std::min<std::size_t>(glyphs.size(), results->nGlyphs);
  int width = 0;
  // Runs over all glyphs, not just those that fit, so the returned width covers the whole text
  // even when the arrays are short or null.
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i < written && results->lpGlyphs != nullptr)
      results->lpGlyphs[i] = static_cast<WCHAR>(glyphs[i].index);
    if (i < written && results->lpDx != nullptr) results->lpDx[i] = glyphs[i].advance;
    width += glyphs[i].advance;
  }
  results->nGlyphs = static_cast<UINT>(written);
  results->nMaxFit = count;
  const DWORD height = static_cast<DWORD>(font->face->Metrics().tmHeight);
  // The width is masked to 16 bits so that it cannot spill into the height: width 100 and height
  // 16 give 0x00100064.
  return (static_cast<DWORD>(width) & 0xFFFF) | (height << 16);
}

}  // namespace gdi
