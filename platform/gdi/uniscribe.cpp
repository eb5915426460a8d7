/*
 * Splits text into items and turns it into glyphs for the font selected in a device context.
 * ScriptItemize reports the whole text as a single item, and ScriptShape passes its text to the
 * font face and translates the shaped glyphs into glyph, cluster and attribute arrays. No state is
 * kept between calls.
 */
#include "platform/gdi/uniscribe.h"

#include <string_view>
#include <vector>

#include "platform/gdi/objects.h"

namespace gdi {

HRESULT ScriptItemize(const WCHAR* text, int count, int maxItems, const SCRIPT_CONTROL* /*control*/,
                      const SCRIPT_STATE* /*state*/, SCRIPT_ITEM* items, int* itemCount) {
  if (text == nullptr || count <= 0 || maxItems < 2 || items == nullptr) return E_INVALIDARG;
  items[0] = SCRIPT_ITEM{0, {}};
  items[1] = SCRIPT_ITEM{count, {}};
  // The end marker is not counted; its iCharPos lets a caller get the item's length by
  // subtraction.
  if (itemCount != nullptr) *itemCount = 1;
  return win32::S_OK;
}

HRESULT ScriptShape(HDC dc, SCRIPT_CACHE* /*cache*/, const WCHAR* text, int count, int maxGlyphs,
                    SCRIPT_ANALYSIS* /*analysis*/, WORD* glyphs, WORD* clusters, SCRIPT_VISATTR* attributes,
                    int* glyphCount) {
  if (text == nullptr || count <= 0 || glyphs == nullptr || clusters == nullptr || glyphCount == nullptr)
    return E_INVALIDARG;
  const auto font = SelectedFont(dc);
  if (font == nullptr) return E_PENDING;
  const std::vector<ShapedGlyph> shaped =
      font->face->Shape(std::u16string_view(text, static_cast<std::size_t>(count)));
  // Checked before any output is written, so the caller's arrays are untouched on this failure.
  if (static_cast<int>(shaped.size()) > maxGlyphs) return E_OUTOFMEMORY;
  for (int i = 0; i < count; ++i) clusters[i] = 0;
  // Left to right: each character points at the first glyph of its cluster.
  for (std::size_t g = shaped.size(); g-- > 0;) {
    // Walking backwards lets the first glyph of a cluster write last and win. With glyph clusters
    // 0, 0, 2 and three characters, glyph 1 sets characters 0 and 1 to 1, then glyph 0 resets them
    // to 0, giving 0, 0, 2.
    const UINT start = shaped[g].cluster;
    UINT end = static_cast<UINT>(count);
    for (std::size_t later = g + 1; later < shaped.size(); ++later)
      if (shaped[later].cluster != start) {
        end = shaped[later].cluster;
        break;
      }
    for (UINT c = start; c < end && c < static_cast<UINT>(count); ++c) clusters[c] = static_cast<WORD>(g);
  }
  for (std::size_t g = 0; g < shaped.size(); ++g) {
    glyphs[g] = static_cast<WORD>(shaped[g].index);
    if (attributes != nullptr) {
      const bool starts = g == 0 || shaped[g - 1].cluster != shaped[g].cluster;
      attributes[g] = SCRIPT_VISATTR{static_cast<WORD>(starts ? kScriptVisAttrClusterStart : 0)};
    }
  }
  *glyphCount = static_cast<int>(shaped.size());
  return win32::S_OK;
}

HRESULT ScriptFreeCache(SCRIPT_CACHE* cache) {
  if (cache != nullptr) *cache = nullptr;
  return win32::S_OK;
}

}  // namespace gdi
