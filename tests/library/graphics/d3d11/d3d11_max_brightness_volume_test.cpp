// The colour-to-maximum-brightness volume the Direct3D 11 start-up makes on
// the OpenGL device: made without a failure line in the log, and every one
// of its 128 x 128 x 128 texels, sampled through a `sampler3D` in a draw,
// as a naive loop over the start-up's rule gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kVolumeSide = 128;

// The rule as written: inputs above 255 count as 255; the largest goes to
// 255, the smallest to 255 - S with S = (max - min) * 255 / max, the third
// in proportion; all zero or all equal give white.
void FullBrightnessByTheRule(const int input[3], int output[3]) {
  int in[3];
  for (int i = 0; i < 3; ++i) in[i] = input[i] > 255 ? 255 : input[i];
  const int max = std::max({in[0], in[1], in[2]});
  const int min = std::min({in[0], in[1], in[2]});
  if (input[0] + input[1] + input[2] == 0 || max == min) {
    output[0] = output[1] = output[2] = 255;
    return;
  }
  const int s = (max - min) * 255 / max;
  for (int i = 0; i < 3; ++i) {
    if (in[i] == max) {
      output[i] = 255;
    } else if (in[i] == min) {
      output[i] = 255 - s;
    } else {
      output[i] = 255 - s * (255 - (in[i] - min) * 255 / (max - min)) / 255;
    }
  }
}

// Texel (x, y, z) as a B8G8R8A8 target shows it (0xAARRGGBB): its bytes
// 0, 1, 2 are the outputs for 2z, 2y, 2x (white when all three are below
// 16), byte 3 is 255; sampled they are red, green and blue.
std::uint32_t ExpectedVolumeTexel(int x, int y, int z) {
  int out[3] = {255, 255, 255};
  if (!(2 * x < 16 && 2 * y < 16 && 2 * z < 16)) {
    const int in[3] = {2 * x, 2 * y, 2 * z};
    FullBrightnessByTheRule(in, out);
  }
  return 0xFF000000u | static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[1]) << 8 |
         static_cast<std::uint32_t>(out[0]);
}

// A triangle over the whole target; each pixel (x, row) samples the
// volume's texel (x, row % 128, row / 128) at its centre.
constexpr char kCoverVertexShader[] = R"(#version 330 core
void main() {
  gl_Position = vec4(float(gl_VertexID & 1) * 4.0 - 1.0, float(gl_VertexID >> 1) * 4.0 - 1.0, 0.0, 1.0);
}
)";
constexpr char kSliceReader[] = R"(#version 330 core
uniform sampler3D t0;
out vec4 SV_Target0;
void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  vec3 texel = vec3(pixel.x, pixel.y % 128, pixel.y / 128);
  SV_Target0 = texture(t0, (texel + 0.5) / 128.0);
}
)";

// Whether the object was made; it is kept for release either way.
template <typename T>
bool MadeAndKept(std::vector<win32::IUnknown*>* kept, win32::HRESULT result, T** object) {
  if (*object != nullptr) kept->push_back(*object);
  return result == 0 && *object != nullptr;
}

