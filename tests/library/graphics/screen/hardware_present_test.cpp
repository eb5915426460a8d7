// The Direct3D presents, seen through the recording devices' calls.
// Direct3D 9: the rectangles of the windowed present (scaled, centred
// while maximised with edges within a pixel snapped to the client's, the
// 320 x 240 emulation), the full-screen present without rectangles,
// nothing while minimised, the open scene ended first, and a lost
// device's failure. Direct3D 11: the sync interval by the retrace wait,
// an occluded window against a removed device, the device state sent
// again.

#include <gtest/gtest.h>

#include <vector>

#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/dxgi/dxgi.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/screen/screen_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Starts the library on the recording Direct3D 9 device. The interface must be made available
// before the start, which is when the API is chosen. The constructor uses EXPECT because ASSERT
// returns from the function and cannot be used in a constructor.
class D3D9PresentTest : public GraphicsTest {
 protected:
  D3D9PresentTest() {
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9);
  }
  // Returns a copy of every present since the device was made, so a list fetched earlier does not
  // grow. The tests take its size first and compare against that.
  static std::vector<d3d9::PresentCall> Presents() { return d3d9::RecordOf(g_D3D9Device).presents; }
};

// Centring and snapping apply only while maximised: at the same scale and client, 960 x 720 starts
// at (0, 0) in the second case and at (20, 0) in the third. In the 961 x 721 client the right edge
// 960 and the bottom 720 are each one pixel short and move out to the client's.
TEST_F(D3D9PresentTest, AWindowedScreenGoesToItsScaledRectangleCentredWhileMaximised) {
  struct Case {
    const char* name;
    double scale;
    int maximised;
    win32::RECT client;
    std::vector<int> destination;
    int stretch = 0;
  } const cases[] = {
      {"scale 1", 1.0, 0, {0, 0, 800, 600}, {0, 0, 640, 480}},
      {"scaled, at the top left", 1.5, 0, {0, 0, 1001, 723}, {0, 0, 960, 720}},
      // Left (1001 - 960) / 2 = 20; the top 1 is snapped to 0, the bottom
      // 721 is two pixels from 723 and stays.
      {"maximised, centred", 1.5, 1, {0, 0, 1001, 723}, {20, 0, 980, 721}},
      {"maximised, right and bottom snapped", 1.5, 1, {0, 0, 961, 721}, {0, 0, 961, 721}},
      // Stretching with the window, as the player's does: scaled by 1279 /
      // 640 to 1279 x 959 at (0, 32), the right edge snapped to 1280.
      {"maximised, stretching the screen", 1.0, 1, {0, 0, 1280, 1024}, {0, 32, 1280, 991}, 1},
  };
  g_WindowState.windowMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowState.scaleX = g_WindowState.scaleY = c.scale;
    g_WindowState.maximised = c.maximised;
    // While stretching, the client decides the size: the last case has a scale of 1.0 and still
    // comes out 1279 pixels wide before snapping.
    g_WindowState.stretch = c.stretch;
    // Both rectangles get the same client, so the result does not depend on which of the two the
    // present reads.
    g_WindowState.maximisedClientRect = c.client;
    g_WindowState.clientRect = c.client;
    const std::size_t before = Presents().size();
    ASSERT_EQ(Graphics_Hardware_Present(), 0);
    const std::vector<d3d9::PresentCall> calls = Presents();
    ASSERT_EQ(calls.size(), before + 1);
    const d3d9::PresentCall& call = calls.back();
    // The rectangles are optional in a present call, so their presence is asserted before they are
    // read.
    ASSERT_TRUE(call.hasSource);
    ASSERT_TRUE(call.hasDestination);
    EXPECT_EQ(AsList(call.source), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_EQ(AsList(call.destination), c.destination);
    EXPECT_EQ(call.window, Window_GetPresentWindow());
  }
}

// The 320 x 240 quarter is shown at 1.5 x 2 = 3 times its size, 960 x 720, which is the same area
// the whole 640 x 480 screen takes at 1.5.
TEST_F(D3D9PresentTest, TheEmulatedSmallScreenShowsItsQuarterAtTwiceTheScale) {
  g_WindowState.windowMode = 1;
  g_WindowState.scaleX = g_WindowState.scaleY = 1.5;
  g_GraphicsScreen.emulate320x240 = 1;
  const std::size_t before = Presents().size();
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  ASSERT_EQ(Presents().size(), before + 1);
  EXPECT_EQ(AsList(Presents().back().source), (std::vector<int>{0, 0, 320, 240}));
  EXPECT_EQ(AsList(Presents().back().destination), (std::vector<int>{0, 0, 960, 720}));
}

TEST_F(D3D9PresentTest, FullScreenPresentsTheWholeSwapChainWithoutRectangles) {
  g_WindowState.windowMode = 0;
  const std::size_t before = Presents().size();
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  ASSERT_EQ(Presents().size(), before + 1);
  EXPECT_FALSE(Presents().back().hasSource);
  EXPECT_FALSE(Presents().back().hasDestination);
}

