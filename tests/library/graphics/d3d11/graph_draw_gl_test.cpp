// The Direct3D 11 graph draws on the OpenGL device (llvmpipe): a hand-made
// graph of distinct texels drawn in nearest-point sampling into a render
// target, compared pixel by pixel with a reference that maps every pixel
// centre back into the graph with the draw's own geometry (position,
// centre, scale, angle, corners) and takes the texel it falls on. Each
// draw reports its pixels equal / within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/image/memimg/RzMemImg.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/d3d11/hand_made_graph.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/image/rasteriser/blit_reference.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kTargetWidth = 96;
constexpr int kTargetHeight = 80;
constexpr std::uint32_t kGlBackground = 0x203040;

class GraphDrawGlTest : public GraphicsTest {
 protected:
  void SetUp() override {
    savedBatch_ = g_D3D11DrawBatch;
    savedSettings_ = g_D3D11Draw2DSettings;
    g_D3D11Draw2DSettings = D3D11Draw2DSettings{};
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(false);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11)
      GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    MakeTarget();
    GraphicsState& g = g_GraphicsState;
    g.tint[0] = g.tint[1] = g.tint[2] = 255;
    g.blendMode = 0;
    g.drawMode = 0;
    g.blendGraph = -1;
    SetDrawArea(0, 0, kTargetWidth, kTargetHeight);
    ASSERT_EQ(Graphics_D3D11_UpdateDrawColor(), 0);
  }
  void TearDown() override {
    for (d3d11::ID3D11View* view : views_) view->Release();
    for (d3d11::ID3D11Texture2D* texture : textures_) texture->Release();
    views_.clear();
    textures_.clear();
    Graphics_Hardware_Terminate();
    d3d11::RestoreDeviceSwitches();
    g_D3D11DrawBatch = savedBatch_;
    g_D3D11Draw2DSettings = savedSettings_;
  }

  static void SetDrawArea(int left, int top, int right, int bottom) {
    GraphicsState& g = g_GraphicsState;
    g.drawArea = win32::RECT{left, top, right, bottom};
    g.drawAreaF[0] = static_cast<float>(left);
    g.drawAreaF[1] = static_cast<float>(top);
    g.drawAreaF[2] = static_cast<float>(right);
    g.drawAreaF[3] = static_cast<float>(bottom);
  }

  d3d11::ID3D11Texture2D* Texture(int width, int height, unsigned bind) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {static_cast<unsigned>(width),
                                              static_cast<unsigned>(height),
                                              1,
                                              1,
                                              dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
                                              {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              bind,
                                              0,
                                              0};
    d3d11::ID3D11Texture2D* texture = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &texture), win32::S_OK);
    textures_.push_back(texture);
    return texture;
  }

  // The render target, cleared, with the pixel-to-device projection of 2D
  // drawing: x' = 2x / W - 1, y' = 1 - 2y / H.
  void MakeTarget() {
    target_ = Texture(kTargetWidth, kTargetHeight, d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE);
    d3d11::ID3D11RenderTargetView* view = nullptr;
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target_, nullptr, &view), win32::S_OK);
    views_.push_back(view);
    targetView_ = view;
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target_, view, 0), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetViewportRect(0, 0, kTargetWidth, kTargetHeight), 0);
    Matrix4 projection{};
    projection.m[0] = 2.0f / kTargetWidth;
    projection.m[5] = -2.0f / kTargetHeight;
    projection.m[10] = 1.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = 1.0f;
    projection.m[15] = 1.0f;
    ASSERT_EQ(Graphics_D3D11_StateCache_SetProjectionMatrix(&projection), 0);
    ClearTarget();
  }
  void ClearTarget() {
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(targetView_, background);
  }

  Picture Drawn() {
    Graphics_D3D11_FlushBatch(0, 0);
    return ReadBack(target_);
  }

 private:
  D3D11DrawBatch savedBatch_{};
  D3D11Draw2DSettings savedSettings_{};
  d3d11::ID3D11Texture2D* target_ = nullptr;
  d3d11::ID3D11RenderTargetView* targetView_ = nullptr;
  std::vector<d3d11::ID3D11Texture2D*> textures_;
  std::vector<d3d11::ID3D11View*> views_;
};

// Where a pixel centre falls in the graph, if it does.
using BackMap = std::function<std::optional<std::pair<double, double>>(double x, double y)>;

struct Tally {
  int equal = 0;
  int near = 0;
  int beyond = 0;
  // Beyond pixels whose centre lies within `edge` pixels of a texel border
  // or of the graph's outline in the reference mapping.
  int beyondAtBorders = 0;
};

