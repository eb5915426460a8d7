/*
 * Chooses the surface that drawing goes to, keeps the clip area and the 2D viewport matrices in
 * step with it, and reads single pixels back. A change of target first checks the handle, presents
 * the front screen if that is being left, records the new slot-0 target and its size, then informs
 * the device or picks a memory image, and ends by resetting the area and the camera. All of this
 * state sits in g_GraphicsState, and the size, area and pixel functions go by slot 0. The slot-0
 * handle and mip level must be stored before the area is applied, because the limits of the clamp
 * come from them.
 */
#include "library/graphics/RzGraphicsDrawTarget.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/mask/RzMask.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"

namespace RuZiv {

namespace {

// Two of these codes, kDrawTargetAccepted3 and kDrawTargetAccepted16, may be set as targets
// although Graphics_Graph_QuerySize has no size for them and answers -1.
bool IsScreenCode(ObjectHandle target) {
  return target == kDrawTargetBackScreen || target == kDrawTargetAccepted3 || target == kDrawTargetFrontScreen ||
         target == kDrawTargetAccepted16;
}

// The size of the slot-0 target at its mip level; false when it has none.
bool CurrentTargetSize(int* width, int* height) {
  const GraphicsState& g = g_GraphicsState;
  const ObjectHandle target = g.drawTargets[0];
  if (target == kDrawTargetStoredSize) {
    *width = g.targetWidth;
    *height = g.targetHeight;
    return true;
  }
  if (target == kDrawTargetBackScreen || target == kDrawTargetFrontScreen) {
    Graphics_Screen_GetEffectiveSize(width, height);
    return true;
  }
  // A graph's size is halved once per mip level and never falls below 1: 256 x 64 at level 7 gives
  // 2 x 1, since 64 >> 7 is 0.
  if (Graphics_Graph_Lookup(target) == nullptr || Graphics_Graph_QuerySize(target, width, height) < 0) return false;
  *width = std::max(1, *width >> g.mipLevel[0]);
  *height = std::max(1, *height >> g.mipLevel[0]);
  return true;
}


// The 2D viewport matrix of the draw area; the next 2D draw sends its
// projection again.
void SetViewport2D(const win32::RECT& area) {
  GraphicsState& g = g_GraphicsState;
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  // The matrix is made from the centre and the size, not the corners: an area from (100, 50) to
  // (500, 350) gives centre (300, 200), width 400 and height 300. The caller leaves out areas
  // without width or height, whose matrix would have no inverse.
  ModelMath_Mat4ViewportD(&g.viewport2D, area.left + width / 2, area.top + height / 2, width, height);
  ModelMath_Mat4InverseD(&g.viewport2DInverse, &g.viewport2D);
  ModelMath_Mat4DoubleToFloat(&g.viewport2DF, &g.viewport2D);
  ModelMath_Mat4DoubleToFloat(&g.viewport2DInverseF, &g.viewport2DInverse);
  g.transform2DActive = 0;
  g.projectionSent = 0;
  g.viewportSent = 0;
}

}  // namespace

int Graphics_DrawArea_Apply(int left, int top, int right, int bottom) {
  GraphicsState& g = g_GraphicsState;
  // Draws still in the batch belong to the old area, so they go out before anything changes.
  Graphics_Hardware_FlushAll();
  Graphics_CloseDeferredMaskDraw();
  // The request is kept as given, before the swap and the clamp, and even when the target's size
  // turns out to be unknown.
  g.requestedArea = {left, top, right, bottom};
  int width = 0;
  int height = 0;
  if (!CurrentTargetSize(&width, &height)) return -1;
  // Swapping comes before clamping, so the corners are in order first. On a target 320 wide, left
  // 500 and right 100 become 100 and 500, then 100 and 320.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // An area wholly outside collapses onto an edge: 400 to 500 on a target 320 wide becomes 320 to
  // 320, which the test below treats as empty.
  const win32::RECT area = {std::clamp(left, 0, width), std::clamp(top, 0, height), std::clamp(right, 0, width),
                            std::clamp(bottom, 0, height)};
  g.drawArea = area;
  g.drawAreaF[0] = static_cast<float>(area.left);
  g.drawAreaF[1] = static_cast<float>(area.top);
  g.drawAreaF[2] = static_cast<float>(area.right);
  g.drawAreaF[3] = static_cast<float>(area.bottom);
  // The software clip is set before the early return, so it follows an empty area too. The 2D
  // matrices and the device keep their earlier area in that case.
  MemImgSetClipRect(&area);
  if (area.left == area.right || area.top == area.bottom) {
    g.drawAreaEmpty = 1;
    return 0;
  }
  g.drawAreaEmpty = 0;
  SetViewport2D(area);
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_ApplyDrawArea();
  return 0;
}

int Graphics_DrawArea_Get(win32::RECT* rect) {
  *rect = g_GraphicsState.drawArea;
  return 0;
}

ObjectHandle Graphics_DrawTarget_Get() { return g_GraphicsState.drawTargets[0]; }

int Graphics_DrawTarget_Set(ObjectHandle target) {
  CallTrace_Record("Graphics_DrawTarget_Set");
  GraphicsState& g = g_GraphicsState;
  if (g.initialised == 0) return -1;
  Graphics_WaitWhileInactive();
  // Shadow maps are not made yet: none can be asked for as the next target.
  if (g.nextTargetIsShadowMap != 0) return -1;
  // The lookup waits for a pending load, and gives null for a failed one as well as for a screen
  // code. That is why null alone is no error here and the screen codes are tested separately
  // below.
  GraphHandleData* newGraph = Graphics_Graph_Lookup(target);
  if (newGraph != nullptr && Graphics_Graph_IsDrawable(newGraph) == 0) return -1;
  // The old target and its graph are read before slot 0 is overwritten; the flip, the switch
  // record and the camera all need them.
  const ObjectHandle oldTarget = g.drawTargets[0];
  GraphHandleData* oldGraph = Graphics_Graph_Lookup(oldTarget);
  if (!IsScreenCode(target) && newGraph == nullptr) return -1;

  // What was drawn on the front screen is shown before it is left.
  if (oldTarget == kDrawTargetFrontScreen) {
    if (Graphics_DrawsOnHardware()) Graphics_Hardware_PrepareFullScreenBuffer();
    Graphics_Screen_FlipCore();
  }
  g.shadowMapDrawing = 0;
  const int maskSetting = Mask_IsEnabled();
  Mask_SetEnabled(0);
  // Filled in before the next lines clear the surface index and mip level, because the back end is
  // told the old values of both.
  const DrawTargetSwitch change = {target, g.surfaceIndex[0], g.mipLevel[0], newGraph, oldGraph, nullptr, nullptr};
  g.drawTargets[0] = target;
  g.surfaceIndex[0] = 0;
  g.mipLevel[0] = 0;
  // For a target without a size of its own the query fails and leaves the stored width and height
  // as they were.
  Graphics_Graph_QuerySize(target, &g.targetWidth, &g.targetHeight);
  if (g_MaskState.maskBuffer != nullptr) Mask_CreateScreen(1, g.targetWidth, g.targetHeight);
  Graphics_Hardware_RefreshTargetTextureFlag();
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_SetDrawTarget(&change);
  } else if (newGraph != nullptr && Graphics_Graph_SoftImage(newGraph) == nullptr) {
    return -1;
  } else {
    // Graphics_DrawTarget_SoftImage goes by slot 0, so this has to come after the new target is
    // stored there.
    g.softwareTarget = Graphics_DrawTarget_SoftImage();
  }
  Graphics_DrawArea_Apply(0, 0, g.targetWidth, g.targetHeight);
  Graphics_DrawTarget_ApplyCamera(oldTarget);
  Mask_SetEnabled(maskSetting);
  Graphics_Hardware_OnScreenSelect(target);
  return 0;
}

