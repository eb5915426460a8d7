#pragma once
// For the filter tests that run whole requests on any drawing path: the
// graphics system started on the software path, or on the Direct3D 11 or
// Direct3D 9 back end drawing on OpenGL (skipped where no context can be
// made), graphs
// made from and read back into filter-test pixels on both paths, and the
// agreement of two images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/filter/filter_fixture.h"
#include "tests/library/graphics/log_lines.h"

namespace graphics_test {

struct Agreement {
  double equal;
  double withinOne;
  int worst;
};

inline Agreement Compare(const Pixels& a, const Pixels& b) {
  if (a.data.size() != b.data.size() || a.data.empty()) return Agreement{0, 0, 256};
  int equal = 0;
  int withinOne = 0;
  int worst = 0;
  for (std::size_t i = 0; i < a.data.size(); ++i) {
    const Bgra& p = a.data[i];
    const Bgra& q = b.data[i];
    const int d =
        std::max({std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r), std::abs(p.a - q.a)});
    worst = std::max(worst, d);
    equal += d == 0;
    withinOne += d <= 1;
  }
  const double n = static_cast<double>(a.data.size());
  return Agreement{equal / n, withinOne / n, worst};
}

inline Pixels PremultipliedPixels(Pixels p) {
  for (Bgra& c : p.data) {
    c.b = c.b * c.a / 255;
    c.g = c.g * c.a / 255;
    c.r = c.r * c.a / 255;
  }
  return p;
}

// A plain 32-bit graph with alpha holding the pixels, on either path.
inline RuZiv::ObjectHandle PlainGraphOf(const Pixels& pixels) { return GraphOf(pixels); }

// The whole graph's pixels on either path (a hardware graph's texture read
// back through the draw target lock).
inline Pixels ReadGraph(RuZiv::ObjectHandle graph) {
  Pixels out{};
  int width = 0;
  int height = 0;
  if (RuZiv::Graphics_Graph_QuerySize(graph, &width, &height) < 0) {
    ADD_FAILURE() << "no such graph";
    return out;
  }
  const win32::RECT rect{0, 0, width, height};
  RuZiv::BaseImage locked{};
  if (RuZiv::Graphics_DrawTarget_LockRead(&rect, &locked, graph, 0, 0, 1, 0) < 0) {
    ADD_FAILURE() << "the graph could not be read";
    return out;
  }
  RuZiv::BaseImage image{};
  EXPECT_EQ(RuZiv::BaseImage_CreateARGB8(width, height, &image), 0);
  EXPECT_EQ(RuZiv::BaseImage_CopyRect(0, 0, width, height, 0, 0, &locked, &image), 0);
  RuZiv::Graphics_DrawTarget_Unlock();
  out.width = width;
  out.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = image.pixels + y * image.pitch + 4 * x;
      out.data.push_back(Bgra{p[0], p[1], p[2], p[3]});
    }
  }
  RuZiv::BaseImage_Release(&image);
  return out;
}

class FilterSystemTest : public GraphicsTest {
 public:
  enum class Path { kSoftware, kDirect3D11, kDirect3D9 };

 protected:
  ~FilterSystemTest() override { StopSystem(); }

  // False (the test skipped) when the device path has no OpenGL context.
  // Without `shaders` the filters work on the processor: Direct3D 9 starts
  // as a card without programmable shaders; Direct3D 11, which has no such
  // card, starts with its shaders and the front end is told they are not
  // there.
  bool StartSystem(bool onDevice) { return StartSystem(onDevice ? Path::kDirect3D11 : Path::kSoftware); }
  bool StartSystem(Path path, bool shaders = true) {
    directx::SetAvailable(directx::Interface::Direct3D11, path == Path::kDirect3D11);
    directx::SetAvailable(directx::Interface::Direct3D9, path == Path::kDirect3D9);
    d3d11::UseRecordingDevices(false);
    d3d9::UseRecordingDevices(false);
    if (!shaders) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
    RuZiv::BaseImage_Initialize();
    RuZiv::g_GraphicsScreen.colorBits = 32;
    started_ = true;
    if (path == Path::kDirect3D9) RuZiv::Graphics_Hardware_SelectApi(2);
    if (RuZiv::Graphics_Initialize() != 0) {
      ADD_FAILURE() << "the graphics system did not start";
      return false;
    }
    const int api = path == Path::kDirect3D11 ? RuZiv::kGraphicsApiD3D11 : RuZiv::kGraphicsApiD3D9;
    if (path != Path::kSoftware && RuZiv::g_GraphicsHardware.activeApi != api) {
      Skip(path);
      return false;
    }
    EXPECT_EQ(RuZiv::g_GraphicsState.shadersAvailable,
              path == Path::kDirect3D11 || (path == Path::kDirect3D9 && shaders) ? 1 : 0)
        << LogBytes();
    if (!shaders) RuZiv::g_GraphicsState.shadersAvailable = 0;
    return true;
  }
  void StopSystem() {
    if (!started_) return;
    started_ = false;
    RuZiv::Graphics_Terminate();
    RuZiv::Graphics_Hardware_Terminate();
    RuZiv::BaseImage_Terminate();
    ResetGraphics();
    d3d11::RestoreDeviceSwitches();
    d3d9::RestoreDeviceSwitches();
    directx::RestoreAvailability();
  }

 private:
  static void Skip(Path path) {
    GTEST_SKIP() << "no OpenGL context: "
                 << (path == Path::kDirect3D9 ? d3d9::LastDeviceFailure() : d3d11::LastDeviceFailure());
  }

  bool started_ = false;
};

// A graph the device can draw on.
inline RuZiv::ObjectHandle DrawableGraph(int width, int height) {
  RuZiv::GraphCreateParams params{};
  RuZiv::Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  return RuZiv::Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
}

// One holding the pixels, on either path.
inline RuZiv::ObjectHandle DrawableGraphOf(const Pixels& pixels) {
  const RuZiv::ObjectHandle graph = DrawableGraph(pixels.width, pixels.height);
  EXPECT_GT(graph, 0);
  WritePixels(graph, pixels);
  return graph;
}

}  // namespace graphics_test
