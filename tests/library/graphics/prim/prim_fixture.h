#pragma once
// A started software graphics system on a 640 x 480 32-bit screen for the
// primitive tests, with the screen's pixels read back and the covered
// pixels of a drawing collected, and the checks that compare them with a
// reference written as a plain predicate over pixel positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/memimg/RzMemImg.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class PrimTest : public GraphicsTest {
 protected:
  PrimTest() {
    RuZiv::g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(RuZiv::Graphics_Initialize(), 0);
    Fill(0);
  }
  ~PrimTest() override { RuZiv::Graphics_Terminate(); }

  static RuZiv::MEMIMG& Screen() { return RuZiv::g_GraphicsState.softScreens[0]; }

  static void Fill(std::uint32_t colour) { RuZiv::MemImgClearRect(&Screen(), nullptr, colour); }

  static std::uint32_t Pixel(int x, int y) {
    const RuZiv::MEMIMG& s = Screen();
    const std::uint8_t* p = s.pixels + y * s.shared->pitch + 4 * x;
    return (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
            static_cast<std::uint32_t>(p[2]) << 16);
  }

  // Every pixel of the screen is `inside` where the predicate holds and
  // `outside` elsewhere; the first few differing pixels are reported.
  static ::testing::AssertionResult ScreenIs(const std::function<bool(int, int)>& covered, std::uint32_t inside,
                                             std::uint32_t outside) {
    std::ostringstream wrong;
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint32_t expected = covered(x, y) ? inside : outside;
        const std::uint32_t actual = Pixel(x, y);
        if (actual == expected) continue;
        if (++count <= 8) wrong << " (" << x << "," << y << ") is " << std::hex << actual << " not " << expected << std::dec;
      }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << wrong.str();
  }
};

}  // namespace graphics_test
