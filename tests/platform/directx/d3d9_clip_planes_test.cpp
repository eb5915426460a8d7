// User clip planes on the Direct3D 9 stand-in, drawn headless: a quad over
// the whole target keeps exactly the pixels whose centres lie on the
// planes' positive sides, the planes measured in world space for the
// fixed-function stage and in clip space for a vertex shader, as Direct3D
// 9 defines them.

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/platform/directx/d3d9_fixture.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

constexpr std::uint32_t kBlackBackground = 0xFF000000u;
constexpr std::uint32_t kColour = 0xFF40C080u;

struct Plane {
  float a, b, c, d;
  float At(float x, float y, float z) const { return a * x + b * y + c * z + d; }
};

struct ColouredVertex {
  float x, y, z;
  std::uint32_t diffuse;
};
constexpr DWORD kColouredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DMATRIX Matrix(std::initializer_list<float> rows) {
  D3DMATRIX m{};
  auto it = rows.begin();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = *it++;
  return m;
}

// Pixel centre (px, py) with Direct3D 9's integer centres, as the point
// each test's planes are measured at; pixels within a 20th of a pixel of
// a plane are left out of the comparison.
class D3D9ClipPlanes : public D3D9Drawing {
 protected:
  template <typename PointOf>
  void Compare(const std::vector<Plane>& planes, PointOf pointOf, float scale) {
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    int kept = 0, cut = 0, wrong = 0;
    std::string first;
    for (UINT py = 0; py < kHeight; ++py) {
      for (UINT px = 0; px < kWidth; ++px) {
        const auto [x, y, z] = pointOf(static_cast<float>(px), static_cast<float>(py));
        bool inside = true, near = false;
        for (const Plane& p : planes) {
          const float distance = p.At(x, y, z);
          const float norm = std::sqrt(p.a * p.a + p.b * p.b);
          near = near || std::fabs(distance) < 0.05f * norm * scale;
          inside = inside && distance >= 0;
        }
        if (near) continue;
        (inside ? kept : cut)++;
        const std::uint32_t want = inside ? kColour : kBlackBackground;
        if (pixels[py * kWidth + px] != want && wrong++ == 0)
          first = "(" + std::to_string(px) + ", " + std::to_string(py) + ")";
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
    // Both sides are there to be seen.
    EXPECT_GT(kept, 100);
    EXPECT_GT(cut, 100);
  }
};

// World = object x 2 + (-10, -6, 0); the projection puts world (x, y) at
// pixel centre (x, y). The planes are world planes: an object-space or
// clip-space reading would cut elsewhere.
TEST_F(D3D9ClipPlanes, TheFixedFunctionStageCutsAtWorldSpacePlanes) {
  const float w = kWidth, h = kHeight;
  const D3DMATRIX world = Matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -10, -6, 0, 1});
  const D3DMATRIX projection = Matrix({2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  device_->SetRenderState(D3DRS_ZENABLE, 0);
  device_->SetTexture(0, nullptr);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  const Plane below{0.6f, -1.0f, 2.0f, 3.3f};   // y <= 0.6 x + 1 + 3.3 at z = 0.5
  const Plane left{-1.0f, 0.0f, 0.0f, 50.37f};  // x <= 50.37
  const Plane unused{1.0f, 0.0f, 0.0f, -20.0f};
  ASSERT_EQ(device_->SetClipPlane(0, &below.a), 0);
  ASSERT_EQ(device_->SetClipPlane(2, &unused.a), 0);
  ASSERT_EQ(device_->SetClipPlane(3, &left.a), 0);
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << 0 | 1u << 3);
  // The object quad whose world corners lie outside the target.
  const ColouredVertex quad[] = {{4.5f, 2.5f, 0.5f, kColour},
                                 {37.5f, 2.5f, 0.5f, kColour},
                                 {4.5f, 27.5f, 0.5f, kColour},
                                 {37.5f, 27.5f, 0.5f, kColour}};
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlackBackground, 1, 0), 0);
  ASSERT_EQ(device_->SetFVF(kColouredFvf), 0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColouredVertex)), 0);
  const auto worldPoint = [](float px, float py) { return std::make_tuple(px, py, 0.5f); };
  {
    SCOPED_TRACE("planes 0 and 3");
    Compare({below, left}, worldPoint, 1);
  }

  // Pre-transformed vertices are not clipped by the planes, and a draw
  // with the planes switched off is not either.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlackBackground, 1, 0), 0);
  DrawStrip(Strip(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, kColour));
  EXPECT_TRUE(SameImage(ReadBackBuffer(), std::vector<std::uint32_t>(kWidth * kHeight, kColour), kWidth));
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  ASSERT_EQ(device_->SetFVF(kColouredFvf), 0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColouredVertex)), 0);
  EXPECT_TRUE(SameImage(ReadBackBuffer(), std::vector<std::uint32_t>(kWidth * kHeight, kColour), kWidth));
}

// Positions in pixels go to clip space through c0 = (2 / width, -2 /
// height, -1, 1); the planes are clip-space planes.
const char kClipSpaceShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITION0.x * vs_c[0].x + vs_c[0].z, POSITION0.y * vs_c[0].y + vs_c[0].w, 0.25, 1.0);\n"
    "  colour = COLOR0;\n"
    "}\n";
const char kColourShader[] =
    "#version 330 core\n"
    "in vec4 colour;\n"
    "out vec4 SV_Target0;\n"
    "void main() { SV_Target0 = colour; }\n";

TEST_F(D3D9ClipPlanes, AVertexShaderIsCutAtClipSpacePlanes) {
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(reinterpret_cast<const DWORD*>(kClipSpaceShader), &vertexShader), 0);
  Keep(vertexShader);
  ASSERT_EQ(device_->CreatePixelShader(reinterpret_cast<const DWORD*>(kColourShader), &pixelShader), 0);
  Keep(pixelShader);
  const float toClip[4] = {2.0f / kWidth, -2.0f / kHeight, -1, 1};
  device_->SetVertexShaderConstantF(0, toClip, 1);
  device_->SetRenderState(D3DRS_ZENABLE, 0);
  const Plane diagonal{1.0f, 1.0f, 0.0f, 0.13f};  // x + y >= -0.13
  const Plane top{0.0f, -1.0f, 4.0f, -0.5f};     // y <= 4 z - 0.5 = 0.5
  ASSERT_EQ(device_->SetClipPlane(1, &diagonal.a), 0);
  ASSERT_EQ(device_->SetClipPlane(5, &top.a), 0);
  device_->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << 1 | 1u << 5);
  device_->SetVertexShader(vertexShader);
  device_->SetPixelShader(pixelShader);
  const float right = kWidth - 0.5f, bottom = kHeight - 0.5f;
  const ColouredVertex quad[] = {
      {-0.5f, -0.5f, 0, kColour}, {right, -0.5f, 0, kColour}, {-0.5f, bottom, 0, kColour}, {right, bottom, 0, kColour}};
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlackBackground, 1, 0), 0);
  ASSERT_EQ(device_->SetFVF(kColouredFvf), 0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColouredVertex)), 0);
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  // Pixel centre (px, py) is clip point (2 px / width - 1, 1 - 2 py / height, 0.25, 1).
  const float w = kWidth, h = kHeight;
  const auto clip = [&](float px, float py) { return std::make_tuple(2 * px / w - 1, 1 - 2 * py / h, 0.25f); };
  Compare({diagonal, top}, clip, 2.0f / kWidth);
}

}  // namespace
}  // namespace d3d9_test
