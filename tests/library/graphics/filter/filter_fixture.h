/*
 * Carries test pictures between plain pixel lists and the library's graphs, and sends blend
 * requests to the CPU or device filter entry point. GraphOf makes an alpha graph and fills it
 * through a temporary image; ReadPixels copies a graph's memory back into a list. The channel
 * order is B, G, R, A throughout, in the lists as in the bytes. The pixel helpers don't check
 * bounds, so callers must keep sizes consistent.
 */
#pragma once
// Graphs of 32-bit pixels with alpha for the filter tests: made from a
// list of B, G, R, A pixels and read back whole.

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "library/graphics/filter/RzImageFilter.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {

// Channels are ints, so differences can be negative and products such as 255 * 255 fit.
struct Bgra {
  int b;
  int g;
  int r;
  int a;
  bool operator==(const Bgra&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Bgra.
inline void PrintTo(const Bgra& p, std::ostream* os) {
  *os << "(B" << p.b << " G" << p.g << " R" << p.r << " A" << p.a << ")";
}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Bgra> data;
  // Rows lie one after another without padding: in a picture 64 wide, (3, 2) is entry 131.
  Bgra& at(int x, int y) { return data[static_cast<std::size_t>(y * width + x)]; }
  const Bgra& at(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
};

inline Pixels RandomPixels(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Pixels p{width, height, {}};
  // Braces evaluate the four calls from left to right, so a seed gives the same channels on every
  // run.
  for (int i = 0; i < width * height; ++i) p.data.push_back(Bgra{byte(random), byte(random), byte(random), byte(random)});
  return p;
}

inline Pixels SolidPixels(int width, int height, Bgra colour) {
  return Pixels{width, height, std::vector<Bgra>(static_cast<std::size_t>(width * height), colour)};
}

// An empty 32-bit graph with an alpha channel.
inline RuZiv::ObjectHandle AlphaGraph(int width, int height) {
  RuZiv::GraphCreateParams params;
  RuZiv::Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
  return RuZiv::Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
}

inline void WritePixels(RuZiv::ObjectHandle graph, const Pixels& pixels) {
  RuZiv::BaseImage image{};
  ASSERT_EQ(RuZiv::BaseImage_CreateARGB8(pixels.width, pixels.height, &image), 0);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const Bgra& c = pixels.at(x, y);
      // Rows are pitch bytes apart, which may be more than 4 * width.
      std::uint8_t* p = image.pixels + y * image.pitch + 4 * x;
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
      p[3] = static_cast<std::uint8_t>(c.a);
    }
  }
  EXPECT_EQ(RuZiv::Graphics_Graph_WriteImageRect(0, 0, pixels.width, pixels.height, 0, 0, graph, &image, nullptr, 0,
                                                 0, 0, 0),
            0);
  RuZiv::BaseImage_Release(&image);
}

inline RuZiv::ObjectHandle GraphOf(const Pixels& pixels) {
  const RuZiv::ObjectHandle graph = AlphaGraph(pixels.width, pixels.height);
  EXPECT_GT(graph, 0);
  WritePixels(graph, pixels);
  return graph;
}

inline Pixels ReadPixels(RuZiv::ObjectHandle graph) {
  // The pixels are copied out, so the result stays valid when the graph changes later.
  const RuZiv::MEMIMG* image = SoftImageOf(graph);
  Pixels out{image->width, image->height, {}};
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint8_t* p = image->pixels + y * image->shared->pitch + 4 * x;
      out.data.push_back(Bgra{p[0], p[1], p[2], p[3]});
    }
  }
  return out;
}

// The size of the filter tests' pictures.
inline constexpr int kFilterWidth = 64;
inline constexpr int kFilterHeight = 32;

// A blend request (1) over the w x h rectangle at the origin; the mix kinds
// take their four selectors after the kind.
inline int BlendRect(RuZiv::ObjectHandle source, RuZiv::ObjectHandle blend, RuZiv::ObjectHandle dest,
                     int parameter, int w, int h, int kind, ...) {
  std::va_list selectors;
  va_start(selectors, kind);
  // The selectors are handed on unread; they matter only for the mix kinds.
  const int result = RuZiv::ImageFilter_Run(1, source, blend, dest, parameter, kind, 0, 0, w, h, 0, 0, 0, 0,
                                            0, 0, 0, 0, selectors);
  va_end(selectors);
  return result;
}

}  // namespace graphics_test
