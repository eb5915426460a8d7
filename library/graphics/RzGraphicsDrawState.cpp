/*
 * Keeps the two-dimensional draw state in the shared graphics state and passes changes on to
 * whichever path draws. A setter first compares its arguments with the stored values, then stores
 * them, and then tells the hardware back end if that is drawing. Blend and tint also have a
 * software side, reached through the memory-image calls. The stateChanged flag marks changes that
 * need more than a new draw colour. The remaining functions wait for an inactive window, close an
 * open masked draw and flush drawing that was held back.
 */
#include "library/graphics/RzGraphicsDrawState.h"

#include <algorithm>

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/mask/RzMask.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

int ClampByte(int value) { return std::clamp(value, 0, 255); }

// The tint is stored as blue, green, red, so blue lands in the lowest byte. Red 255, green 128 and
// blue 0 give 0x00FF8000.
std::uint32_t PackedTint() {
  const std::uint8_t* tint = g_GraphicsState.tint;
  return static_cast<std::uint32_t>(tint[0]) | static_cast<std::uint32_t>(tint[1]) << 8 |
         static_cast<std::uint32_t>(tint[2]) << 16;
}

}  // namespace

void Graphics_WaitWhileInactive() {
  if (Window_IsActive() == 0 && Window_GetRunInBackground() == 0) Window_WaitWhileInactive();
}

void Graphics_CloseDeferredMaskDraw() {
  if (g_MaskState.deferredEnd == 0) return;
  // The open draw is ended only while the mask is active, but the flag is cleared either way, so a
  // leftover request cannot act on a later mask.
  if (g_MaskState.active != 0) Mask_DrawEnd(g_GraphicsState.drawArea);
  g_MaskState.deferredEnd = 0;
}

int Graphics_Hardware_FlushAll() {
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  return 0;
}

int Graphics_DrawState_SetFilter(int mode) {
  GraphicsState& g = g_GraphicsState;
  if (mode == g.drawMode) return 0;
  g.drawMode = mode;
  g.stateChanged = 1;
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetFilter(mode);
  return 0;
}

int Graphics_DrawState_SetBlend(int mode, int parameter) {
  GraphicsState& g = g_GraphicsState;
  // Compares the argument before clamping: 300 is stored as 255, so repeating 300 runs the whole
  // setter again.
  if (mode == g.blendMode && parameter == g.blendParam) return 0;
  Graphics_WaitWhileInactive();
  // Only a new mode raises the flag. A new parameter alone reaches the hardware through the draw
  // colour.
  if (mode != g.blendMode) {
    g.blendMode = mode;
    g.stateChanged = 1;
  }
  g.blendParam = ClampByte(parameter);
  // Called on both paths, so the software drawing code keeps the current blend even while hardware
  // draws.
  MemImgSetBlend(g.blendMode, g.blendParam);
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_UpdateDrawColor();
  return 0;
}

int Graphics_DrawState_GetBlend(int* mode, int* parameter) {
  if (mode != nullptr) *mode = g_GraphicsState.blendMode;
  if (parameter != nullptr) *parameter = g_GraphicsState.blendParam;
  return 0;
}

int Graphics_DrawState_SetBlend2(int mode, int parameter) {
  GraphicsState& g = g_GraphicsState;
  if (mode == g.blend2Mode && parameter == g.blend2Param) return 0;
  Graphics_WaitWhileInactive();
  g.blend2Mode = mode;
  g.blend2Param = ClampByte(parameter);
  // Unlike the first blend pair, a change of the parameter alone raises the flag here too.
  g.stateChanged = 1;
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_UpdateDrawColor();
  return 0;
}

int Graphics_DrawState_SetTint(int red, int green, int blue) {
  std::uint8_t* tint = g_GraphicsState.tint;
  // The arguments come as red, green, blue and the array runs the other way, hence the crossed
  // indices.
  if (red == tint[2] && green == tint[1] && blue == tint[0]) return 0;
  tint[0] = static_cast<std::uint8_t>(ClampByte(blue));
  tint[1] = static_cast<std::uint8_t>(ClampByte(green));
  tint[2] = static_cast<std::uint8_t>(ClampByte(red));
  // Only the path in use is told. The stored tint is the same for both.
  if (Graphics_DrawsOnHardware()) {
    Graphics_Hardware_UpdateDrawColor();
  } else {
    MemImgSetTint(PackedTint());
  }
  return 0;
}

int Graphics_DrawState_SetRgbConstant(int red, int green, int blue) {
  GraphicsState& g = g_GraphicsState;
  if (red == g.rgbConstant[0] && green == g.rgbConstant[1] && blue == g.rgbConstant[2]) return 0;
  const int values[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    g.rgbConstant[i] = values[i];
    // Values are not clamped, so the fraction can leave the range 0 to 1: 255 gives 1.0 and 510
    // gives 2.0.
    g.rgbConstantF[i] = static_cast<float>(values[i]) / 255.0f;
  }
  if (Graphics_DrawsOnHardware()) Graphics_Hardware_SetRgbConstant(red, green, blue);
  return 0;
}

int Graphics_DrawState_GetRgbConstant(int* red, int* green, int* blue) {
  // Each output may be null, so a caller can ask for a single component.
  if (red != nullptr) *red = g_GraphicsState.rgbConstant[0];
  if (green != nullptr) *green = g_GraphicsState.rgbConstant[1];
  if (blue != nullptr) *blue = g_GraphicsState.rgbConstant[2];
  return 0;
}

}  // namespace RuZiv
