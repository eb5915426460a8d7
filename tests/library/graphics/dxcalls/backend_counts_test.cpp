// The Direct3D 11 back end makes and lets go of its device objects through
// the call layer: while it runs, its vertex buffer and state objects are
// live in the counts, and after its end the counts are back where they were.

#include <gtest/gtest.h>

#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace dxcalls_test {
namespace {

using namespace RuZiv;
using Kind = D3D11ObjectKind;

class BackEndCountsTest : public graphics_test::GraphicsTest {
 protected:
  ~BackEndCountsTest() override { d3d11::RestoreDeviceSwitches(); }
};

TEST_F(BackEndCountsTest, TheBackEndsObjectsAreCountedWhileItRunsAndBalanceAtItsEnd) {
  directx::SetAvailable(directx::Interface::Direct3D11, true);
  d3d11::UseRecordingDevices(true);
  const auto before = Counts();
  auto live = [&before](Kind kind) { return Counts()[static_cast<int>(kind)] - before[static_cast<int>(kind)]; };
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  ASSERT_EQ(Graphics_Hardware_Start(), 0);
  ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  // The 2D vertex buffer and the seven standard constant buffers; the
  // default state's objects (one sampler from the fixed table serves all
  // 16 slots) and the transfer pass's rasterizer, depth-stencil state, two
  // blend states and three samplers.
  EXPECT_EQ(live(Kind::Buffer), 8);
  EXPECT_EQ(live(Kind::RasterizerState), 1 + 1);
  EXPECT_EQ(live(Kind::DepthStencilState), 1 + 1);
  EXPECT_EQ(live(Kind::BlendState), 1 + 2);
  EXPECT_EQ(live(Kind::SamplerState), 1 + 3);
  EXPECT_EQ(Graphics_Hardware_Terminate(), 0);
  EXPECT_EQ(Counts(), before);
}

}  // namespace
}  // namespace dxcalls_test
