#pragma once
// What the CPU filters share: the pixel walk over the run's work images,
// 12-bit luma, and the alpha tables' premultiply and unpremultiply.

#include <cstdint>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// A pixel's bytes in memory order.
struct FilterPixel {
  int b;
  int g;
  int r;
  int a;
};

inline FilterPixel LoadFilterPixel(const std::uint8_t* p) { return FilterPixel{p[0], p[1], p[2], p[3]}; }
inline void StoreFilterPixel(std::uint8_t* p, const FilterPixel& c) {
  p[0] = static_cast<std::uint8_t>(c.b);
  p[1] = static_cast<std::uint8_t>(c.g);
  p[2] = static_cast<std::uint8_t>(c.r);
  p[3] = static_cast<std::uint8_t>(c.a);
}

// Brightness in 12-bit fixed point; the weights sum to 4094.
inline int FilterLuma12(const FilterPixel& c) { return 2404 * c.g + 1224 * c.r + 466 * c.b; }

inline FilterPixel FilterUnpremultiply(FilterPixel c) {
  c.b = g_AlphaDivTable[c.b][c.a];
  c.g = g_AlphaDivTable[c.g][c.a];
  c.r = g_AlphaDivTable[c.r][c.a];
  return c;
}
inline FilterPixel FilterPremultiply(FilterPixel c) {
  c.b = g_AlphaMulTable[c.a][c.b];
  c.g = g_AlphaMulTable[c.a][c.g];
  c.r = g_AlphaMulTable[c.a][c.r];
  return c;
}

// An r, g, b, a colour of 0-1 floats as a pixel, each channel * 255
// truncated and clamped.
FilterPixel FilterPixelFromFloats(const float* rgba);

// True when the back end's shaders run the filters instead of the CPU.
inline bool FilterOnDevice() { return g_GraphicsState.shadersAvailable != 0; }

// Calls step(source pixel bytes, destination pixel bytes) for every pixel
// of the work size.
template <typename Step>
void ForEachFilterPixel(ImageFilterRun* run, Step step) {
  for (int y = 0; y < run->workHeight; ++y) {
    const std::uint8_t* source = run->sourceImage.pixels + static_cast<std::int64_t>(y) * run->sourceImage.pitch;
    std::uint8_t* dest = run->destImage.pixels + static_cast<std::int64_t>(y) * run->destImage.pitch;
    for (int x = 0; x < run->workWidth; ++x) step(source + 4 * x, dest + 4 * x);
  }
}

// The CPU form of a filter that maps each pixel on its own into a blank
// destination: Begin, the walk, End. 0, or -1 when Begin fails.
template <typename Map>
int RunPixelMap(ImageFilterRun* run, Map map) {
  if (ImageFilter_Begin(nullptr, -1, -1, run, 1) < 0) return -1;
  ForEachFilterPixel(run, [&](const std::uint8_t* s, std::uint8_t* d) { StoreFilterPixel(d, map(LoadFilterPixel(s))); });
  return ImageFilter_End(run);
}

// The same for a change of the colour channels alone; under PMA it works
// on the unpremultiplied colour and premultiplies the result.
template <typename Map>
int RunColourMap(ImageFilterRun* run, int pma, Map map) {
  return RunPixelMap(run, [&](FilterPixel c) {
    if (pma != 0) c = FilterUnpremultiply(c);
    FilterPixel out = map(c);
    out.a = c.a;
    return pma != 0 ? FilterPremultiply(out) : out;
  });
}

}  // namespace RuZiv
