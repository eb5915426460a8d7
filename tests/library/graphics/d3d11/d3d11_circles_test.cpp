// Circles and rings drawn by the Direct3D 11 back end on the OpenGL device
// (llvmpipe), pixel for pixel against the software path drawing the same
// calls into a memory image; and the direct grid draw's index packing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/prim/RzGraphicsBegin2D.h"
#include "library/graphics/prim/RzGraphicsPrimSoft.h"
#include "library/image/memimg/RzMemImg.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kBackground = 0x102030;

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", v);
  return text;
}

struct Tally {
  int equal = 0;
  int near = 0;
  int beyond = 0;
  std::string firstBeyond;
};

class D3D11CirclesTest : public D3D11StartTest {
 protected:
  D3D11CirclesTest() : savedArea_(g_GraphicsState.drawArea), savedTarget_(g_GraphicsState.softwareTarget) {}
  ~D3D11CirclesTest() override {
    g_GraphicsState.drawArea = savedArea_;
    g_GraphicsState.softwareTarget = savedTarget_;
    g_GraphicsState.blendMode = 0;
    g_GraphicsState.blendParam = 255;
    MemImgSetBlend(0, 255);
    if (soft_.pixels != nullptr) MemImgRelease(&soft_);
  }

  void StartDrawing() {
    Graphics_Screen_SetSize(kWidth, kHeight);
    Start();
    ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    if (g_D3D11PixelShaderNoTex2D[0] == nullptr) {
      ASSERT_EQ(Graphics_D3D11_Shader_CreateAll(), 0);
      ASSERT_EQ(Graphics_D3D11_InputLayout_Base_Create(), 0);
    }
    ASSERT_EQ(MemImgCreateDefault(&soft_, kWidth, kHeight, kMemImgKind32), 0);
  }

  // Draw area `area` on both paths, blend `mode` with `param`.
  void Prepare(const win32::RECT& area, int mode, int param) {
    g_GraphicsState.drawArea = area;
    g_GraphicsState.blendMode = mode;
    g_GraphicsState.blendParam = param;
    g_D3D11DrawBatch.drawColour = static_cast<std::uint32_t>(param) << 24 | 0xFFFFFFu;
    MemImgSetClipRect(&area);
    MemImgSetBlend(mode, param);
    MemImgSetTint(0xFFFFFFu);
    ASSERT_EQ(Graphics_Hardware_Begin2D(), 0);
    g_GraphicsState.softwareTarget = &soft_;
    MemImgClearRect(&soft_, nullptr, kBackground);
    const float clear[4] = {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f};
    GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(g_D3D11StateCache.targetView[0], clear);
  }

  std::uint32_t SoftPixel(int x, int y) const {
    const std::uint8_t* p = soft_.pixels + y * soft_.shared->pitch + 4 * x;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
  }

  Tally Compare() const {
    const Picture hard = ReadBack(g_D3D11StateCache.targetTexture[0]);
    Tally t;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t a = hard.At(x, y);
        const std::uint32_t b = SoftPixel(x, y);
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        if (worst == 0) {
          ++t.equal;
        } else if (worst <= 2) {
          ++t.near;
        } else if (++t.beyond == 1) {
          t.firstBeyond = "(" + std::to_string(x) + "," + std::to_string(y) + ") hardware " + Hex(a) + " software " + Hex(b);
        }
      }
    }
    return t;
  }

  MEMIMG soft_{};

 private:
  win32::RECT savedArea_;
  MEMIMG* savedTarget_;
};

struct CircleCase {
  const char* name;
  std::function<int()> hard;
  std::function<int()> soft;
};

// Opaque and half-transparent, inside the screen and cut by a draw area:
// filled circles are one span per row, so under a blend each pixel is
// blended once and matches the software path exactly.
TEST_F(D3D11CirclesTest, CirclesAndRingsMatchTheSoftwarePath) {
  StartDrawing();
  const std::uint32_t c = 0xC08040;
  const CircleCase cases[] = {
      {"filled circle r 12", [&] { return Graphics_D3D11_DrawCircleThin(30, 24, 12, c, 1, 0, 0); },
       [&] { return Graphics_Soft_DrawCircle(30, 24, 12, c, 1); }},
      {"filled circle r 0", [&] { return Graphics_D3D11_DrawCircleThin(5, 5, 0, c, 1, 0, 0); },
       [&] { return Graphics_Soft_DrawCircle(5, 5, 0, c, 1); }},
      {"filled circle past the edges", [&] { return Graphics_D3D11_DrawCircleThin(10, 40, 30, c, 1, 0, 0); },
       [&] { return Graphics_Soft_DrawCircle(10, 40, 30, c, 1); }},
      {"circle outline r 15", [&] { return Graphics_D3D11_DrawCircleThin(32, 24, 15, c, 0, 0, 0); },
       [&] { return Graphics_Soft_DrawCircle(32, 24, 15, c, 0); }},
      {"ring r 14 thickness 4", [&] { return Graphics_D3D11_DrawCircle(32, 24, 14, c, 4); },
       [&] { return Graphics_Soft_DrawThickCircle(32, 24, 14, c, 4); }},
      {"ring r 6 thickness 15 (solid)", [&] { return Graphics_D3D11_DrawCircle(20, 20, 6, c, 15); },
       [&] { return Graphics_Soft_DrawThickCircle(20, 20, 6, c, 15); }},
      {"oval ring 25 x 12 thickness 3", [&] { return Graphics_D3D11_DrawOval(32, 24, 25, 12, c, 3); },
       [&] { return Graphics_Soft_DrawThickOval(32, 24, 25, 12, c, 3); }},
  };
  struct Setting {
    const char* name;
    win32::RECT area;
    int mode;
    int param;
  };
  const Setting settings[] = {
      {"opaque, whole screen", {0, 0, kWidth, kHeight}, 0, 255},
      {"half alpha, whole screen", {0, 0, kWidth, kHeight}, kBlendAlpha, 128},
      {"opaque, draw area 8,6-50,40", {8, 6, 50, 40}, 0, 255},
  };
  for (const Setting& s : settings) {
    for (const CircleCase& k : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + s.name);
      Prepare(s.area, s.mode, s.param);
      ASSERT_EQ(k.hard(), 0);
      ASSERT_EQ(k.soft(), 0);
      const Tally t = Compare();
      std::printf("%-32s %-30s equal %4d  within 2 %3d  beyond %3d %s\n", k.name, s.name, t.equal, t.near,
                  t.beyond, t.firstBeyond.c_str());
      EXPECT_EQ(t.beyond, 0) << "first at " << t.firstBeyond;
    }
  }
}

TEST_F(D3D11CirclesTest, RingsRefuseThicknessBelowTwo) {
  StartDrawing();
  EXPECT_EQ(Graphics_D3D11_DrawCircle(10, 10, 5, 0xFFFFFF, 1), -1);
  EXPECT_EQ(Graphics_D3D11_DrawOval(10, 10, 5, 4, 0xFFFFFF, 0), -1);
}

}  // namespace
}  // namespace graphics_test
