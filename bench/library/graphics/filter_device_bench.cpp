// The Gauss blur (32-pixel kernel) and the hue/saturation/brightness filter
// over a 640 x 480 image, on the CPU and on the Direct3D 11 device
// (llvmpipe through the OpenGL stand-in), in the same run:
//   GaussCpu, HsbCpu:       ImageFilter_Apply in place on a software graph.
//   GaussDevice, HsbDevice: the archive's shaders drawn through the back
//                           end's transfer pass with the constants the back
//                           end writes (two passes through a work texture
//                           for the blur), each iteration waiting for the
//                           device by reading one pixel back.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/file/archive/RzArchive_Reader.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Choice.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11_gl.h"
#include "platform/win32/modules/com.h"

namespace {

using namespace RuZiv;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kKernel = 32;
constexpr int kPowerHundredths = 800;

std::vector<std::uint8_t> RandomBytes() {
  std::mt19937 random(37);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

void StartSoftware() {
  static bool started = false;
  if (started) return;
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  g_WindowState.windowMode = 1;
  BaseImage_Initialize();
  g_GraphicsScreen.colorBits = 32;
  Graphics_Initialize();
  started = true;
}

ObjectHandle NoisyGraph() {
  StartSoftware();
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kWidth, kHeight, 0, 0, 0, 0, 0);
  BaseImage image{};
  BaseImage_CreateARGB8(kWidth, kHeight, &image);
  const std::vector<std::uint8_t> bytes = RandomBytes();
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(&bytes[static_cast<std::size_t>(y) * kWidth * 4], kWidth * 4, image.pixels + y * image.pitch);
  Graphics_Graph_WriteImageRect(0, 0, kWidth, kHeight, 0, 0, graph, &image, nullptr, 0, 0, 0, 0);
  BaseImage_Release(&image);
  return graph;
}

void GaussCpu(benchmark::State& state) {
  const ObjectHandle graph = NoisyGraph();
  for (auto _ : state) benchmark::DoNotOptimize(ImageFilter_Apply(graph, kImageFilter_Gauss, kKernel, kPowerHundredths));
  Graphics_Graph_Delete(graph);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GaussCpu)->Unit(benchmark::kMillisecond);

void HsbCpu(benchmark::State& state) {
  const ObjectHandle graph = NoisyGraph();
  for (auto _ : state) benchmark::DoNotOptimize(ImageFilter_Apply(graph, kImageFilter_Hsb, 0, 60, 40, -30));
  Graphics_Graph_Delete(graph);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(HsbCpu)->Unit(benchmark::kMillisecond);

// The device with the back end's shaders, and the textures of one run.
struct Device {
  d3d11::ID3D11Texture2D* textures[3] = {};
  d3d11::ID3D11ShaderResourceView* views[3] = {};
  d3d11::ID3D11RenderTargetView* targets[3] = {};
  d3d11::ID3D11Texture2D* probe = nullptr;
  bool ready = false;
};

Device& TheDevice() {
  static Device device;
  static bool tried = false;
  if (tried) return device;
  tried = true;
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
  if (d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &g_D3D11Device,
                               &g_D3D11FeatureLevel, &g_D3D11DeviceContext) != win32::S_OK) {
    g_D3D11Device = nullptr;
    return device;
  }
  if (Graphics_D3D11_Shader_CreateAll() != 0 || Graphics_D3D11_ConstantBuffers_Create() != 0) return device;
  const std::vector<std::uint8_t> bytes = RandomBytes();
  for (int i = 0; i < 3; ++i) {
    const d3d11::D3D11_TEXTURE2D_DESC desc = {kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_SHADER_RESOURCE | d3d11::D3D11_BIND_RENDER_TARGET, 0, 0};
    const d3d11::D3D11_SUBRESOURCE_DATA data = {bytes.data(), kWidth * 4, 0};
    g_D3D11Device->CreateTexture2D(&desc, &data, &device.textures[i]);
    g_D3D11Device->CreateShaderResourceView(device.textures[i], nullptr, &device.views[i]);
    g_D3D11Device->CreateRenderTargetView(device.textures[i], nullptr, &device.targets[i]);
  }
  const d3d11::D3D11_TEXTURE2D_DESC probe = {1, 1, 1, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, {1, 0},
                                             d3d11::D3D11_USAGE_STAGING, 0, d3d11::D3D11_CPU_ACCESS_READ, 0};
  g_D3D11Device->CreateTexture2D(&probe, nullptr, &device.probe);
  g_GraphicsState.shadersAvailable = 0;  // the CPU benchmarks stay on the CPU
  device.ready = true;
  return device;
}

d3d11::ID3D11PixelShader* ArchiveShader(const std::string& file) {
  std::uint64_t position = 0;
  std::uint64_t size = 0;
  if (RzaReader_GetMemberImage(&g_D3D11FilterShaderArchive, file.c_str(), &position, &size) != 0) return nullptr;
  d3d11::ID3D11PixelShader* shader = nullptr;
  g_D3D11Device->CreatePixelShader(RzaReader_GetImage(&g_D3D11FilterShaderArchive) + position, size, nullptr, &shader);
  return shader;
}

void Upload(const D3D11FilterConstants& constants) {
  for (int r = 0; r < kD3D11FilterRegisterCount; ++r)
    if (constants.written[r]) Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBFilter, 16 * r, constants.c[r], 4);
  g_D3D11CBFilter->dirty = 1;
  Graphics_D3D11_ConstBufferInfo_Upload(g_D3D11CBFilter);
  D3D11ConstBufferInfo* const buffers[1] = {g_D3D11CBFilter};
  Graphics_D3D11_ConstBufferInfo_SetPS(3, 1, buffers);
}

