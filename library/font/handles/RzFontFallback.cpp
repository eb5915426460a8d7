#include "library/font/handles/RzFontFallback.h"

namespace RuZiv {

int Font_CreateFallbackFont() { return -1; }

int Font_FallbackGlyphsExist() { return 0; }

void Font_ReleaseFallbackFont() {}

}  // namespace RuZiv