Tally CompareWithMap(const Picture& drawn, int width, int height, const win32::RECT& area,
                     const BackMap& map) {
  Tally t;
  for (int y = 0; y < kTargetHeight; ++y) {
    for (int x = 0; x < kTargetWidth; ++x) {
      std::uint32_t expected = kGlBackground;
      bool atBorder = false;
      const bool inArea = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      if (const auto g = map(x + 0.5, y + 0.5); g && inArea) {
        const double gx = g->first;
        const double gy = g->second;
        if (gx >= 0 && gy >= 0 && gx < width && gy < height)
          expected = PatternRgb(static_cast<int>(gx), static_cast<int>(gy));
        const double fx = gx - std::floor(gx);
        const double fy = gy - std::floor(gy);
        atBorder = fx < 0.05 || fx > 0.95 || fy < 0.05 || fy > 0.95;
      }
      const std::uint32_t got = drawn.At(x, y);
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                         static_cast<int>((expected >> shift) & 0xFF)));
      if (worst == 0) ++t.equal;
      else if (worst <= 2) ++t.near;
      else {
        ++t.beyond;
        if (atBorder) ++t.beyondAtBorders;
      }
    }
  }
  return t;
}

// beyondAtBorders < 0: not looked at.
void Report(const char* name, const Tally& t) {
  if (t.beyondAtBorders < 0) {
    std::printf("| %-28s | %5d | %3d | %3d |\n", name, t.equal, t.near, t.beyond);
    return;
  }
  std::printf("| %-28s | %5d | %3d | %3d (%d on a texel or outline border) |\n", name, t.equal, t.near, t.beyond,
              t.beyondAtBorders);
}

struct GlDrawCase {
  const char* name;
  // The graph's size and its texture's.
  int width, height, textureWidth, textureHeight;
  win32::RECT area;
  std::function<int(GraphHandleData*)> draw;
  BackMap map;
  // Beyond pixels allowed, and how many of them may lie away from a texel
  // or outline border.
  int beyondAllowed;
  int offBorderAllowed;
  // Tiles side by side, each tileWidth columns (the last one the rest).
  int tiles = 1;
  int tileWidth = 0;
};

// The inverse of p = origin + gx * ex + gy * ey.
BackMap Affine(double ox, double oy, double exX, double exY, double eyX, double eyY) {
  return [=](double x, double y) -> std::optional<std::pair<double, double>> {
    const double det = exX * eyY - exY * eyX;
    const double dx = x - ox;
    const double dy = y - oy;
    return std::make_pair((dx * eyY - dy * eyX) / det, (exX * dy - exY * dx) / det);
  };
}

// Rotation by `angle` and scale about the graph's centre (cx, cy), which
// lands on (px, py).
BackMap RotatedMap(double px, double py, double cx, double cy, double scale, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return Affine(px - (cx * c - cy * s) * scale, py - (cx * s + cy * c) * scale, c * scale, s * scale, -s * scale,
                c * scale);
}

// A texture rectangle inset by 1/16 texel on every side.
BackMap Inset(const BackMap& map, double width, double height) {
  return [=](double x, double y) -> std::optional<std::pair<double, double>> {
    const auto g = map(x, y);
    if (!g) return g;
    const bool inside = g->first >= 0 && g->second >= 0 && g->first < width && g->second < height;
    if (!inside) return g;
    return std::make_pair(0.0625 + g->first * (width - 0.125) / width, 0.0625 + g->second * (height - 0.125) / height);
  };
}

// The inverse of the bilinear map of the unit square onto four corners
// (Newton steps from the centre).
BackMap Bilinear(const double p[8], double width, double height) {
  std::vector<double> q(p, p + 8);
  return [=](double x, double y) -> std::optional<std::pair<double, double>> {
    double s = 0.5;
    double t = 0.5;
    for (int i = 0; i < 30; ++i) {
      const double fx = (1 - s) * (1 - t) * q[0] + s * (1 - t) * q[2] + (1 - s) * t * q[4] + s * t * q[6] - x;
      const double fy = (1 - s) * (1 - t) * q[1] + s * (1 - t) * q[3] + (1 - s) * t * q[5] + s * t * q[7] - y;
      const double a = (1 - t) * (q[2] - q[0]) + t * (q[6] - q[4]);
      const double b = (1 - s) * (q[4] - q[0]) + s * (q[6] - q[2]);
      const double c = (1 - t) * (q[3] - q[1]) + t * (q[7] - q[5]);
      const double d = (1 - s) * (q[5] - q[1]) + s * (q[7] - q[3]);
      const double det = a * d - b * c;
      s -= (fx * d - fy * b) / det;
      t -= (a * fy - c * fx) / det;
    }
    return std::make_pair(s * width, t * height);
  };
}

