#pragma once
// What the tests that draw the same front-end calls on the software path
// and on a hardware back end share: the pictures read back, the pattern
// graph they draw, and the count of a picture's pixels that are equal,
// within 2 per channel, or beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/image/base/RzBaseImage.h"

namespace graphics_test {

// 0x00RRGGBB per pixel, top row first.
using Picture = std::vector<std::uint32_t>;

inline int WorstChannel(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

// An opaque graph whose every texel differs from its neighbours: red runs
// across, green down, blue along both. As a blend graph (`blendGraph`) its
// rule value is the red: x times 10.
inline RuZiv::ObjectHandle MakePatternGraph(int width, int height, bool blendGraph = false) {
  using namespace RuZiv;
  BaseImage pattern{};
  EXPECT_EQ(BaseImage_CreateARGB8(width, height, &pattern), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(x * 10) << 16 |
                              static_cast<std::uint32_t>(y * 15) << 8 |
                              static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
      std::memcpy(pattern.pixels + y * pattern.pitch + x * 4, &c, 4);
    }
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.blendGraph = blendGraph ? 1 : 0;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  EXPECT_EQ(Graphics_Graph_TransferBaseImage(&pattern, nullptr, 0, 0, graph, 0, 0), 0);
  BaseImage_Release(&pattern);
  return graph;
}

struct PathDifference {
  int equal = 0;
  int near = 0;
  int beyond = 0;
  // The first pixel beyond: "(x,y) software/device".
  std::string first;
};

inline PathDifference ComparePictures(const Picture& software, const Picture& device, int width) {
  PathDifference d;
  for (std::size_t p = 0; p < device.size() && p < software.size(); ++p) {
    const int worst = WorstChannel(device[p], software[p]);
    if (worst == 0) {
      ++d.equal;
    } else if (worst <= 2) {
      ++d.near;
    } else if (++d.beyond == 1) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) %06X/%06X", static_cast<int>(p % static_cast<std::size_t>(width)),
                    static_cast<int>(p / static_cast<std::size_t>(width)), static_cast<unsigned>(software[p]),
                    static_cast<unsigned>(device[p]));
      d.first = text;
    }
  }
  return d;
}

inline void PrintDifferenceHeader(const char* what) {
  std::printf("| %s | blend | equal | within 2 | beyond | first beyond |\n", what);
}

inline void PrintDifferenceRow(const char* name, const char* blend, const PathDifference& d) {
  std::printf("| %-40s | %-10s | %5d | %3d | %4d | %s |\n", name, blend, d.equal, d.near, d.beyond, d.first.c_str());
}

}  // namespace graphics_test
