// A stretched draw with corners anywhere in the 64-bit range, through the
// whole screen or a narrowed draw area, on the software screen: every
// window pixel shows the source pixel the stretched draw's sampling rule
// gives it for the rectangle as given, however far beyond the screen its
// corners lie, in order or swapped to mirror it; nothing lands outside
// the draw area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "game/pictures/picture_screen_reach.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/stretched_draw_rule.h"

namespace {

using game_test::StretchedAxis;
using game_test::Wide;
using window_test::kScreenHeight;
using window_test::kScreenWidth;

// Source pixel (x, y): a colour of its own for every pixel of a graph up
// to 1024 x 1024, never the transparent colour.
std::uint32_t ReachSourceColour(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(0x100000 | x << 10 | y);
}

class PictureScreenReachTest : public picture_test::PictureTest {
 protected:
  ~PictureScreenReachTest() override {
    RuZiv::Graphics_DrawArea_Apply(0, 0, kScreenWidth, kScreenHeight);
    for (const RuZiv::ObjectHandle graph : graphs_) RuZiv::Graphics_Graph_Delete(graph);
  }

  RuZiv::ObjectHandle Graph(std::int32_t width, std::int32_t height) {
    RuZiv::BaseImage image{};
    EXPECT_EQ(RuZiv::BaseImage_CreateXRGB8(width, height, &image), 0);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint32_t colour = ReachSourceColour(x, y);
        std::memcpy(image.pixels + y * image.pitch + x * 4, &colour, 4);
      }
    }
    const RuZiv::ObjectHandle graph = RuZiv::Graphics_Graph_CreateFromBaseImage(&image, nullptr, 0, 0);
    RuZiv::BaseImage_Release(&image);
    EXPECT_GE(graph, 0);
    graphs_.push_back(graph);
    return graph;
  }

  static void ClearWindow() {
    RuZiv::MEMIMG* screen = RuZiv::g_GraphicsState.softwareTarget;
    for (int y = 0; y < screen->height; ++y)
      std::memset(screen->pixels + y * screen->shared->pitch, 0, static_cast<std::size_t>(screen->width) * 4);
  }

  // Fails at the first window pixel that differs from what the rule puts
  // there: the source pixel within the rectangle and the draw area,
  // black elsewhere.
  static void ExpectStretched(Wide x1, Wide y1, Wide x2, Wide y2, std::int32_t width, std::int32_t height,
                              const win32::RECT& area) {
    const std::vector<std::int32_t> columns = SourcesOnWindow(StretchedAxis(x1, x2, width), area.left,
                                                              area.right, kScreenWidth);
    const std::vector<std::int32_t> rows = SourcesOnWindow(StretchedAxis(y1, y2, height), area.top,
                                                           area.bottom, kScreenHeight);
    const RuZiv::MEMIMG* screen = RuZiv::g_GraphicsState.softwareTarget;
    std::vector<std::uint32_t> row(kScreenWidth);
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
      std::memcpy(row.data(), screen->pixels + y * screen->shared->pitch, row.size() * 4);
      const std::int32_t* column = columns.data();
      const std::uint32_t* got = row.data();
      for (std::int32_t x = 0; x < kScreenWidth; ++x) {
        const bool drawn = column[x] >= 0 && rows[y] >= 0;
        const std::uint32_t want = drawn ? ReachSourceColour(column[x], rows[y]) : 0;
        if ((got[x] & 0xFFFFFF) != want) {
          FAIL() << "pixel (" << x << ", " << y << ") is " << std::hex << (got[x] & 0xFFFFFF) << ", expected "
                 << want;
        }
      }
    }
  }

  // The source pixel of every window pixel along one axis, -1 where the
  // axis or the draw area (`low` up to `high`) leaves it undrawn.
  static std::vector<std::int32_t> SourcesOnWindow(const StretchedAxis& axis, std::int32_t low,
                                                   std::int32_t high, std::int32_t size) {
    std::vector<std::int32_t> sources(static_cast<std::size_t>(size), -1);
    for (std::int32_t v = 0; v < size; ++v) {
      if (v >= low && v < high && v >= axis.First() && v < axis.End()) sources[v] = axis.SourceAt(v);
    }
    return sources;
  }

 private:
  std::vector<RuZiv::ObjectHandle> graphs_;
};

// A distance from a window pixel: a few pixels, about the reach, or any
// up to the end of the 64-bit range.
std::int64_t AnyDistance(std::mt19937_64& random) {
  switch (random() % 3) {
    case 0:
      return static_cast<std::int64_t>(random() % 2000);
    case 1:
      return kScreenReach + static_cast<std::int64_t>(random() % 4001) - 2000;
    default:
      return static_cast<std::int64_t>(random() >> (random() % 64) >> 1);
  }
}

// A pair of corners on one axis about the window pixel `inside`: one before
// it and one past it in three cases of four, so that most rectangles cross
// the screen, else both before it; either may come first.
void AnyAxis(std::mt19937_64& random, std::int64_t inside, std::int64_t& a, std::int64_t& b) {
  a = inside - 1 - AnyDistance(random);
  if (random() % 4 != 0) {
    b = inside + 1 + std::min(AnyDistance(random), INT64_MAX - inside - 1);
  } else {
    b = inside - 1 - AnyDistance(random);
  }
  if (random() % 2 == 0) std::swap(a, b);
}

TEST_F(PictureScreenReachTest, EveryWindowPixelShowsTheSourcePixelTheWholeRectangleGivesIt) {
  const struct {
    std::int32_t width;
    std::int32_t height;
  } sizes[] = {{1, 1}, {2, 3}, {16, 16}, {7, 400}, {400, 300}, {1024, 1}};
  const win32::RECT areas[] = {{0, 0, kScreenWidth, kScreenHeight}, {37, 11, 301, 250}};
  std::mt19937_64 random(147);
  // Fixed cases first: the ends of the range; a 400 x 300 image zoomed to
  // the end of the int range about (100, 150), in order and mirrored; one
  // corner just past the reach each way, and one far beyond it.
  const struct {
    std::int64_t x1, y1, x2, y2;
  } fixed[] = {
      {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX},
      {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN},
      {-2147483547, -3221225320, 6442450941, 3221225620},
      {6442450941, 3221225620, -2147483547, -3221225320},
      {-kScreenReach - 1, 5, kScreenReach + 1, 200},
      {100, -kScreenReach * 4, 300, 50},
  };
  for (const auto& size : sizes) {
    const RuZiv::ObjectHandle graph = Graph(size.width, size.height);
    for (const win32::RECT& area : areas) {
      RuZiv::Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
      for (int i = 0; i < 24; ++i) {
        std::int64_t x1 = 0;
        std::int64_t y1 = 0;
        std::int64_t x2 = 0;
        std::int64_t y2 = 0;
        if (i < static_cast<int>(std::size(fixed))) {
          x1 = fixed[i].x1;
          y1 = fixed[i].y1;
          x2 = fixed[i].x2;
          y2 = fixed[i].y2;
        } else {
          AnyAxis(random, static_cast<std::int64_t>(random() % kScreenWidth), x1, x2);
          AnyAxis(random, static_cast<std::int64_t>(random() % kScreenHeight), y1, y2);
        }
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " from (" << x1 << ", " << y1
                                        << ") to (" << x2 << ", " << y2 << "), draw area from (" << area.left
                                        << ", " << area.top << ")");
        ClearWindow();
        DrawStretchedWithinReach(x1, y1, x2, y2, graph, i % 2);
        ExpectStretched(x1, y1, x2, y2, size.width, size.height, area);
      }
    }
  }
}

}  // namespace
