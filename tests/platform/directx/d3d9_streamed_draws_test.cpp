// Draws from the caller's memory (DrawPrimitiveUP, DrawIndexedPrimitiveUP)
// go through the device's streaming buffers: vertices of different strides
// one after another, past the buffers' end, each drawing its own vertices;
// and the vertex inputs stay put from draw to draw, since a moved input
// costs the driver a new copy of the whole pipeline state per draw.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/directx/d3d9_fixture.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

// A coloured vertex without a texture coordinate: 20 bytes beside the
// textured vertex's 28, so that the two strides share the buffers.
struct StreamedVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
};
constexpr DWORD kStreamedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class D3D9StreamedDraws : public D3D9Drawing {
 protected:
  // The pointer and stride of every enabled vertex input, in the device's
  // context (current on this thread after a draw).
  static std::vector<std::uintptr_t> VertexInputs() {
    std::vector<std::uintptr_t> inputs;
    for (GLuint location = 0; location < 16; ++location) {
      GLint enabled = 0;
      glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
      if (enabled == 0) continue;
      void* pointer = nullptr;
      GLint stride = 0;
      glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
      glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
      inputs.push_back(location);
      inputs.push_back(reinterpret_cast<std::uintptr_t>(pointer));
      inputs.push_back(static_cast<std::uintptr_t>(stride));
    }
    return inputs;
  }

  void DrawColoured(float left, float top, float size, std::uint32_t colour) {
    const StreamedVertex strip[] = {{left, top, 0, 1, colour},
                                    {left + size, top, 0, 1, colour},
                                    {left, top + size, 0, 1, colour},
                                    {left + size, top + size, 0, 1, colour}};
    device_->SetTexture(0, nullptr);
    ASSERT_EQ(device_->SetFVF(kStreamedFvf), 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(StreamedVertex)), 0);
  }

  void DrawIndexedColoured(float left, float top, float size, std::uint32_t colour) {
    // Two vertices ahead of the ones drawn, which minVertex skips.
    const StreamedVertex vertices[] = {{0, 0, 0, 1, 0},
                                       {0, 0, 0, 1, 0},
                                       {left, top, 0, 1, colour},
                                       {left + size, top, 0, 1, colour},
                                       {left, top + size, 0, 1, colour},
                                       {left + size, top + size, 0, 1, colour}};
    const std::uint16_t indices[] = {2, 3, 4, 4, 3, 5};
    device_->SetTexture(0, nullptr);
    ASSERT_EQ(device_->SetFVF(kStreamedFvf), 0);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, indices, D3DFMT_INDEX16, vertices,
                                              sizeof(StreamedVertex)),
              0);
  }
};

TEST_F(D3D9StreamedDraws, DrawsOfMixedStridesEachDrawTheirOwnVertices) {
  constexpr std::uint32_t kBackground = 0xFF000000u;
  const std::vector<std::uint32_t> texels(4, 0xFFFF0000u);
  IDirect3DTexture9* red = Texture(2, 2, texels);
  PointSampling();
  // Enough rounds that both buffers fill and start again several times.
  constexpr int kRounds = 1500;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
    device_->SetTexture(0, red);
    ASSERT_EQ(device_->SetFVF(kTexturedFvf), 0);
    DrawStrip(Strip(-0.5f, -0.5f, 15.5f, 15.5f));
    DrawColoured(15.5f, -0.5f, 16, 0xFF00FF00u);
    DrawIndexedColoured(-0.5f, 15.5f, 16, 0xFF0000FFu);
    DrawColoured(15.5f, 15.5f, 16, 0xFFFFFF00u);
  }
  const std::vector<std::uint32_t> image = ReadBackBuffer();
  struct Expected {
    UINT x, y;
    std::uint32_t colour;
    const char* what;
  };
  const Expected expected[] = {{8, 8, 0xFFFF0000u, "textured strip"},
                               {24, 8, 0xFF00FF00u, "coloured strip"},
                               {8, 24, 0xFF0000FFu, "indexed list"},
                               {24, 24, 0xFFFFFF00u, "coloured strip after the indexed list"},
                               {40, 8, kBackground, "nothing drawn"},
                               {8, 40, kBackground, "nothing drawn"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(image[e.y * kWidth + e.x], e.colour);
  }
}

TEST_F(D3D9StreamedDraws, TheVertexInputsStayWhereTheyAreFromDrawToDraw) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0), 0);
  DrawColoured(0, 0, 8, 0xFF00FF00u);
  const std::vector<std::uintptr_t> first = VertexInputs();
  ASSERT_FALSE(first.empty());
  for (int draw = 1; draw < 4; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    DrawColoured(static_cast<float>(8 * draw), 0, 8, 0xFF00FF00u);
    EXPECT_EQ(VertexInputs(), first);
    DrawIndexedColoured(static_cast<float>(8 * draw), 8, 8, 0xFF0000FFu);
    EXPECT_EQ(VertexInputs(), first);
  }
}

}  // namespace
}  // namespace d3d9_test