TEST_F(D3D9PresentTest, AMinimisedWindowIsNotPresentedButTheSceneIsEnded) {
  g_WindowState.minimised = 1;
  const std::size_t before = Presents().size();
  ASSERT_EQ(g_D3D9Device->BeginScene(), win32::S_OK);
  // The scene was opened on the device directly, so the library's own flag is set by hand to agree
  // with it.
  g_D3D9SceneBegun = 1;
  EXPECT_EQ(Graphics_Hardware_Present(), 0);
  const d3d9::DeviceRecord record = d3d9::RecordOf(g_D3D9Device);
  // The return value is 0 here as well, so only the unchanged count shows that nothing was
  // presented.
  EXPECT_EQ(record.presents.size(), before);
  EXPECT_EQ(record.endScenes, 1);
  EXPECT_FALSE(record.sceneOpen);
}

// The present is still tried on a lost device, so the record grows by one call holding the error.
// Once the device is no longer lost the next present succeeds without a new start.
TEST_F(D3D9PresentTest, ALostDeviceFailsThePresentAndNoDeviceIsAFailureToo) {
  d3d9::SetDeviceLost(g_D3D9Device, true);
  const std::size_t before = Presents().size();
  EXPECT_EQ(Graphics_Hardware_Present(), -1);
  ASSERT_EQ(Presents().size(), before + 1);
  EXPECT_EQ(Presents().back().result, d3d9::D3DERR_DEVICELOST);
  d3d9::SetDeviceLost(g_D3D9Device, false);
  EXPECT_EQ(Graphics_Hardware_Present(), 0);

  d3d9::IDirect3DDevice9* device = g_D3D9Device;
  g_D3D9Device = nullptr;
  EXPECT_EQ(Graphics_D3D9_Present(), -1);
  // Put back because the library still owns the device and the teardown runs after this.
  g_D3D9Device = device;
}

// Same start-up on Direct3D 11, but the presents are recorded by the swap chain and not by the
// device, so Presents() needs the main window's chain to exist.
class D3D11PresentTest : public GraphicsTest {
 protected:
  D3D11PresentTest() {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
  }
  // The main window's swap chain, made by the start-up.
  static dxgi::IDXGISwapChain* MainChain() {
    D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
    return main != nullptr ? main->chain : nullptr;
  }
  static std::vector<dxgi::PresentCall> Presents() { return dxgi::RecordOf(MainChain()).presents; }
};

TEST_F(D3D11PresentTest, TheSwapChainWaitsForTheRetraceUnlessTheWaitIsOff) {
  g_GraphicsScreen.noVSyncWait = 0;
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  g_GraphicsScreen.noVSyncWait = 1;
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  const std::vector<dxgi::PresentCall> calls = Presents();
  // An absolute count, unlike the Direct3D 9 tests: it also requires that the start-up itself
  // presented nothing.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].syncInterval, 1u);
  EXPECT_EQ(calls[1].syncInterval, 0u);
  EXPECT_EQ(calls[0].flags, 0u);
  EXPECT_EQ(calls[1].flags, 0u);
}

// Occluded is a DXGI status and not an error, so the present counts as done; only the removed
// device gives -1. The count of 2 shows that both calls reached the swap chain.
TEST_F(D3D11PresentTest, AnOccludedWindowIsNoFailureButARemovedDeviceIs) {
  g_GraphicsScreen.noVSyncWait = 1;
  dxgi::SetPresentResult(MainChain(), dxgi::DXGI_STATUS_OCCLUDED);
  EXPECT_EQ(Graphics_Hardware_Present(), 0);
  dxgi::SetPresentResult(MainChain(), dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(Graphics_Hardware_Present(), -1);
  EXPECT_EQ(Presents().size(), 2u);
}

// The device's own removal, not an answer set on the swap chain.
TEST_F(D3D11PresentTest, ARemovedDeviceFailsThePresent) {
  g_GraphicsScreen.noVSyncWait = 1;
  // A good present first, so that the failure below can only come from the removal.
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  d3d11::SetDeviceRemoved(g_D3D11Device, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(Graphics_Hardware_Present(), -1);
  EXPECT_EQ(Presents().back().result, dxgi::DXGI_ERROR_DEVICE_REMOVED);
}

TEST_F(D3D11PresentTest, TheDeviceStateIsSentAgainAfterThePresent) {
  g_GraphicsScreen.noVSyncWait = 1;
  g_D3D11DeviceContext->RSSetState(nullptr);
  // Makes sure the state is really gone; without this the final check could pass on the state set
  // at start-up.
  ASSERT_FALSE(d3d11::RecordOf(g_D3D11DeviceContext).hasRasterizer);
  ASSERT_EQ(Graphics_Hardware_Present(), 0);
  EXPECT_TRUE(d3d11::RecordOf(g_D3D11DeviceContext).hasRasterizer);
}

// A missing swap chain is a success with nothing to show, while a missing device is a failure.
// Presents() is not used here, as the chain it reads has been removed.
TEST_F(D3D11PresentTest, WithoutASwapChainNothingIsShownAndWithoutADeviceItFails) {
  ASSERT_EQ(Graphics_D3D11_SwapChainWindow_Remove(Window_GetPresentWindow(), 0), 0);
  EXPECT_EQ(Graphics_Hardware_Present(), 0);
  d3d11::ID3D11Device* device = g_D3D11Device;
  g_D3D11Device = nullptr;
  EXPECT_EQ(Graphics_D3D11_Present(), -1);
  g_D3D11Device = device;
}

}  // namespace
}  // namespace graphics_test
