// A hardware path that is only the program's default draws on a GPU, not on
// an OpenGL that runs on the processor; one asked for outright draws on
// whatever OpenGL there is.

#include <gtest/gtest.h>

#include <string>

#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/hardware_context.h"
#include "tests/support/afresh_without_gpu.h"
#include "tests/support/scoped_default_drawing_path.h"
#include "tests/support/scoped_environment.h"

namespace {

using directx::DrawingPath;
using directx::Interface;

// Tests the choice between GPU and processor rendering at three levels: how a renderer's name is
// classified, what each interface decides from the variable, the switch and that name, and what
// real device creation returns. The first two take renderer names as plain text, so they need no
// OpenGL context; the third needs one and does its work in a fresh test process. The default path,
// the variable and the availability switches outlast a single call, so they are set up before each
// question is asked.
const char kLlvmpipe[] = "llvmpipe (LLVM 15.0.6, 256 bits)";

TEST(HardwareContextTest, RendererNamesTellAProcessorRasteriserFromAGpu) {
  struct Case {
    const char* renderer;
    bool processor;
  };
  // The zink row has llvmpipe inside another driver's name and the Radeon row has LLVM without
  // llvmpipe, so neither looking at the start of the name nor searching for LLVM alone would pass.
  const Case cases[] = {
      {kLlvmpipe, true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"Google SwiftShader", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      // Mesa names the LLVM its shader compiler uses: still a GPU.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"virgl (NVIDIA GeForce GTX 1080)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(directx::IsProcessorRasteriser(c.renderer), c.processor) << c.renderer;
}

TEST(HardwareContextTest, OnlyAHardwarePathAskedForDrawsOnTheProcessor) {
  const test_support::ScopedDefaultDrawingPath hardwareByDefault(DrawingPath::Hardware);
  test_support::ScopedEnvironment drawing(directx::kDrawingPathVariable, nullptr);
  const char kGpu[] = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  struct Case {
    // Null leaves the variable unset, which is a different row from the empty string.
    const char* variable;
    int switched;  // -1: no test switch; else the switch's value
    const char* renderer;
    bool draws;
  };
  // An empty variable is no request: it expects the same false on llvmpipe as an unset one. In the
  // last row the variable is unset too, but switch value 1 counts as asking outright, so llvmpipe
  // is accepted.
  const Case cases[] = {
      {nullptr, -1, kLlvmpipe, false}, {"", -1, kLlvmpipe, false},  {nullptr, -1, kGpu, true},
      {"hardware", -1, kLlvmpipe, true}, {"hardware", -1, kGpu, true}, {nullptr, 1, kLlvmpipe, true},
  };
  for (const Case& c : cases) {
    drawing.Set(c.variable);
    // Keeps a switch set for one row from deciding the next.
    directx::RestoreAvailability();
    if (c.switched >= 0) {
      directx::SetAvailable(Interface::Direct3D11, c.switched == 1);
      directx::SetAvailable(Interface::Direct3D9, c.switched == 1);
    }
    SCOPED_TRACE(std::string(c.variable != nullptr ? c.variable : "(unset)") + ", switch " +
                 std::to_string(c.switched) + ", " + c.renderer);
    for (const Interface which : {Interface::Direct3D11, Interface::Direct3D9}) {
      // Holds even in rows where draws is false: a processor renderer is turned down by its name,
      // not by making the interface unavailable.
      EXPECT_TRUE(directx::IsAvailable(which));
      EXPECT_EQ(directx::DrawsOnRenderer(which, c.renderer), c.draws);
    }
  }
}

// The devices themselves, on Mesa's processor rasteriser (a machine with a
// GPU runs it there too): a default hardware path gets none, as a machine
// without a GPU answers, and RUZIV_DRAWING=hardware gets one.
TEST(HardwareContextTest, DevicesAreDeclinedOnTheProcessorUnlessAskedFor) {
  // The outer run only starts this test again and returns; everything below runs in the new
  // process.
  if (!test_support::InFreshTestProcess()) {
    test_support::RunTestAfreshWithoutGpu();
    return;
  }
  const test_support::ScopedDefaultDrawingPath hardwareByDefault(DrawingPath::Hardware);
  test_support::ScopedEnvironment drawing(directx::kDrawingPathVariable, nullptr);
  const d3d11::D3D_FEATURE_LEVEL levels[] = {d3d11::D3D_FEATURE_LEVEL_11_1, d3d11::D3D_FEATURE_LEVEL_11_0};
  d3d11::ID3D11Device* device = nullptr;
  // Both attempts share these arguments, so only the variable can account for their different
  // results.
  const auto createDirect3D11 = [&] {
    return d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, levels, 2, d3d11::D3D11_SDK_VERSION, &device, nullptr,
                                    nullptr);
  };
  const win32::HRESULT byDefault = createDirect3D11();
  const std::string declined = directx::DeclinedRenderer(Interface::Direct3D11);
  // A failure that recorded no renderer never got as far as judging one, so there is nothing to
  // test. An unexpected S_OK is not skipped and fails the next check.
  if (byDefault != win32::S_OK && declined.empty())
    GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
  EXPECT_EQ(byDefault, dxgi::DXGI_ERROR_UNSUPPORTED);
  EXPECT_EQ(device, nullptr);
  EXPECT_TRUE(directx::IsProcessorRasteriser(declined)) << declined;
  // The message must name both the renderer turned down and the setting that would accept it.
  const std::string why = d3d11::LastDeviceFailure();
  EXPECT_NE(why.find(declined), std::string::npos) << why;
  EXPECT_NE(why.find("RUZIV_DRAWING=hardware"), std::string::npos) << why;

  // Direct3D 9's object is there; its HAL device is not.
  d3d9::IDirect3D9* direct3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
  ASSERT_NE(direct3d, nullptr);
  d3d9::D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = 64;
  parameters.BackBufferHeight = 64;
  parameters.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.Windowed = 1;
  d3d9::IDirect3DDevice9* device9 = nullptr;
  EXPECT_EQ(direct3d->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &device9),
            d3d9::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device9, nullptr);
  // Direct3D 9 keeps its own record, which must match the name Direct3D 11 turned down.
  EXPECT_EQ(directx::DeclinedRenderer(Interface::Direct3D9), declined);
  direct3d->Release();

  // Changed within the same process, so the second attempt passes only if the variable's new value
  // is seen after an earlier refusal.
  drawing.Set("hardware");
  ASSERT_EQ(createDirect3D11(), win32::S_OK) << d3d11::LastDeviceFailure();
  // A successful creation must also clear the name left by the refusal.
  EXPECT_EQ(directx::DeclinedRenderer(Interface::Direct3D11), "");
  device->Release();
}

}  // namespace
