#pragma once
// A Direct3D 11 device drawing with OpenGL, for tests of the stand-in
// alone: a few shaders, render targets and read-back through a staging
// texture. Pixels come back as 0xAARRGGBB, row 0 the top row.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/directx/d3d11/d3d11.h"

namespace d3d11_test {

// Opaque black as a read-back pixel holds it.
inline constexpr std::uint32_t kBlack = 0xFF000000u;

using d3d11::UINT;

// One vertex: position in pixels of the target (and depth), texture
// coordinate and colour (0xAARRGGBB, i.e. B8G8R8A8 bytes).
struct Vertex {
  float x, y, z;
  float u, v;
  std::uint32_t colour;
};

// A quad of two triangles over [left, right) x [top, bottom) with the
// texture's corners at its corners.
std::vector<Vertex> Quad(float left, float top, float right, float bottom, float z = 0.0f,
                         std::uint32_t colour = 0xFFFFFFFFu, float u0 = 0, float v0 = 0, float u1 = 1,
                         float v1 = 1);

template <typename T>
struct Released {
  void operator()(T* object) const {
    if (object != nullptr) object->Release();
  }
};

class D3D11Drawing : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A render target of the size (bound with its viewport), its view and
  // whatever else the fixture keeps until the end of the test.
  d3d11::ID3D11Texture2D* Target(UINT width, UINT height,
                                 dxgi::DXGI_FORMAT format = dxgi::DXGI_FORMAT_B8G8R8A8_UNORM);
  d3d11::ID3D11RenderTargetView* targetView() const { return targetView_; }
  // A depth buffer of the target's size, bound with the target.
  d3d11::ID3D11DepthStencilView* DepthBuffer(dxgi::DXGI_FORMAT format);
  // A shader-resource texture of B8G8R8A8 texels (0xAARRGGBB), rows top first.
  d3d11::ID3D11ShaderResourceView* Texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels);
  void Sampler(int filter, int address, const float border[4] = nullptr);
  void Blend(const d3d11::D3D11_BLEND_DESC& desc);
  void Rasterizer(const d3d11::D3D11_RASTERIZER_DESC& desc);
  void DepthStencil(const d3d11::D3D11_DEPTH_STENCIL_DESC& desc);
  // Binds the colour-only or the textured pixel shader.
  void UseTexture(bool textured);
  // Draws the vertices from a dynamic vertex buffer.
  void Draw(const std::vector<Vertex>& vertices, int topology = d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  void Clear(std::uint32_t colour);
  // The texture's top level through a staging copy and Map.
  std::vector<std::uint32_t> ReadBack(d3d11::ID3D11Texture2D* texture);

  template <typename T>
  T* Keep(T* object) {
    kept_.push_back(object);
    return object;
  }

  d3d11::ID3D11Device* device_ = nullptr;
  d3d11::ID3D11DeviceContext* context_ = nullptr;
  UINT width_ = 0;
  UINT height_ = 0;

 private:
  std::vector<win32::IUnknown*> kept_;
  d3d11::ID3D11RenderTargetView* targetView_ = nullptr;
  d3d11::ID3D11PixelShader* plainShader_ = nullptr;
  d3d11::ID3D11PixelShader* texturedShader_ = nullptr;
  d3d11::ID3D11Buffer* vertices_ = nullptr;
  d3d11::ID3D11Buffer* screen_ = nullptr;
};

// The byte of channel `shift` (0 blue, 8 green, 16 red, 24 alpha).
inline int Channel(std::uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

// Pixel-for-pixel comparison; each channel may differ by `tolerance`.
::testing::AssertionResult SameImage(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected, UINT width,
                                     int tolerance = 0);

}  // namespace d3d11_test