// Every texel of the volume, drawn as 128 slices one under the other into a
// 128 x 16384 target and read back; empty when something cannot be made.
std::vector<std::uint32_t> SampleWholeVolume(d3d11::ID3D11ShaderResourceView* volume) {
  d3d11::ID3D11Device* device = g_D3D11Device;
  d3d11::ID3D11DeviceContext* context = g_D3D11DeviceContext;
  std::vector<win32::IUnknown*> kept;
  std::vector<std::uint32_t> pixels;
  constexpr d3d11::UINT kWidth = kVolumeSide;
  constexpr d3d11::UINT kHeight = kVolumeSide * kVolumeSide;
  d3d11::D3D11_TEXTURE2D_DESC desc{kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0},
                                   d3d11::D3D11_USAGE_DEFAULT, d3d11::D3D11_BIND_RENDER_TARGET, 0, 0};
  d3d11::ID3D11Texture2D* target = nullptr;
  d3d11::ID3D11RenderTargetView* view = nullptr;
  d3d11::ID3D11VertexShader* vertex = nullptr;
  d3d11::ID3D11PixelShader* pixel = nullptr;
  d3d11::ID3D11SamplerState* sampler = nullptr;
  d3d11::ID3D11RasterizerState* raster = nullptr;
  const d3d11::D3D11_SAMPLER_DESC point{d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT,
                                        d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                        d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                        d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
                                        0,
                                        1,
                                        d3d11::D3D11_COMPARISON_NEVER,
                                        {0, 0, 0, 0},
                                        0,
                                        1000};
  const d3d11::D3D11_RASTERIZER_DESC noCull{d3d11::D3D11_FILL_SOLID, d3d11::D3D11_CULL_NONE, 0, 0, 0, 0, 1, 0, 0, 0};
  const bool made =
      MadeAndKept(&kept, device->CreateTexture2D(&desc, nullptr, &target), &target) &&
      MadeAndKept(&kept, device->CreateRenderTargetView(target, nullptr, &view), &view) &&
      MadeAndKept(&kept, device->CreateVertexShader(kCoverVertexShader, sizeof kCoverVertexShader - 1, nullptr, &vertex),
                  &vertex) &&
      MadeAndKept(&kept, device->CreatePixelShader(kSliceReader, sizeof kSliceReader - 1, nullptr, &pixel), &pixel) &&
      MadeAndKept(&kept, device->CreateSamplerState(&point, &sampler), &sampler) &&
      MadeAndKept(&kept, device->CreateRasterizerState(&noCull, &raster), &raster);
  if (!made) {
    ADD_FAILURE() << d3d11::LastShaderMessage(device);
  } else {
    context->ClearState();
    context->OMSetRenderTargets(1, &view, nullptr);
    const d3d11::D3D11_VIEWPORT viewport{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight), 0, 1};
    context->RSSetViewports(1, &viewport);
    context->RSSetState(raster);
    context->VSSetShader(vertex, nullptr, 0);
    context->PSSetShader(pixel, nullptr, 0);
    context->PSSetShaderResources(0, 1, &volume);
    context->PSSetSamplers(0, 1, &sampler);
    context->IASetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->Draw(3, 0);
    context->ClearState();
    desc.Usage = d3d11::D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = d3d11::D3D11_CPU_ACCESS_READ;
    d3d11::ID3D11Texture2D* staging = nullptr;
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    if (MadeAndKept(&kept, device->CreateTexture2D(&desc, nullptr, &staging), &staging)) {
      context->CopyResource(staging, target);
      if (context->Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == 0) {
        pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
        for (d3d11::UINT row = 0; row < kHeight; ++row) {
          std::memcpy(&pixels[static_cast<std::size_t>(row) * kWidth],
                      static_cast<const std::uint8_t*>(mapped.pData) + static_cast<std::size_t>(row) * mapped.RowPitch,
                      kWidth * 4);
        }
        context->Unmap(staging, 0);
      }
    }
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) (*it)->Release();
  return pixels;
}

TEST_F(D3D11StartTest, MakesTheFullBrightnessVolumeAsTheRuleFillsIt) {
  Start();
  EXPECT_EQ(CountInLog("RGBカラーを輝度を最大にしたRGB値に変換するためのボリュームテクスチャの作成に失敗しました"), 0);
  EXPECT_EQ(CountInLog("RGBカラーを輝度を最大にしたRGB値に変換する為のボリュームテクスチャ用シェーダーリソースビューの作成に失敗しました"),
            0);
  ASSERT_NE(g_D3D11RGBToMaxBrightnessVolume, nullptr);
  ASSERT_NE(g_D3D11RGBToMaxBrightnessVolumeView, nullptr);
  d3d11::D3D11_TEXTURE3D_DESC desc{};
  g_D3D11RGBToMaxBrightnessVolume->GetDesc(&desc);
  EXPECT_EQ((std::vector<d3d11::UINT>{desc.Width, desc.Height, desc.Depth, desc.MipLevels}),
            (std::vector<d3d11::UINT>{128, 128, 128, 1}));

  const std::vector<std::uint32_t> sampled = SampleWholeVolume(g_D3D11RGBToMaxBrightnessVolumeView);
  ASSERT_EQ(sampled.size(), static_cast<std::size_t>(kVolumeSide) * kVolumeSide * kVolumeSide);
  int wrong = 0;
  std::string first;
  for (int z = 0; z < kVolumeSide; ++z) {
    for (int y = 0; y < kVolumeSide; ++y) {
      for (int x = 0; x < kVolumeSide; ++x) {
        const std::uint32_t got = sampled[(static_cast<std::size_t>(z) * kVolumeSide + y) * kVolumeSide + x];
        const std::uint32_t want = ExpectedVolumeTexel(x, y, z);
        if (got == want || wrong++ > 0) continue;
        char text[96];
        std::snprintf(text, sizeof text, "texel (%d, %d, %d) is %08X, expected %08X", x, y, z, got, want);
        first = text;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << first;
}

}  // namespace
}  // namespace graphics_test