TEST_F(GraphDrawGlTest, EachDrawMatchesTheTexelsItsGeometryMapsToEveryPixel) {
  constexpr double kPi = 3.14159265358979323846;
  const win32::RECT whole{0, 0, kTargetWidth, kTargetHeight};
  const double trapezium[8] = {10, 10, 60, 12, 22, 70, 48, 66};
  const std::vector<GlDrawCase> cases = {
      {"at a position", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) { return Graphics_D3D11_DrawGraphAt(10, 20, 10, 20, g, nullptr, 0, 1); },
       Affine(10, 20, 1, 0, 0, 1), 0, 0},
      {"at a position, clamped", 24, 16, 32, 16, win32::RECT{6, 4, 90, 70},
       [](GraphHandleData* g) { return Graphics_D3D11_DrawGraphAt(-5, 60, -5, 60, g, nullptr, 0, 1); },
       Affine(-5, 60, 1, 0, 0, 1), 0, 0},
      {"stretched and mirrored", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphStretched(60, 10, 12, 42, 60, 10, 12, 42, g, nullptr, 0, 1);
       },
       Affine(60, 10, -2, 0, 0, 2), 0, 0},
      {"stretched, clamped", 24, 16, 32, 16, win32::RECT{20, 16, 96, 80},
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphStretched(4, 8, 76, 56, 4, 8, 76, 56, g, nullptr, 0, 1);
       },
       Affine(4, 8, 3, 0, 0, 3), 0, 0},
      {"rotated 90, even size", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(40, 40, 40, 40, 1.0, kPi / 2, g, nullptr, 0, 0, 0, 0);
       },
       RotatedMap(40, 40, 12, 8, 1.0, kPi / 2), 0, 0},
      {"rotated 90, odd size", 23, 15, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(40, 40, 40, 40, 1.0, kPi / 2, g, nullptr, 0, 0, 0, 0);
       },
       RotatedMap(39.5, 39.5, 11.5, 7.5, 1.0, kPi / 2), 0, 0},
      {"rotated 180, turned in x", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(48, 40, 48, 40, 2.0, kPi, g, nullptr, 0, 1, 0, 0);
       },
       Affine(48 - 24, 40 + 16, 2, 0, 0, -2), 0, 0},
      {"rotated 30, scaled, fractional", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(45, 38, 45.3f, 38.3f, 1.5, kPi / 6, g, nullptr, 0, 0, 0, 0);
       },
       RotatedMap(45.5, 38.5, 12, 8, 1.5, kPi / 6), 10, 0},
      // Against the float position itself: nearest-point sampling draws a
      // fractional position half a pixel on, 0.2 pixels from it here.
      {"rotated 30, at the float position", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(45, 38, 45.3f, 38.3f, 1.5, kPi / 6, g, nullptr, 0, 0, 0, 0);
       },
       RotatedMap(45.3, 38.3, 12, 8, 1.5, kPi / 6), 250, 150},
      {"four corners, parallelogram", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphQuad(10, 10, 58, 18, 18, 42, 66, 50, g, nullptr, 0, 0);
       },
       Affine(10, 10, 2, 8.0 / 24, 8.0 / 16, 2), 100, 0},
      // The same with the quad's texture rectangle inset by 1/16 texel on
      // every side, as the draw does: the pixels whose centres fall on a
      // texel border take the texel the inset moves them to.
      {"four corners, with the inset", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphQuad(10, 10, 58, 18, 18, 42, 66, 50, g, nullptr, 0, 0);
       },
       Inset(Affine(10, 10, 2, 8.0 / 24, 8.0 / 16, 2), 24, 16), 4, 0},
      {"four corners, trapezium", 24, 16, 32, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphQuad(10, 10, 60, 12, 22, 70, 48, 66, g, nullptr, 0, 0);
       },
       Bilinear(trapezium, 24, 16), 80, 10},
      {"two tiles at a position", 24, 16, 16, 16, whole,
       [](GraphHandleData* g) { return Graphics_D3D11_DrawGraphAt(10, 20, 10, 20, g, nullptr, 0, 1); },
       Affine(10, 20, 1, 0, 0, 1), 0, 0, 2, 16},
      {"two tiles stretched, clamped", 24, 16, 16, 16, win32::RECT{20, 16, 96, 80},
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphStretched(4, 8, 76, 56, 4, 8, 76, 56, g, nullptr, 0, 1);
       },
       Affine(4, 8, 3, 0, 0, 3), 0, 0, 2, 16},
      {"two tiles rotated 90", 24, 16, 16, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(40, 40, 40, 40, 1.0, kPi / 2, g, nullptr, 0, 0, 0, 0);
       },
       RotatedMap(40, 40, 12, 8, 1.0, kPi / 2), 0, 0, 2, 16},
      {"two tiles on four corners", 24, 16, 16, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphQuad(10, 10, 58, 18, 18, 42, 66, 50, g, nullptr, 0, 0);
       },
       Affine(10, 10, 2, 8.0 / 24, 8.0 / 16, 2), 100, 0, 2, 16},
  };
  std::printf("| draw | equal | within 2 | beyond |\n");
  for (const GlDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    SetDrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
    HandMadeGraph graph;
    graph.Make(c.width, c.height, c.textureWidth, c.textureHeight, c.tiles, c.tileWidth);
    ASSERT_EQ(c.draw(graph.get()), 0);
    const Picture drawn = Drawn();
    ASSERT_EQ(drawn.width, kTargetWidth);
    const Tally t = CompareWithMap(drawn, c.width, c.height, c.area, c.map);
    Report(c.name, t);
    EXPECT_LE(t.beyond, c.beyondAllowed);
    EXPECT_LE(t.beyond - t.beyondAtBorders, c.offBorderAllowed);
  }
}

