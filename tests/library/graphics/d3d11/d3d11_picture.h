#pragma once
// Pictures in Direct3D 11 textures for the present tests: a pattern of
// distinct texels written into a texture, and a texture read back.

#include <cstdint>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "platform/directx/d3d11/d3d11.h"

namespace graphics_test {

// 0x00RRGGBB of texel (x, y) of the pattern: every texel of a 64 x 48
// picture differs from its neighbours.
inline std::uint32_t PatternRgb(int x, int y) {
  return static_cast<std::uint32_t>((x * 4) << 16 | (y * 5) << 8 | ((x * 3 + y * 7) & 0xFF));
}

// Writes the pattern into a whole R8G8B8A8 texture.
inline void WritePattern(d3d11::ID3D11Texture2D* texture) {
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  texture->GetDesc(&desc);
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(desc.Width) * desc.Height * 4);
  for (unsigned y = 0; y < desc.Height; ++y) {
    for (unsigned x = 0; x < desc.Width; ++x) {
      const std::uint32_t rgb = PatternRgb(static_cast<int>(x), static_cast<int>(y));
      std::uint8_t* texel = &texels[(y * desc.Width + x) * 4];
      texel[0] = static_cast<std::uint8_t>(rgb >> 16);
      texel[1] = static_cast<std::uint8_t>(rgb >> 8);
      texel[2] = static_cast<std::uint8_t>(rgb);
      texel[3] = 0xFF;
    }
  }
  RuZiv::g_D3D11DeviceContext->UpdateSubresource(texture, 0, nullptr, texels.data(), desc.Width * 4, 0);
}

struct Picture {
  int width = 0;
  int height = 0;
  // 0x00RRGGBB, top row first.
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An R8G8B8A8 texture's pixels through a staging copy.
inline Picture ReadBack(d3d11::ID3D11Texture2D* texture) {
  Picture picture;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  texture->GetDesc(&desc);
  desc.Usage = d3d11::D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
  desc.SampleDesc = {1, 0};
  d3d11::ID3D11Texture2D* staging = nullptr;
  if (RuZiv::g_D3D11Device->CreateTexture2D(&desc, nullptr, &staging) != win32::S_OK) return picture;
  RuZiv::g_D3D11DeviceContext->CopyResource(staging, texture);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  if (RuZiv::g_D3D11DeviceContext->Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == win32::S_OK) {
    picture.width = static_cast<int>(desc.Width);
    picture.height = static_cast<int>(desc.Height);
    for (unsigned y = 0; y < desc.Height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(mapped.pData) + static_cast<std::size_t>(y) * mapped.RowPitch;
      for (unsigned x = 0; x < desc.Width; ++x) {
        const std::uint8_t* p = row + x * 4;
        picture.pixels.push_back(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      }
    }
    RuZiv::g_D3D11DeviceContext->Unmap(staging, 0);
  }
  staging->Release();
  return picture;
}

}  // namespace graphics_test
