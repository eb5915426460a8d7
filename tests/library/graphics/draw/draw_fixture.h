#pragma once
// A started layer on the software path with a 32-bit screen filled with a
// pattern, for the graph-draw tests: what a draw leaves on the screen is
// compared with an expected image, a copy of the screen from before the
// draw onto which the rasteriser's plain reference models drew the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace graphics_test {

class SoftDrawTest : public GraphTest {
 protected:
  SoftDrawTest() {
    RuZiv::g_SystemWin.started = 1;
    screen_ = RuZiv::g_GraphicsState.softwareTarget;
    EXPECT_NE(screen_, nullptr);
    if (screen_ == nullptr) return;
    for (int y = 0; y < screen_->height; ++y) {
      for (int x = 0; x < screen_->width; ++x) {
        const std::uint32_t c = 0x203040u + static_cast<std::uint32_t>(((x * 3) & 0x7F) << 8 | ((y * 2) & 0x7F));
        std::memcpy(screen_->pixels + y * screen_->shared->pitch + x * 4, &c, 4);
      }
    }
    // Half-transparent drawing shows every pixel that is drawn twice or
    // taken from the wrong place.
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, 160);
    blit_test::Create(&expected_, RuZiv::kMemImgKind32, blit_test::Form::Direct, screen_->width, screen_->height);
    blit_test::SetBytes(expected_.get(), blit_test::Bytes(screen_));
  }

  // The expected image with the rasteriser's clip rectangle set to `clip`
  // for the reference drawing, put back afterwards.
  template <typename Draw>
  void ExpectWithClip(const win32::RECT& clip, Draw draw) {
    const win32::RECT kept = RuZiv::g_MemImgDrawState.clipRect;
    RuZiv::MemImgSetClipRect(&clip);
    draw(expected_.get());
    RuZiv::MemImgSetClipRect(&kept);
  }
  template <typename Draw>
  void Expect(Draw draw) {
    ExpectWithClip(RuZiv::g_GraphicsState.drawArea, draw);
  }

  // The screen holds exactly the expected image; the first differing pixel
  // is named.
  void ExpectScreenAsExpected() {
    const std::vector<std::uint8_t> got = blit_test::Bytes(screen_);
    const std::vector<std::uint8_t> want = blit_test::Bytes(expected_.get());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); i += 4) {
      std::uint32_t a = 0;
      std::uint32_t b = 0;
      std::memcpy(&a, &got[i], 4);
      std::memcpy(&b, &want[i], 4);
      if (a != b) {
        const int pixel = static_cast<int>(i / 4);
        FAIL() << "pixel (" << pixel % screen_->width << ", " << pixel / screen_->width << ") is " << std::hex << a
               << ", expected " << b;
      }
    }
  }
  bool ScreenUnchanged() { return blit_test::Bytes(screen_) == blit_test::Bytes(expected_.get()); }

  static RuZiv::MEMIMG* ImageOf(RuZiv::ObjectHandle graph) { return SoftImageOf(graph); }

  RuZiv::MEMIMG* screen_ = nullptr;
  blit_test::OwnedMemImg expected_;
};

}  // namespace graphics_test
