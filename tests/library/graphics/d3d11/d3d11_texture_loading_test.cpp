// Graphs loaded by loader jobs on the OpenGL Direct3D 11 device: the job's
// texture creation and pixel transfer reach the device through the main
// thread, with the job's own transfer memory, and the graph shows the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/graphics/graph/RzGraphLoad.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D11LoadingTest : public AsyncGraphTest {
 protected:
  D3D11LoadingTest() : AsyncGraphTest(false) {}
  ~D3D11LoadingTest() override { d3d11::RestoreDeviceSwitches(); }
  // The graphics again, drawing with Direct3D 11.
  void RestartOnDirect3D11() {
    Graphics_Terminate();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11) << d3d11::LastDeviceFailure();
  }
};

TEST_F(D3D11LoadingTest, AGraphLoadedByAJobShowsItsFile) {
  RestartOnDirect3D11();
  constexpr int kWidth = 21;
  constexpr int kHeight = 13;
  const std::vector<unsigned char> png = PatternPng(kWidth, kHeight);
  const ObjectHandle graph = Graphics_Graph_LoadFileImage(png.data(), static_cast<int>(png.size()), nullptr, 0, 0, 0);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Handle_IsAsyncPending(graph), 1);
  StartWorkers();
  int width = 0;
  int height = 0;
  ASSERT_EQ(Graphics_Graph_QuerySize(graph, &width, &height), 0);
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  ASSERT_NE(Graphics_D3D11_FirstTileOf(Graphics_Graph_Lookup(graph))->texture, nullptr);

  const win32::RECT rect{0, 0, kWidth, kHeight};
  BaseImage image{};
  ASSERT_EQ(Graphics_DrawTarget_LockRead(&rect, &image, graph, 0, 0, 0, 0), 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int r = 0, g = 0, b = 0;
      BaseImage_GetPixel(&image, x, y, &r, &g, &b, nullptr);
      ASSERT_EQ(static_cast<std::uint32_t>(r << 16 | g << 8 | b), PatternColour(x, y)) << x << "," << y;
    }
  }
  Graphics_DrawTarget_Unlock();
  EXPECT_EQ(Graphics_Graph_Delete(graph), 0);
}

}  // namespace
}  // namespace graphics_test
