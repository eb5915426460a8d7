/*
 * Raises a colour's largest channel to 255 while keeping its hue, and tabulates the answers in a
 * volume texture that shaders can read. Create makes the texture and its view in the two globals,
 * fills a block of system memory through the conversion function, then uploads it in one call.
 * When a creation or the allocation fails, Release drops whatever exists, so both globals are null
 * again. Create overwrites the globals, so an earlier pair has to be released first.
 */
#include "library/graphics/d3d11/device/RzGraphicsD3D11_MaxBrightness.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

d3d11::ID3D11Texture3D* g_D3D11RGBToMaxBrightnessVolume = nullptr;
d3d11::ID3D11ShaderResourceView* g_D3D11RGBToMaxBrightnessVolumeView = nullptr;

namespace {

// Each index step stands for 2 colour levels, so index 127 is level 254. A row takes 512 bytes, a
// slice 65536 and the whole volume 8 MiB.
constexpr int kSide = 128;
constexpr int kRowPitch = kSide * 4;
constexpr int kSlicePitch = kRowPitch * kSide;
constexpr int kViewDimensionTexture3D = 8;

}  // namespace

void Graphics_D3D11_RGBToMaxBrightnessRGB(int r, int g, int b, unsigned char* outR, unsigned char* outG,
                                          unsigned char* outB) {
  if (r + g + b == 0) {
    *outR = *outG = *outB = 255;
    return;
  }
  const int in[3] = {std::min(r, 255), std::min(g, 255), std::min(b, 255)};
  const int max = std::max({in[0], in[1], in[2]});
  const int min = std::min({in[0], in[1], in[2]});
  // Greys leave here, so for non-negative input neither max nor max - min is zero in the divisions
  // below.
  if (max == min) {
    *outR = *outG = *outB = 255;
    return;
  }
  // Worked example: 200, 100, 50 gives saturation 150 * 255 / 200 = 191. The outputs are then 255,
  // 128 and 64, which keeps the 4:2:1 ratio up to rounding.
  const int saturation = (max - min) * 255 / max;
  unsigned char* out[3] = {outR, outG, outB};
  for (int i = 0; i < 3; ++i) {
    // The largest input goes to 255, the smallest to 255 - S, the one
    // between in proportion (equal inputs get equal outputs).
    const int value = 255 - saturation * (255 - (in[i] - min) * 255 / (max - min)) / 255;
    *out[i] = static_cast<unsigned char>(value);
  }
}

// Copes with a half-finished Create and with repeated calls, since each pointer is tested first
// and nulled afterwards.
void Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release() {
  if (g_D3D11RGBToMaxBrightnessVolumeView != nullptr)
    GraphicsApi_ID3D11ShaderResourceView_Release(g_D3D11RGBToMaxBrightnessVolumeView);
  if (g_D3D11RGBToMaxBrightnessVolume != nullptr) GraphicsApi_ID3D11Texture3D_Release(g_D3D11RGBToMaxBrightnessVolume);
  g_D3D11RGBToMaxBrightnessVolumeView = nullptr;
  g_D3D11RGBToMaxBrightnessVolume = nullptr;
}

int Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Create() {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  const d3d11::D3D11_TEXTURE3D_DESC desc{kSide, kSide, kSide, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
                                         d3d11::D3D11_USAGE_DEFAULT, d3d11::D3D11_BIND_SHADER_RESOURCE, 0, 0};
  if (win32::FAILED(
          GraphicsApi_ID3D11Device_CreateTexture3D_ASync(&desc, nullptr, &g_D3D11RGBToMaxBrightnessVolume, 0))) {
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換するためのボリュームテクスチャの作成に失敗しました\n");
    Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release();
    return -1;
  }
  d3d11::D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
  viewDesc.Format = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
  viewDesc.ViewDimension = kViewDimensionTexture3D;
  viewDesc.Texture3D = {0, 1};
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateShaderResourceView_ASync(
          g_D3D11RGBToMaxBrightnessVolume, &viewDesc, &g_D3D11RGBToMaxBrightnessVolumeView, 0))) {
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換する為のボリュームテクスチャ用シェーダーリソースビューの作成に失敗しました");
    Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release();
    return -1;
  }
  std::vector<std::uint8_t> texels;
  try {
    texels.resize(static_cast<std::size_t>(kSlicePitch) * kSide);
  } catch (const std::bad_alloc&) {
    // The texture and view already exist at this point; keeping them would leave a view on texels
    // that were never filled.
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換するための転送元用メモリの確保に失敗しました\n");
    Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release();
    return -1;
  }
  for (int z = 0; z < kSide; ++z) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* texel = &texels[static_cast<std::size_t>(z) * kSlicePitch + y * kRowPitch + x * 4];
        unsigned char forX = 255;
        unsigned char forY = 255;
        unsigned char forZ = 255;
        // Near-black colours have no hue worth keeping: white.
        if (!(2 * x < 16 && 2 * y < 16 && 2 * z < 16))
          Graphics_D3D11_RGBToMaxBrightnessRGB(2 * x, 2 * y, 2 * z, &forX, &forY, &forZ);
        // The result for z goes into the red byte and the one for x into blue, so a lookup must
        // pass blue as x, green as y and red as z.
        texel[0] = forZ;
        texel[1] = forY;
        texel[2] = forX;
        texel[3] = 255;
      }
    }
  }
  // The far edges of a box are exclusive, so 128 on each axis covers the whole volume.
  const d3d11::D3D11_BOX box{0, 0, 0, kSide, kSide, kSide};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(g_D3D11RGBToMaxBrightnessVolume, 0, &box, texels.data(),
                                                          kRowPitch, kSlicePitch, 0);
  return 0;
}

}  // namespace RuZiv
