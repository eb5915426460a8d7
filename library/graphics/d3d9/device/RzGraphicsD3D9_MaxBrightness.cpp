// The lookup the toon shaders sample to turn a colour to its hue at full
// brightness: one texel per colour at 128 steps a channel, written in a
// system-memory copy and sent to the device's own pool in one update.

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_MaxBrightness.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"

namespace RuZiv {

namespace {

constexpr int kSide = 128;
// The darkest corner stays white: its colours are too dark to carry a hue.
constexpr int kDarkCorner = 8;

void Release(d3d9::IDirect3DVolumeTexture9*& texture) {
  if (texture != nullptr) GraphicsApi_IUnknown_Release(texture);
  texture = nullptr;
}

d3d9::IDirect3DVolumeTexture9* MakeVolume(int pool) {
  d3d9::IDirect3DVolumeTexture9* texture = nullptr;
  if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateVolumeTexture(kSide, kSide, kSide, 1, 0, d3d9::D3DFMT_X8R8G8B8,
                                                                     pool, &texture, nullptr)))
    return nullptr;
  return texture;
}

}  // namespace

void Graphics_D3D9_FillMaxBrightnessTexels(const d3d9::D3DLOCKED_BOX& box) {
  auto* bits = static_cast<unsigned char*>(box.pBits);
  for (int z = 0; z < kSide; ++z) {
    for (int y = 0; y < kSide; ++y) {
      unsigned char* texel = bits + static_cast<std::ptrdiff_t>(z) * box.SlicePitch +
                             static_cast<std::ptrdiff_t>(y) * box.RowPitch;
      for (int x = 0; x < kSide; ++x, texel += 4) {
        if (x < kDarkCorner && y < kDarkCorner && z < kDarkCorner) {
          texel[0] = texel[1] = texel[2] = 255;
        } else {
          Graphics_D3D11_RGBToMaxBrightnessRGB(2 * x, 2 * y, 2 * z, &texel[2], &texel[1], &texel[0]);
        }
        texel[3] = 255;
      }
    }
  }
}

int Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Create() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  d3d9::IDirect3DVolumeTexture9*& volume = g_D3D9DeviceInfo.maxBrightnessVolume;
  Release(volume);
  volume = MakeVolume(d3d9::D3DPOOL_DEFAULT);
  if (volume == nullptr) {
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換するためのボリュームテクスチャの作成に失敗しました\n");
    return -1;
  }
  d3d9::IDirect3DVolumeTexture9* source = MakeVolume(d3d9::D3DPOOL_SYSTEMMEM);
  if (source == nullptr) {
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換するための転送元用ボリュームテクスチャの作成に失敗しました\n");
    Release(volume);
    return -1;
  }
  d3d9::D3DLOCKED_BOX box{};
  if (win32::FAILED(GraphicsApi_IDirect3DVolumeTexture9_LockBox(source, 0, &box, 0))) {
    Log_Add(u"RGBカラーを輝度を最大にしたRGB値に変換するための転送元用ボリュームテクスチャのロックに失敗しました\n");
    Release(source);
    Release(volume);
    return -1;
  }
  Graphics_D3D9_FillMaxBrightnessTexels(box);
  GraphicsApi_IDirect3DVolumeTexture9_UnlockBox(source, 0);
  const bool sent = !win32::FAILED(GraphicsApi_IDirect3DDevice9_UpdateTexture(source, volume));
  Release(source);
  if (!sent) {
    Release(volume);
    return -1;
  }
  return 0;
}

void Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Release() { Release(g_D3D9DeviceInfo.maxBrightnessVolume); }

}  // namespace RuZiv
