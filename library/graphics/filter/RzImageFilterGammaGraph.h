#pragma once
// The hardware Level pass's gamma curve: a 256 x 1 graph whose pixel i
// holds the curve at i in all four bytes, made on first use and filled
// again only when the gamma changes.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

struct LevelGammaGraph {
  // -1 until made; back to -1 when the graph is deleted.
  ObjectHandle handle;
  // The gamma it holds; -10000000 while just made.
  float gamma;
};
extern LevelGammaGraph g_LevelGammaGraph;

// Makes or refills the graph for the gamma. A failed image allocation
// keeps the old curve.
void ImageFilter_UpdateLevelGammaGraph(float gamma);

}  // namespace RuZiv
