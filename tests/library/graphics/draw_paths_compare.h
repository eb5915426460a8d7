#pragma once
// What the tests that draw the same front-end calls on the software path
// and on a hardware back end share: the start on a chosen path, the graphs
// they draw, the pictures read back, and the count of a picture's pixels
// that are equal, within 2 per channel, or beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/directx/availability.h"

namespace graphics_test {

// 0x00RRGGBB per pixel, top row first.
using PathPicture = std::vector<std::uint32_t>;

// The blends every case is drawn under, opaque first.
struct Blend {
  const char* name;
  int mode;
  int param;
};
inline constexpr Blend kBlends[] = {{"opaque", RuZiv::kBlendNone, 255}, {"half alpha", RuZiv::kBlendAlpha, 128}};

// The side of the square each case is read back from, the size of the
// graphs the cases draw, and the colour under them (red, green, blue).
inline constexpr int kTarget = 96;
inline constexpr int kGraphWidth = 24;
inline constexpr int kGraphHeight = 16;
inline constexpr int kPathBackground[3] = {30, 40, 50};

// The colour the shapes are drawn in.
inline std::uint32_t ShapeColour() { return RuZiv::ColorFormat_ScreenColor(200, 120, 60); }

// A primitive drawn through the front end's hardware-or-software choice.
inline int Both(const win32::RECT& rect, const std::function<int()>& hardware,
                const std::function<int()>& software) {
  if (!RuZiv::Prim_Enter()) return 0;
  return RuZiv::Prim_Draw(rect, hardware, software);
}

// A strip's box (corners 0, 1, 2, 3) as a fan.
inline std::vector<RuZiv::GraphPolygonVertex> AsFan(const std::vector<RuZiv::GraphPolygonVertex>& s) {
  return {s[0], s[1], s[3], s[2]};
}

inline int WorstChannel(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

// What comes before Graphics_Initialize for a draw on the path `api`
// (kGraphicsApiSoftware or a Direct3D back end): only that back end's
// interface available, the images started, a 256 x 256 32-bit screen that
// does not wait for the vertical blank.
inline void PrepareGraphicsStart(int api) {
  using namespace RuZiv;
  directx::SetAvailable(directx::Interface::Direct3D11, api == kGraphicsApiD3D11);
  directx::SetAvailable(directx::Interface::Direct3D9, api == kGraphicsApiD3D9);
  BaseImage_Initialize();
  Graphics_Screen_SetSize(256, 256);
  g_GraphicsScreen.colorBits = 32;
  g_GraphicsScreen.noVSyncWait = 1;
}

// A graph of 32-bit texels `texel(x, y)` (0xAARRGGBB); a blend graph when
// `blendGraph` is set.
template <typename Texel>
RuZiv::ObjectHandle MakeGraphOf(int width, int height, bool blendGraph, Texel texel) {
  using namespace RuZiv;
  BaseImage image{};
  EXPECT_EQ(BaseImage_CreateARGB8(width, height, &image), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = texel(x, y);
      std::memcpy(image.pixels + y * image.pitch + x * 4, &c, 4);
    }
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.blendGraph = blendGraph ? 1 : 0;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
  EXPECT_EQ(Graphics_Graph_TransferBaseImage(&image, nullptr, 0, 0, graph, 0, 0), 0);
  BaseImage_Release(&image);
  return graph;
}

// An opaque graph whose every texel differs from its neighbours: red runs
// across, green down, blue along both. As a blend graph (`blendGraph`) its
// rule value is the red: x times 10.
inline RuZiv::ObjectHandle MakePatternGraph(int width, int height, bool blendGraph = false) {
  return MakeGraphOf(width, height, blendGraph, [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 10) << 16 | static_cast<std::uint32_t>(y * 15) << 8 |
           static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
  });
}

// The top-left `width` x `height` pixels of a target (of a cube graph's
// face `surfaceIndex`; -1: the current draw target), read through the
// front end's lock; empty when it cannot be locked.
inline PathPicture ReadTargetRect(RuZiv::ObjectHandle target, int width, int height, int surfaceIndex = 0) {
  using namespace RuZiv;
  PathPicture out;
  const win32::RECT rect{0, 0, width, height};
  BaseImage image{};
  if (Graphics_DrawTarget_LockRead(&rect, &image, target, surfaceIndex, 0, 0, 0) < 0) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0;
      BaseImage_GetPixel(&image, x, y, &r, &g, &b, nullptr);
      out.push_back(static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                    static_cast<std::uint32_t>(b));
    }
  Graphics_DrawTarget_Unlock();
  return out;
}

// Its top-left `side` x `side` pixels.
inline PathPicture ReadTargetPicture(RuZiv::ObjectHandle target, int side, int surfaceIndex = 0) {
  return ReadTargetRect(target, side, side, surfaceIndex);
}

// The red byte of each of those pixels.
inline std::vector<int> ReadTargetReds(RuZiv::ObjectHandle target, int side) {
  std::vector<int> reds;
  for (const std::uint32_t pixel : ReadTargetPicture(target, side)) reds.push_back(static_cast<int>(pixel >> 16 & 0xFF));
  return reds;
}

struct PathDifference {
  int equal = 0;
  int near = 0;
  int beyond = 0;
  // The first pixel beyond: "(x,y) software/device".
  std::string first;
};

inline PathDifference ComparePictures(const PathPicture& software, const PathPicture& device, int width) {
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

// Compares each case's device picture of `side` x `side` pixels with its
// software one under every blend (the pictures blend by blend, each in
// case order), printing a row each under `header`; `check(blend, case,
// difference)` holds the case's allowances.
template <typename Case, typename Check>
void CompareCasePictures(const char* header, const std::vector<Case>& cases,
                         const std::vector<PathPicture>& software, const std::vector<PathPicture>& device,
                         int side, Check check) {
  ASSERT_EQ(software.size(), cases.size() * std::size(kBlends));
  ASSERT_EQ(device.size(), software.size());
  PrintDifferenceHeader(header);
  for (std::size_t b = 0; b < std::size(kBlends); ++b) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::size_t k = b * cases.size() + i;
      SCOPED_TRACE(std::string(cases[i].name) + ", " + kBlends[b].name);
      ASSERT_EQ(software[k].size(), static_cast<std::size_t>(side * side));
      ASSERT_EQ(device[k].size(), software[k].size());
      const PathDifference d = ComparePictures(software[k], device[k], side);
      PrintDifferenceRow(cases[i].name, kBlends[b].name, d);
      check(b, i, d);
    }
  }
}

}  // namespace graphics_test
