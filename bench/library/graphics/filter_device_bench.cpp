// The Gauss blur (32-pixel kernel) and the hue/saturation/brightness filter
// over a 640 x 480 graph through the filter runner, on the CPU and on the
// Direct3D 11 device (llvmpipe through the OpenGL stand-in), in the same
// run:
//   GaussCpu, HsbCpu:       ImageFilter_Apply in place on a graph of the
//                           software path.
//   GaussDevice, HsbDevice: the same call on a graph of the Direct3D 11
//                           back end (two passes through work textures for
//                           the blur, one into a work texture for the
//                           other, each copied back), each iteration
//                           waiting for the device by reading one pixel
//                           back.
// The graphics system is started on the software path for the CPU rows and
// started again on Direct3D 11 for the device rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11_gl.h"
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

enum class Path { None, Software, Device };
Path g_Path = Path::None;

// The graphics system on the path asked for; false when it cannot start
// there.
bool StartOn(Path path) {
  if (g_Path == path) return true;
  if (g_Path == Path::None) {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    BaseImage_Initialize();
  } else {
    Graphics_Terminate();
    Graphics_Hardware_Terminate();
    g_GraphicsHardware = GraphicsHardwareState{1, 0, kGraphicsApiSoftware, 0, nullptr, 0};
    g_GraphicsState = GraphicsState{};
    g_GraphicsScreen = GraphicsScreenState{};
  }
  directx::SetAvailable(directx::Interface::Direct3D11, path == Path::Device);
  g_GraphicsScreen.colorBits = 32;
  g_Path = path;
  if (Graphics_Initialize() != 0) return false;
  return path == Path::Software || (g_GraphicsHardware.activeApi == kGraphicsApiD3D11 &&
                                    g_GraphicsState.shadersAvailable == 1);
}

ObjectHandle NoisyGraph() {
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

// Waits for the device: one pixel of the graph read back.
void Finish(ObjectHandle graph) {
  const win32::RECT pixel{0, 0, 1, 1};
  BaseImage locked{};
  if (Graphics_DrawTarget_LockRead(&pixel, &locked, graph, 0, 0, 1, 0) == 0) {
    benchmark::DoNotOptimize(locked.pixels[0]);
    Graphics_DrawTarget_Unlock();
  }
}

template <typename Filter>
void RunFilter(benchmark::State& state, Path path, Filter filter) {
  if (!StartOn(path)) {
    state.SkipWithError(("no drawing device: " + d3d11::LastDeviceFailure()).c_str());
    return;
  }
  const ObjectHandle graph = NoisyGraph();
  for (auto _ : state) {
    benchmark::DoNotOptimize(filter(graph));
    if (path == Path::Device) Finish(graph);
  }
  Graphics_Graph_Delete(graph);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

int Gauss(ObjectHandle graph) { return ImageFilter_Apply(graph, kImageFilter_Gauss, kKernel, kPowerHundredths); }
int Hsb(ObjectHandle graph) { return ImageFilter_Apply(graph, kImageFilter_Hsb, 0, 60, 40, -30); }

void GaussCpu(benchmark::State& state) { RunFilter(state, Path::Software, Gauss); }
void HsbCpu(benchmark::State& state) { RunFilter(state, Path::Software, Hsb); }
void GaussDevice(benchmark::State& state) { RunFilter(state, Path::Device, Gauss); }
void HsbDevice(benchmark::State& state) { RunFilter(state, Path::Device, Hsb); }

BENCHMARK(GaussCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(HsbCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(GaussDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(HsbDevice)->Unit(benchmark::kMillisecond);

}  // namespace