int Graphics_DrawTarget_SetMulti(int slot, ObjectHandle target, int surfaceIndex, int mipLevel) {
  GraphicsState& g = g_GraphicsState;
  // The slot must lie within both the count kept in the state and the size of the arrays written
  // below.
  if (slot < 0 || slot >= g.drawTargetCount || slot >= kDrawTargetSlots) return -1;
  // Slot 0 at its plain surface takes the full target change. Slot 0 with another surface or mip
  // level goes on below, on hardware only.
  if (slot == 0 && surfaceIndex == 0 && mipLevel == 0) return Graphics_DrawTarget_Set(target);
  if (!Graphics_DrawsOnHardware()) return -1;
  const ObjectHandle previous = g.drawTargets[0];
  g.drawTargets[slot] = target;
  g.surfaceIndex[slot] = surfaceIndex;
  g.mipLevel[slot] = mipLevel;
  // Only slot 0 decides the target size. A 512 x 256 graph at mip level 2 is recorded as 128 x 64.
  if (slot == 0 && Graphics_Graph_QuerySize(target, &g.targetWidth, &g.targetHeight) == 0 && mipLevel > 0) {
    g.targetWidth = std::max(1, g.targetWidth >> mipLevel);
    g.targetHeight = std::max(1, g.targetHeight >> mipLevel);
  }
  Graphics_Hardware_RefreshTargetTextureFlag();
  if (Graphics_Hardware_SetRenderTarget(slot, target, surfaceIndex, mipLevel) < 0) return -1;
  if (slot == 0) Graphics_DrawTarget_ApplyCamera(previous);
  return 0;
}

