// The masked-draw bracket around every draw of the graphics front end.
// Nested brackets count their depth; only the outermost pair clips the
// rectangle to the draw area and reaches the mask. While the mask is
// inactive (always, in the player) that is all that happens.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/mask/RzMask.h"
#include "library/graphics/mask/RzMask_Hardware.h"

namespace RuZiv {

namespace {

void ClipToDrawArea(win32::RECT* rect) {
  win32::RECT area{};
  Graphics_DrawArea_Get(&area);
  Rect_ClipToRect(rect, &area);
}

}  // namespace

int Mask_DrawBegin(win32::RECT rect) {
  if (g_MaskState.deferredEnd != 0) {
    if (g_MaskState.active != 0) {
      win32::RECT area{};
      Graphics_DrawArea_Get(&area);
      Mask_DrawEnd(area);
    }
    g_MaskState.deferredEnd = 0;
  }
  if (++g_MaskState.depth != 1) return 0;
  ClipToDrawArea(&rect);
  if (Graphics_DrawsOnHardware()) {
    Mask_Hardware_DrawBegin(&rect);
    return 0;
  }
  // The software path would make the draw target's pixels masked here;
  // with the mask inactive there is nothing to do.
  return 0;
}

int Mask_DrawEnd(win32::RECT rect) {
  if (--g_MaskState.depth != 0) return 0;
  ClipToDrawArea(&rect);
  if (rect.left == rect.right || rect.top == rect.bottom) return 0;
  if (Graphics_DrawsOnHardware()) Mask_Hardware_DrawEnd(&rect);
  return 0;
}

}  // namespace RuZiv