// A 32-bit memory image, released with the object.
struct SoftImage {
  MEMIMG image{};
  SoftImage(int width, int height) {
    MemImgCreate(&image, width, height, -1, 0, kMemImgKind32, 0, 0, 0, nullptr);
  }
  ~SoftImage() { MemImgRelease(&image); }
  std::uint32_t& At(int x, int y) {
    return *reinterpret_cast<std::uint32_t*>(image.pixels + static_cast<std::ptrdiff_t>(y) * image.shared->pitch +
                                             x * 4);
  }
};

struct SoftCase {
  const char* name;
  int width, height;
  win32::RECT area;
  std::function<int(GraphHandleData*)> draw;
  std::function<void(MEMIMG* screen, const MEMIMG* graph)> software;
  // The software image lies this many pixels right and down of the
  // hardware one: compared after moving it back.
  int shiftX, shiftY;
  int beyondAllowed;
};

// The same draws through the software path's reference models of its
// blits (the models the software path's own tests hold it to). The axis-
// parallel draws agree pixel for pixel. The software rotation puts a
// quarter turn one pixel further right (and, for odd sizes, down) than the
// hardware's rotation about the graph's centre at the position; moved back
// by that pixel the pictures agree. At other angles the two differ in most
// pixels of the graph (the row records how many): the software path turns
// about another point, which these tests only measure.
TEST_F(GraphDrawGlTest, EachDrawMatchesTheSoftwarePathDrawingTheSameCall) {
  const win32::RECT whole{0, 0, kTargetWidth, kTargetHeight};
  constexpr float kRight = 1.5707963267948966f;
  const std::vector<SoftCase> cases = {
      {"at a position", 24, 16, whole,
       [](GraphHandleData* g) { return Graphics_D3D11_DrawGraphAt(10, 20, 10, 20, g, nullptr, 0, 1); },
       [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, 10, 20, 0, nullptr); }, 0, 0, 0},
      {"at a position, clamped", 24, 16, win32::RECT{6, 4, 90, 70},
       [](GraphHandleData* g) { return Graphics_D3D11_DrawGraphAt(-5, 60, -5, 60, g, nullptr, 0, 1); },
       [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, -5, 60, 0, nullptr); }, 0, 0, 0},
      {"stretched and mirrored", 24, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphStretched(60, 10, 12, 42, 60, 10, 12, 42, g, nullptr, 0, 1);
       },
       [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 60, 10, 12, 42, 0, nullptr); }, 0, 0, 0},
      {"stretched by 3, clamped", 24, 16, win32::RECT{20, 16, 96, 80},
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphStretched(4, 8, 76, 56, 4, 8, 76, 56, g, nullptr, 0, 1);
       },
       [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 4, 8, 76, 56, 0, nullptr); }, 0, 0, 0},
      {"rotated 90, even size", 24, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(40, 40, 40, 40, 1.0, 1.5707963267948966, g, nullptr, 0, 0, 0, 0);
       },
       [=](MEMIMG* e, const MEMIMG* s) { blit_reference::RotateBlit(e, s, 40, 40, kRight, 1, 1, 0, 0, 0, nullptr); },
       1, 0, 0},
      {"rotated 90, odd size", 23, 15, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(40, 40, 40, 40, 1.0, 1.5707963267948966, g, nullptr, 0, 0, 0, 0);
       },
       [=](MEMIMG* e, const MEMIMG* s) { blit_reference::RotateBlit(e, s, 40, 40, kRight, 1, 1, 0, 0, 0, nullptr); },
       1, 1, 0},
      {"rotated 0.7, scaled 1.5", 24, 16, whole,
       [](GraphHandleData* g) {
         return Graphics_D3D11_DrawGraphRotated(50, 40, 50, 40, 1.5, 0.7, g, nullptr, 0, 0, 0, 0);
       },
       [](MEMIMG* e, const MEMIMG* s) { blit_reference::RotateBlit(e, s, 50, 40, 0.7f, 1.5f, 1.5f, 0, 0, 0, nullptr); },
       0, 0, 460},
  };
  std::printf("| draw (against the software path) | equal | within 2 | beyond |\n");
  for (const SoftCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    SetDrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom);
    HandMadeGraph graph;
    graph.Make(c.width, c.height, 32, 16);
    ASSERT_EQ(c.draw(graph.get()), 0);
    const Picture drawn = Drawn();
    ASSERT_EQ(drawn.width, kTargetWidth);

    SoftImage screen(kTargetWidth, kTargetHeight);
    SoftImage source(c.width, c.height);
    for (int y = 0; y < kTargetHeight; ++y)
      for (int x = 0; x < kTargetWidth; ++x) screen.At(x, y) = kGlBackground;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) source.At(x, y) = PatternRgb(x, y);
    const MemImgDrawState saved = g_MemImgDrawState;
    MemImgSetClipRect(&c.area);
    MemImgSetBlend(0, 255);
    MemImgSetTint(0xFFFFFF);
    c.software(&screen.image, &source.image);
    g_MemImgDrawState = saved;

    Tally t;
    t.beyondAtBorders = -1;
    for (int y = c.shiftY; y < kTargetHeight; ++y) {
      for (int x = c.shiftX; x < kTargetWidth; ++x) {
        const std::uint32_t expected = screen.At(x, y) & 0xFFFFFF;
        const std::uint32_t got = drawn.At(x - c.shiftX, y - c.shiftY);
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                           static_cast<int>((expected >> shift) & 0xFF)));
        if (worst == 0) ++t.equal;
        else if (worst <= 2) ++t.near;
        else ++t.beyond;
      }
    }
    Report(c.name, t);
    EXPECT_LE(t.beyond, c.beyondAllowed);
  }
}