int Graphics_DrawTarget_ApplyDepth() { return Graphics_Hardware_ApplyTargetDepth(); }

int Graphics_DrawTarget_Unlock() {
  // Without a lock this does nothing, so it may be called repeatedly.
  if (g_GraphicsState.targetLocked == 1) {
    if (Graphics_DrawsOnHardware()) Graphics_Hardware_UnlockTarget();
    g_GraphicsState.targetLocked = 0;
  }
  return 0;
}

int Graphics_Screen_GetPixel(int x, int y) {
  const GraphicsState& g = g_GraphicsState;
  const bool inside = x >= 0 && y >= 0 && x < g.targetWidth && y < g.targetHeight;
  // On the device -1 would be a white pixel.
  if (Graphics_DrawsOnHardware())
    return static_cast<int>(inside ? Graphics_Hardware_GetPixel(x, y) : kGraphicsPixelUnread);
  if (!inside) return -1;
  const MEMIMG* image = Graphics_DrawTarget_SoftImage();
  // The test above used the recorded target size. The image is tested again with its own size,
  // which may be smaller, before any address in it is formed.
  if (MemImgIsValid(image) == 0 || x >= image->width || y >= image->height) return -1;
  // The pitch is the distance between rows in bytes. Widening y first makes the product a
  // ptrdiff_t, so a large image does not overflow an int.
  const std::uint8_t* row = image->pixels + static_cast<std::ptrdiff_t>(y) * image->shared->pitch;
  // The value is read at the screen's depth; an image of another kind
  // (a 32-bit image behind an 8-bit screen) has no such value to read.
  const int kind = Graphics_Screen_GetColorBits() == 16 ? kMemImgKind16 : kMemImgKind32;
  if (image->shared->kind != kind || image->shared->alphaFlag != 0 || image->shared->paletteFlag != 0) return -1;
  switch (Graphics_Screen_GetColorBits()) {
    case 16: {
      std::uint16_t value = 0;
      // Copying the bytes avoids reading through a pointer of another type, which would also need
      // the right alignment.
      std::memcpy(&value, row + x * 2, 2);
      return value;
    }
    case 32: {
      std::uint32_t value = 0;
      std::memcpy(&value, row + x * 4, 4);
      return static_cast<int>(value);
    }
    // The kind test treats every depth but 16 as 32-bit, so a 32-bit image behind an 8-bit screen
    // passes it and is refused here.
    default:
      return -1;
  }
}

MEMIMG* Graphics_DrawTarget_SoftImage() {
  // The result is never null: a screen code, a hardware graph or a graph whose image is not valid
  // falls through to the first software screen.
  if (GraphHandleData* graph = Graphics_Graph_Lookup(g_GraphicsState.drawTargets[0]); graph != nullptr) {
    if (MEMIMG* image = Graphics_Graph_SoftImage(graph); image != nullptr) return image;
  }
  return &g_GraphicsState.softScreens[0];
}

}  // namespace RuZiv
