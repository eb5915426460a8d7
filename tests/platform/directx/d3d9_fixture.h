#pragma once
// A Direct3D 9 device drawing with OpenGL, headless, for tests of the
// stand-in alone: a back buffer without a window, textures, pre-transformed
// quads and read-back through a system-memory surface. Pixels are
// 0xAARRGGBB, row 0 the top row.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace d3d9_test {

using d3d9::DWORD;
using d3d9::UINT;

// The back end's textured 2D vertex: x, y, z, rhw, diffuse, u, v.
struct TexturedVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};
inline constexpr DWORD kTexturedFvf = d3d9::D3DFVF_XYZRHW | d3d9::D3DFVF_DIFFUSE | d3d9::D3DFVF_TEX1;

// A strip of four corners over [left, right] x [top, bottom] with the
// texture's corners at its corners.
std::vector<TexturedVertex> Strip(float left, float top, float right, float bottom, std::uint32_t diffuse = 0xFFFFFFFFu);

class D3D9Drawing : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A texture of A8R8G8B8 texels, filled through a lock, in `pool`.
  d3d9::IDirect3DTexture9* Texture(UINT width, UINT height, const std::vector<std::uint32_t>& texels,
                                   int pool = d3d9::D3DPOOL_MANAGED);
  // The surface's pixels through GetRenderTargetData.
  std::vector<std::uint32_t> ReadBack(d3d9::IDirect3DSurface9* surface);
  std::vector<std::uint32_t> ReadBackBuffer();
  void DrawStrip(const std::vector<TexturedVertex>& vertices);
  // Point sampling, clamped, on sampler 0.
  void PointSampling();

  template <typename T>
  T* Keep(T* object) {
    kept_.push_back(object);
    return object;
  }

  static constexpr UINT kWidth = 64;
  static constexpr UINT kHeight = 48;
  d3d9::IDirect3D9* object_ = nullptr;
  d3d9::IDirect3DDevice9* device_ = nullptr;
  d3d9::D3DPRESENT_PARAMETERS parameters_{};

 private:
  std::vector<win32::IUnknown*> kept_;
};

// Pixel-for-pixel comparison; each channel may differ by `tolerance`.
::testing::AssertionResult SameImage(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected, UINT width, int tolerance = 0);

}  // namespace d3d9_test
