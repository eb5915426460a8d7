#pragma once
// How a hardware draw treats a graph's alpha: a transparent graph drawn
// with a blend other than none and 8, or bilinearly off the pixel grid,
// needs the alpha channel's soft edge; otherwise the image's own alpha
// channel and alpha test flags hold. Each back end reads the inputs from
// its own draw flags.

#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

struct GraphDrawAlphaInputs {
  bool textured;
  bool transparent;
  bool imageAlphaChannel;
  bool imageAlphaTest;
  bool pixelAligned;
};

inline void Graphics_GraphDraw_AlphaFlags(const GraphDrawAlphaInputs& in, int* alphaChannel, int* alphaTest) {
  constexpr int kBilinear = 1;
  *alphaChannel = *alphaTest = 0;
  if (!in.textured || !in.transparent) return;
  if (!in.imageAlphaChannel && !in.imageAlphaTest) return;
  const GraphicsState& g = g_GraphicsState;
  if ((g.blendMode != 0 && g.blendMode != 8) || (!in.pixelAligned && g.drawMode == kBilinear)) {
    *alphaChannel = 1;
    return;
  }
  *alphaChannel = in.imageAlphaChannel ? 1 : 0;
  *alphaTest = in.imageAlphaTest ? 1 : 0;
}

}  // namespace RuZiv
