#pragma once
// What the Direct3D 9 drawing tests share: an image's pixels decoded from
// its format's masks (independent of the back end's own pixel reading),
// a render target's pixels read through system memory, and the camera that
// puts 3D vertices on the target's pixels.

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/image/base/RzBaseImage.h"
#include "library/core/numeric/RzModelMath.h"

namespace graphics_test {

// 0x00RRGGBB of each pixel of an image, row by row, each channel scaled
// from its mask's width to 0-255.
inline std::vector<std::uint32_t> RgbOf(const RuZiv::BaseImage& image) {
  std::vector<std::uint32_t> out;
  const RuZiv::ColorFormat& f = image.format;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch + x * f.bytesPerPixel,
                  f.bytesPerPixel);
      auto channel = [&](std::uint32_t mask) {
        if (mask == 0) return 0u;
        const int shift = __builtin_ctz(mask);
        const std::uint32_t max = mask >> shift;
        return ((pixel & mask) >> shift) * 255u / max;
      };
      out.push_back(channel(f.redMask) << 16 | channel(f.greenMask) << 8 | channel(f.blueMask));
    }
  }
  return out;
}

// The top-left `width` x `height` pixels of a 32-bit render-target surface
// as 0x00RRGGBB, top row first, read through a system-memory copy; empty
// when it cannot be read.
inline std::vector<std::uint32_t> ReadRenderTargetRgb(d3d9::IDirect3DSurface9* surface, int width, int height) {
  using namespace RuZiv;
  std::vector<std::uint32_t> pixels;
  d3d9::D3DSURFACE_DESC desc{};
  if (GraphicsApi_IDirect3DSurface9_GetDesc(surface, &desc) != win32::S_OK) return pixels;
  d3d9::IDirect3DSurface9* copy = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                               d3d9::D3DPOOL_SYSTEMMEM, &copy, nullptr) != win32::S_OK)
    return pixels;
  d3d9::D3DLOCKED_RECT locked{};
  if (GraphicsApi_IDirect3DDevice9_GetRenderTargetData(surface, copy) == win32::S_OK &&
      GraphicsApi_IDirect3DSurface9_LockRect(copy, &locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                               static_cast<std::ptrdiff_t>(y) * locked.Pitch);
      for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    GraphicsApi_IDirect3DSurface9_UnlockRect(copy);
  }
  GraphicsApi_IUnknown_Release(copy);
  return pixels;
}

// A projection from pixels of a width x height target and depth 0-100 to
// Direct3D's device coordinates (x' = 2x / W - 1, y' = 1 - 2y / H).
inline RuZiv::Matrix4D PixelProjection(int width, int height) {
  RuZiv::Matrix4D projection{};
  projection.m[0] = 2.0 / width;
  projection.m[5] = -2.0 / height;
  projection.m[10] = 1.0 / 100.0;
  projection.m[12] = -1.0;
  projection.m[13] = 1.0;
  projection.m[15] = 1.0;
  return projection;
}

// An identity view and the pixel projection, sent through the back end.
// 0, or the first failure.
inline int SendPixelCamera(int width, int height) {
  using namespace RuZiv;
  GraphicsState& g = g_GraphicsState;
  Matrix4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  g.viewF = identity;
  if (const int result = Graphics_D3D9_SetViewMatrix(&identity); result != 0) return result;
  g.transform2DActive = 0;
  g.projection = PixelProjection(width, height);
  g.viewport = g.viewport2DInverse = Matrix4D{};
  for (int i = 0; i < 4; ++i) g.viewport.m[i * 5] = g.viewport2DInverse.m[i * 5] = 1.0;
  return Graphics_D3D9_SetProjectionMatrix(0);
}

}  // namespace graphics_test