void Draw(Device& d, int from, int to, d3d11::ID3D11PixelShader* shader, int bilinear) {
  Graphics_D3D11_StretchTextureRect(d.textures[from], d.views[from], nullptr, d.textures[to], d.targets[to], nullptr,
                                    bilinear, 0, nullptr, shader, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
}

// Waits for the device: one pixel of the result read back.
void Finish(Device& d, int texture) {
  const d3d11::D3D11_BOX box = {0, 0, 0, 1, 1, 1};
  g_D3D11DeviceContext->CopySubresourceRegion(d.probe, 0, 0, 0, 0, d.textures[texture], 0, &box);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  if (g_D3D11DeviceContext->Map(d.probe, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == win32::S_OK) {
    benchmark::DoNotOptimize(*static_cast<const std::uint8_t*>(mapped.pData));
    g_D3D11DeviceContext->Unmap(d.probe, 0);
  }
}

void GaussDevice(benchmark::State& state) {
  Device& d = TheDevice();
  d3d11::ID3D11PixelShader* shader = d.ready ? ArchiveShader(D3D11Filter_GaussFile(kKernel)) : nullptr;
  if (shader == nullptr) {
    state.SkipWithError(("no drawing device: " + d3d11::LastDeviceFailure()).c_str());
    return;
  }
  // The kernel the CPU Gauss builds for the same width and power.
  float weights[16] = {};
  const float variance = static_cast<float>(kPowerHundredths / 100.0);
  float total = 0;
  for (int j = 0; j < kKernel / 2; ++j) {
    weights[j] = static_cast<float>(std::exp(-0.5 * j * j / variance));
    total += j == 0 ? weights[j] : 2 * weights[j];
  }
  for (float& w : weights) w /= total;
  D3D11FilterConstants across{};
  D3D11FilterConstants down{};
  D3D11Filter_GaussConstants(weights, 0, kWidth, kHeight, &across);
  D3D11Filter_GaussConstants(weights, 1, kWidth, kHeight, &down);
  for (auto _ : state) {
    Upload(across);
    Draw(d, 0, 1, shader, 1);
    Upload(down);
    Draw(d, 1, 2, shader, 1);
    Finish(d, 2);
  }
  shader->Release();
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GaussDevice)->Unit(benchmark::kMillisecond);

void HsbDevice(benchmark::State& state) {
  Device& d = TheDevice();
  d3d11::ID3D11PixelShader* shader = d.ready ? ArchiveShader(D3D11Filter_HsbFile(0, 0)) : nullptr;
  if (shader == nullptr) {
    state.SkipWithError(("no drawing device: " + d3d11::LastDeviceFailure()).c_str());
    return;
  }
  D3D11FilterConstants constants{};
  // Hue 60 degrees, saturation 40 and brightness -30 of 255, as the kind
  // hands them on.
  D3D11Filter_HsbConstants(static_cast<float>(60) / 360 * 6, static_cast<float>(40 * 100.0 / 255.0) / 100,
                           static_cast<float>(-30 * 100.0 / 255.0) / 100, &constants);
  for (auto _ : state) {
    Upload(constants);
    Draw(d, 0, 1, shader, 0);
    Finish(d, 1);
  }
  shader->Release();
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(HsbDevice)->Unit(benchmark::kMillisecond);

}  // namespace
