#include "library/font/draw/RzFontImageGlyph.h"

#include <numbers>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"

namespace RuZiv {

void Font_DrawImageGlyphToMemImg(const FontHandleData& font, const GlyphSlot& slot, const GlyphWritePlace& place,
                                 MEMIMG* destination) {
  GraphHandleData* graph = Graphics_Graph_Lookup(slot.slotIndex);
  const MEMIMG* image = graph != nullptr ? Graphics_Graph_SoftImage(graph) : nullptr;
  if (image == nullptr || !MemImgIsValid(image) || !MemImgIsValid(destination)) return;
  // The glyph is written into the text, not blended: the blend applies
  // when the text itself is drawn.
  MemImgSetBlend(kBlendNone, 255);
  const win32::RECT box = Font_GlyphDestRect(font, slot, place);
  if (place.vertical == 0) {
    MemImgBlit(destination, image, box.left, box.top, 1, nullptr);
  } else {
    // The box is the turned glyph's: its middle is where the glyph's
    // middle goes.
    const int centreX = box.left + (box.right - box.left) / 2;
    const int centreY = box.top + (box.bottom - box.top) / 2;
    MemImgRotateBlit(destination, image, centreX, centreY, std::numbers::pi_v<float> / 2, 1.0f, 1.0f, 1, 0, 0,
                     nullptr);
  }
  MemImgSetBlend(g_GraphicsState.blendMode, g_GraphicsState.blendParam);
}

}  // namespace RuZiv
