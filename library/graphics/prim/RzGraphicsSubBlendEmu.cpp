/*
 * Builds a subtraction from two inversions around an addition: with destination 200 and source 50,
 * the first inversion gives 55, the caller's add 105, and the last inversion 150. Both calls need
 * the same rectangle, with the state's blend parameter unchanged between them.
 */
#include "library/graphics/prim/RzGraphicsSubBlendEmu.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

namespace {

inline constexpr int kBlendEmulatedAdd = 5;

void SendTint(const std::uint8_t (&tint)[4]) {
  std::copy(std::begin(tint), std::end(tint), g_GraphicsState.tint);
  Graphics_Hardware_UpdateDrawColor();
}

// Inverts the rectangle; leaves the blend mode at 3 with the parameter 255.
void InvertRect(const win32::RECT& rect) {
  GraphicsState& g = g_GraphicsState;
  // Copied out first, since SendTint overwrites the state's tint.
  std::uint8_t kept[4];
  std::copy(std::begin(g.tint), std::end(g.tint), kept);
  SendTint({255, 255, 255, 0});
  Graphics_DrawState_SetBlend(kBlendSubtract, 255);
  Graphics_Hardware_FillBox(rect.left, rect.top, rect.right, rect.bottom, ColorFormat_ScreenColor(255, 255, 255));
  SendTint(kept);
}

}  // namespace

int Graphics_SubBlendEmu_Begin(const win32::RECT& rect) {
  // Read before InvertRect, which leaves the parameter at 255.
  const int parameter = g_GraphicsState.blendParam;
  InvertRect(rect);
  Graphics_DrawState_SetBlend(kBlendEmulatedAdd, parameter);
  return 0;
}

int Graphics_SubBlendEmu_End(const win32::RECT& rect) {
  // Still the caller's parameter, because Begin put it back along with mode 5.
  const int parameter = g_GraphicsState.blendParam;
  InvertRect(rect);
  Graphics_DrawState_SetBlend(kBlendSubtract, parameter);
  return 0;
}

}  // namespace RuZiv