// A tile whose texture is gone (its re-creation after a screen-mode change
// failed while the graph kept its handle) is drawn in the draw colour
// alone where it lies; a textured tile beside it keeps its texels.
TEST_F(GraphDrawGlTest, ATileWithoutTextureIsDrawnInTheDrawColour) {
  struct Case {
    const char* name;
    int width, tiles, lostTile;
  };
  const Case cases[] = {{"the only tile", 24, 1, 0}, {"the first of two", 40, 2, 0}, {"the second of two", 40, 2, 1}};
  constexpr int kX = 10, kY = 20, kHeight = 24, kTileWidth = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTarget();
    HandMadeGraph graph;
    graph.Make(c.width, kHeight, 32, 32, c.tiles, kTileWidth);
    auto* lost = reinterpret_cast<D3D11TextureData*>(graph.get()->image.hardware.drawTiles[c.lostTile].tile->backEnd);
    lost->texture = nullptr;
    lost->resourceView = nullptr;
    ASSERT_EQ(Graphics_D3D11_DrawGraphAt(kX, kY, kX, kY, graph.get(), nullptr, 0, 1), 0);
    const Picture drawn = Drawn();
    ASSERT_EQ(drawn.width, kTargetWidth);
    int beyond = 0;
    for (int y = 0; y < kTargetHeight; ++y) {
      for (int x = 0; x < kTargetWidth; ++x) {
        const int gx = x - kX, gy = y - kY;
        std::uint32_t expected = kGlBackground;
        if (gx >= 0 && gx < c.width && gy >= 0 && gy < kHeight)
          expected = std::min(gx / kTileWidth, c.tiles - 1) == c.lostTile ? 0xFFFFFFu : PatternRgb(gx, gy);
        const std::uint32_t got = drawn.At(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2) {
            ++beyond;
            break;
          }
        }
      }
    }
    EXPECT_EQ(beyond, 0);
  }
}

}  // namespace
}  // namespace graphics_test
