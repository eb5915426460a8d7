#pragma once
// The sprite the graphics benchmarks draw: a graph made from pixel data, a
// coloured body with a transparent two-pixel border.

#include <cstdint>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"

inline RuZiv::ObjectHandle MakeBenchSprite(int side) {
  using namespace RuZiv;
  BaseImage image{};
  BaseImage_CreateXRGB8(side, side, &image);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool border = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
      const std::uint32_t c = border ? 0 : 0x204080u + static_cast<std::uint32_t>(x * 5 << 16 | y * 7);
      *reinterpret_cast<std::uint32_t*>(image.pixels + y * image.pitch + x * 4) = c;
    }
  }
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(&image, nullptr, 0, 0);
  BaseImage_Release(&image);
  return graph;
}
