// The software rasteriser's draw state, its setters and lookup tables.

#include <algorithm>

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

MemImgDrawState g_MemImgDrawState{};

int MemImgSetDefaultBits(int kind) {
  g_MemImgDrawState.defaultKind = kind;
  return 0;
}

int MemImgSetClipRect(const win32::RECT* rect) {
  g_MemImgDrawState.clipRect = *rect;
  return 0;
}

int MemImgSetBlend(int mode, int parameter) {
  g_MemImgDrawState.blendMode = mode;
  g_MemImgDrawState.blendParameter = parameter;
  return 0;
}

int MemImgSetTint(std::uint32_t colour) {
  g_MemImgDrawState.tint = colour;
  return 0;
}

int MemImgSetBlendGraphRamp(int borderParam, int borderRange) {
  // A negative range has no ramp of its own; it is taken as the sharpest.
  const std::int64_t r = std::max(borderRange + std::int64_t{1}, std::int64_t{1});
  const std::int64_t a = borderParam * (65536 / r + 256) / 256;
  for (int i = 0; i < 256; ++i) {
    std::int64_t weight = std::min<std::int64_t>(i * 256 / r + 256 - a, 255);
    if (a >= 256) weight = std::max<std::int64_t>(weight, 0);
    g_MemImgDrawState.blendRamp[i] = static_cast<std::uint8_t>(weight);
  }
  return 0;
}

int MemImgInitTables() {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) g_MemImgDrawState.productTable[a][b] = a * b / 255;
    for (int d = -255; d <= 255; ++d) g_MemImgDrawState.signedProductTable[a][d + 255] = a * d / 255;
  }
  return 0;
}

}  // namespace RuZiv
