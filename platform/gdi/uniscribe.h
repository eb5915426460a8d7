#pragma once
// usp10's itemizing and shaping, on HarfBuzz. Itemizing makes one item of
// the whole text (HarfBuzz finds the run's script itself); shaping gives
// the glyphs of the font selected into the device context, with variation
// selectors through FreeType's variant lookup. The script cache is not
// used: every call shapes afresh.

#include "platform/gdi/types.h"

namespace gdi {

// E_INVALIDARG for no text or fewer than 2 items of room; else S_OK with
// one item and the end marker (iCharPos = count).
HRESULT ScriptItemize(const WCHAR* text, int count, int maxItems, const SCRIPT_CONTROL* control,
                      const SCRIPT_STATE* state, SCRIPT_ITEM* items, int* itemCount);
// E_OUTOFMEMORY when the glyphs do not fit in maxGlyphs; E_PENDING when the
// device context has no font; clusters[i] is the first glyph of character i.
HRESULT ScriptShape(HDC dc, SCRIPT_CACHE* cache, const WCHAR* text, int count, int maxGlyphs,
                    SCRIPT_ANALYSIS* analysis, WORD* glyphs, WORD* clusters, SCRIPT_VISATTR* attributes,
                    int* glyphCount);
HRESULT ScriptFreeCache(SCRIPT_CACHE* cache);

}  // namespace gdi
