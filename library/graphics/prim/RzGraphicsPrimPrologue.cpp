/*
 * Makes the decisions that frame a primitive's draw, reading them from the shared g_GraphicsState
 * and g_MaskState. Prim_Draw switches to 2D first, then asks which bracket is needed. It hands
 * that one answer and one clamped rectangle to both the open and the close, which keeps the pairs
 * balanced.
 */
#include <algorithm>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"
#include "library/graphics/prim/RzGraphicsSubBlendEmu.h"
#include "library/graphics/mask/RzMask.h"

namespace RuZiv {

bool Prim_Enter() {
  if (g_GraphicsState.drawAreaEmpty != 0) return false;
  Graphics_WaitWhileInactive();
  return true;
}

void Prim_Switch2D() {
  if (Graphics_DrawsOnHardware() && g_GraphicsState.transform2DActive == 0) Graphics_Hardware_Begin2D();
}

PrimBracket Prim_BracketNeeded() {
  const GraphicsState& g = g_GraphicsState;
  // The layer's mode decides, not the shape: every primitive goes to
  // hardware while a hardware back end draws.
  const bool emulated =
      g.blendMode == kBlendSubtract && g.blendOperationsSupported == 0 && Graphics_DrawsOnHardware();
  return PrimBracket{g_MaskState.active != 0, emulated};
}

win32::RECT Prim_ClampToDrawArea(win32::RECT rect) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom) {
    return rect;
  }
  // A rectangle wholly outside collapses onto the nearest edge: in an area from 0 to 640, sides
  // 700 and 800 both become 640.
  rect.left = std::clamp(rect.left, area.left, area.right);
  rect.right = std::clamp(rect.right, area.left, area.right);
  rect.top = std::clamp(rect.top, area.top, area.bottom);
  rect.bottom = std::clamp(rect.bottom, area.top, area.bottom);
  return rect;
}

void Prim_OpenBracket(const PrimBracket& bracket, const win32::RECT& rect) {
  if (bracket.masked) Mask_DrawBegin(rect);
  if (bracket.emulated) Graphics_SubBlendEmu_Begin(rect);
}

// Closes in the reverse of the opening order, so that the emulation ends inside the mask bracket.
void Prim_CloseBracket(const PrimBracket& bracket, const win32::RECT& rect) {
  if (bracket.emulated) Graphics_SubBlendEmu_End(rect);
  if (bracket.masked) Mask_DrawEnd(rect);
}

}  // namespace RuZiv
