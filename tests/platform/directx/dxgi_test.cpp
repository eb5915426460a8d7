// DXGI on SDL's dummy display: outputs and their modes against what SDL
// reports, and swap chains on a window for a recording device (which show
// nothing but keep their description, buffers and state).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/directx/dxgi/dxgi.h"
#include "platform/opengl/sdl_context.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/native_window.h"
#include "tests/platform/directx/test_window.h"
#include "tests/support/fake_clock.h"

namespace {

// Owner of one COM reference, given back when the holder goes out of scope, including when an
// ASSERT returns early from a test. Calls fill it through the address of object, and nothing is
// released on overwriting, so a holder that already has a pointer must not be filled again.
// Copying one would release the same reference twice.
template <typename Interface>
struct Released {
  Interface* object = nullptr;
  ~Released() {
    // Null is an ordinary state here: a holder stays empty when its call failed or handed out
    // nothing, as for the output past the last.
    if (object != nullptr) object->Release();
  }
  Interface* operator->() const { return object; }
};

// Gives each test a factory, a device and its context of its own, so a state set on the device,
// such as its removal, does not reach the next test. Swap chains and windows are locals of the
// test bodies and so are gone before these members are released.
class DxgiTest : public ::testing::Test {
 protected:
  DxgiTest() {
    // The stand-ins start SDL's video on first use; the references below ask
    // SDL directly.
    win32::DEVMODEA ignored{};
    win32::EnumDisplaySettingsA(nullptr, 0, &ignored);
    // Set before the factory and device are asked for; the destructor puts the availability back,
    // so the switch does not leak into other tests.
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    void* made = nullptr;
    // EXPECT, since GoogleTest's ASSERT returns from the function and cannot be used in a
    // constructor. A failure here is therefore recorded but the constructor runs on, and the test
    // body then finds a null factory_.
    EXPECT_EQ(dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, &made), win32::S_OK);
    factory_.object = static_cast<dxgi::IDXGIFactory*>(made);
    const d3d11::D3D_FEATURE_LEVEL level = d3d11::D3D_FEATURE_LEVEL_11_0;
    // One feature level is offered, 11.0, so there is no lower one to fall back to. The level
    // obtained is not asked for, hence the null before the context.
    EXPECT_EQ(d3d11::D3D11CreateDevice(nullptr, 0, nullptr, 0, &level, 1, d3d11::D3D11_SDK_VERSION, &device_.object,
                                       nullptr, &context_.object),
              win32::S_OK);
  }
  ~DxgiTest() override { directx::RestoreAvailability(); }

  // The layer's description of its main swap chain, on `window`.
  static dxgi::DXGI_SWAP_CHAIN_DESC ScreenDesc(win32::HWND window, win32::UINT width, win32::UINT height) {
    dxgi::DXGI_SWAP_CHAIN_DESC desc{};
    // 60 over 1 is the refresh rate as a fraction, 60 Hz. Width and height are passed on as they
    // come, so a test may give 0 for both to have the chain take the window's client size.
    desc.BufferDesc = {width, height, 60, 1, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, 0, 0};
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = dxgi::DXGI_USAGE_SHADER_INPUT | dxgi::DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 2;
    desc.OutputWindow = window;
    // Chains begin windowed; the full-screen test counts on this when it first reads the state and
    // expects 0.
    desc.Windowed = 1;
    desc.Flags = dxgi::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    return desc;
  }

  // Members are released in reverse order, context, device, then factory, and after the
  // destructor's body has already restored the availability.
  Released<dxgi::IDXGIFactory> factory_;
  Released<d3d11::ID3D11Device> device_;
  Released<d3d11::ID3D11DeviceContext> context_;
};

TEST_F(DxgiTest, OutputsAreTheMonitorsInTheirOrder) {
  Released<dxgi::IDXGIAdapter> adapter;
  ASSERT_EQ(factory_->EnumAdapters(0, &adapter.object), win32::S_OK);
  const int displays = SDL_GetNumVideoDisplays();
  // Without at least one display the loop below would check nothing and still pass.
  ASSERT_GE(displays, 1);
  for (int i = 0; i < displays; ++i) {
    Released<dxgi::IDXGIOutput> output;
    ASSERT_EQ(adapter->EnumOutputs(static_cast<win32::UINT>(i), &output.object), win32::S_OK);
    dxgi::DXGI_OUTPUT_DESC desc{};
    ASSERT_EQ(output->GetDesc(&desc), win32::S_OK);
    win32::MONITORINFOEXA info{};
    // The size tells GetMonitorInfoA which of the two structures it was given, so it has to be set
    // before the call; the cast alone says nothing about the longer one.
    info.cbSize = sizeof info;
    ASSERT_TRUE(win32::GetMonitorInfoA(desc.Monitor, reinterpret_cast<win32::MONITORINFO*>(&info)));
    // Names count from 1 while indexes count from 0: output 0 is \\.\DISPLAY1. The number is built
    // as a single character, which holds for up to nine displays.
    EXPECT_EQ(std::u16string(desc.DeviceName), u"\\\\.\\DISPLAY" + std::u16string(1, char16_t(u'1' + i)));
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(i, &bounds), 0);
    EXPECT_EQ(desc.DesktopCoordinates.left, bounds.x);
    EXPECT_EQ(desc.DesktopCoordinates.top, bounds.y);
    // Right and bottom lie one past the last pixel, so they are origin plus size: a display 1024
    // wide at x 0 has right 1024.
    EXPECT_EQ(desc.DesktopCoordinates.right, bounds.x + bounds.w);
    EXPECT_EQ(desc.DesktopCoordinates.bottom, bounds.y + bounds.h);
    EXPECT_EQ(desc.AttachedToDesktop, 1);
    void* output1 = nullptr;
    // A successful query hands out a reference of its own besides the one output holds, so it is
    // released separately.
    ASSERT_EQ(output->QueryInterface(dxgi::IID_IDXGIOutput1, &output1), win32::S_OK);
    static_cast<dxgi::IDXGIOutput*>(output1)->Release();
  }
  Released<dxgi::IDXGIOutput> pastTheLast;
  // Valid indexes run from 0 to displays - 1, so displays itself is the first one refused. The
  // pointer must stay null, or the holder would release something it never received.
  EXPECT_EQ(adapter->EnumOutputs(static_cast<win32::UINT>(displays), &pastTheLast.object), dxgi::DXGI_ERROR_NOT_FOUND);
  EXPECT_EQ(pastTheLast.object, nullptr);
}

// The reference is SDL's own mode list: each size and rate once, smallest
// first, 60 Hz where SDL knows no rate.
TEST_F(DxgiTest, DisplayModesAreSdlsModesInScreenFormatsOnly) {
  std::vector<std::tuple<int, int, int>> expected;
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDisplayMode(0, i, &mode), 0);
    // A mode of 1024 by 768 with rate 0 becomes (1024, 768, 60), and so may turn into a duplicate
    // of a mode SDL lists at 60 Hz.
    expected.emplace_back(mode.w, mode.h, mode.refresh_rate != 0 ? mode.refresh_rate : 60);
  }
  // Tuples compare by width, then height, then rate, which is the order the output's list is held
  // to. Sorting must also come first because std::unique drops only neighbouring duplicates.
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  ASSERT_FALSE(expected.empty());

  Released<dxgi::IDXGIAdapter> adapter;
  ASSERT_EQ(factory_->EnumAdapters(0, &adapter.object), win32::S_OK);
  Released<dxgi::IDXGIOutput> output;
  ASSERT_EQ(adapter->EnumOutputs(0, &output.object), win32::S_OK);
  for (const dxgi::DXGI_FORMAT format : {dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM}) {
    win32::UINT count = 0;
    // With a null list the call reports how many modes there are. The count must match before the
    // loop below, which uses the same index into expected.
    ASSERT_EQ(output->GetDisplayModeList(format, 0, &count, nullptr), win32::S_OK);
    ASSERT_EQ(count, expected.size());
    std::vector<dxgi::DXGI_MODE_DESC> modes(count);
    // Here count goes in as the room available in modes, sized from the first call.
    ASSERT_EQ(output->GetDisplayModeList(format, 0, &count, modes.data()), win32::S_OK);
    for (std::size_t i = 0; i < modes.size(); ++i) {
      EXPECT_EQ(std::make_tuple(static_cast<int>(modes[i].Width), static_cast<int>(modes[i].Height),
                                static_cast<int>(modes[i].RefreshNumerator)),
                expected[i]);
      // Rates are whole numbers over 1, which is why comparing the numerator alone above is
      // enough.
      EXPECT_EQ(modes[i].RefreshDenominator, 1u);
      EXPECT_EQ(modes[i].Format, format);
    }
  }
  // A list too short takes what fits and says there was more.
  win32::UINT none = 0;
  // A real pointer with room for none, unlike the null that merely asks for the count: this is
  // what makes the call answer DXGI_ERROR_MORE_DATA.
  dxgi::DXGI_MODE_DESC unused{};
  EXPECT_EQ(output->GetDisplayModeList(dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &none, &unused), dxgi::DXGI_ERROR_MORE_DATA);
  EXPECT_EQ(none, 0u);
  // Starts at 99 so that a 0 afterwards proves the call wrote it. A format with no display modes
  // is a success with an empty list, not an error.
  win32::UINT count = 99;
  EXPECT_EQ(output->GetDisplayModeList(dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT, 0, &count, nullptr), win32::S_OK);
  EXPECT_EQ(count, 0u);
}

TEST_F(DxgiTest, TheAdapterIsNamedAfterARendererOrWhyThereIsNone) {
  Released<dxgi::IDXGIAdapter> adapter;
  ASSERT_EQ(factory_->EnumAdapters(0, &adapter.object), win32::S_OK);
  dxgi::DXGI_ADAPTER_DESC desc{};
  ASSERT_EQ(adapter->GetDesc(&desc), win32::S_OK);
  // Which name appears depends on the machine, so the test checks just that there is one and that
  // it is shorter than the array, leaving room for the terminating null.
  const std::u16string name(desc.Description);
  EXPECT_FALSE(name.empty());
  EXPECT_LT(name.size(), std::size(desc.Description));
}

TEST_F(DxgiTest, ASwapChainTakesTheClientSizeForZeroAndKeepsItsDescription) {
  dxgi_test::TestWindow window("DxgiSize", 320, 200);
  // Direct3D 11 is on, but the dummy driver has no OpenGL: the window is
  // made without.
  ASSERT_NE(window.handle(), nullptr);
  EXPECT_FALSE(win32::IsOpenGlWindow(window.handle()));
  Released<dxgi::IDXGISwapChain> chain;
  dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 0, 0);
  ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  ASSERT_EQ(chain->GetDesc(&desc), win32::S_OK);
  EXPECT_EQ(desc.BufferDesc.Width, 320u);
  EXPECT_EQ(desc.BufferDesc.Height, 200u);
  EXPECT_EQ(desc.BufferCount, 2u);
  EXPECT_EQ(desc.OutputWindow, window.handle());
  // The recording keeps the size worked out from the window, 320, not the 0 that was asked for.
  EXPECT_EQ(dxgi::RecordOf(chain.object).desc.BufferDesc.Width, 320u);

  Released<dxgi::IDXGIOutput> output;
  ASSERT_EQ(chain->GetContainingOutput(&output.object), win32::S_OK);
  dxgi::DXGI_OUTPUT_DESC outputDesc{};
  ASSERT_EQ(output->GetDesc(&outputDesc), win32::S_OK);
  // The output is compared by monitor handle with the one the window layer finds for the same
  // window.
  EXPECT_EQ(outputDesc.Monitor, win32::MonitorFromWindow(window.handle(), win32::MONITOR_DEFAULTTONEAREST));
}

// The back end lets go of the buffer before resizing; a buffer still held
// is refused, as DXGI refuses it.
TEST_F(DxgiTest, BuffersAreResizedOnlyWhenNoLongerHeld) {
  dxgi_test::TestWindow window("DxgiResize", 320, 200);
  Released<dxgi::IDXGISwapChain> chain;
  dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 320, 200);
  ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);
  void* surface = nullptr;
  // Index and interface both differ from the accepted call below, so the refusal is shown for the
  // pair, not for either alone.
  EXPECT_EQ(chain->GetBuffer(1, dxgi::IID_IDXGISwapChain, &surface), dxgi::DXGI_ERROR_INVALID_CALL);
  ASSERT_EQ(chain->GetBuffer(0, win32::IID_IUnknown, &surface), win32::S_OK);
  // Asked for as IUnknown but used as a texture: this counts on the returned pointer being the
  // texture object's own. The reference obtained is released by hand, since its timing is what the
  // test is about.
  auto* buffer = static_cast<d3d11::ID3D11Texture2D*>(surface);
  d3d11::D3D11_TEXTURE2D_DESC texture{};
  buffer->GetDesc(&texture);
  EXPECT_EQ(texture.Width, 320u);
  EXPECT_EQ(texture.Height, 200u);
  EXPECT_EQ(texture.Format, dxgi::DXGI_FORMAT_B8G8R8A8_UNORM);
  // The bind flags follow from the chain's BufferUsage: render target output gives the render
  // target flag, shader input the shader resource flag.
  EXPECT_EQ(texture.BindFlags, d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE);

  EXPECT_EQ(chain->ResizeBuffers(2, 640, 480, dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, 0), dxgi::DXGI_ERROR_INVALID_CALL);
  buffer->Release();
  // The same resize succeeds once the reference is gone. A buffer count of 0 keeps the present
  // one, checked below as 2.
  ASSERT_EQ(chain->ResizeBuffers(0, 640, 480, dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, 0), win32::S_OK);
  // The buffer has to be fetched anew after a resize; the earlier pointer was released and must
  // not be used.
  ASSERT_EQ(chain->GetBuffer(0, win32::IID_IUnknown, &surface), win32::S_OK);
  buffer = static_cast<d3d11::ID3D11Texture2D*>(surface);
  buffer->GetDesc(&texture);
  EXPECT_EQ(texture.Width, 640u);
  EXPECT_EQ(texture.Height, 480u);
  EXPECT_EQ(texture.Format, dxgi::DXGI_FORMAT_B8G8R8X8_UNORM);
  // Released before the next resize, which would otherwise be refused like the first.
  buffer->Release();
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  ASSERT_EQ(chain->GetDesc(&desc), win32::S_OK);
  EXPECT_EQ(desc.BufferCount, 2u);
  // Zero sizes take the window's client area again.
  ASSERT_EQ(chain->ResizeBuffers(0, 0, 0, dxgi::DXGI_FORMAT_UNKNOWN, 0), win32::S_OK);
  ASSERT_EQ(chain->GetDesc(&desc), win32::S_OK);
  EXPECT_EQ(desc.BufferDesc.Width, 320u);
  // DXGI_FORMAT_UNKNOWN keeps the format of the previous resize rather than going back to the one
  // the chain was created with.
  EXPECT_EQ(desc.BufferDesc.Format, dxgi::DXGI_FORMAT_B8G8R8X8_UNORM);
}

TEST_F(DxgiTest, FullScreenHoldsTheWindowAndResizeTargetSizesItsClientArea) {
  dxgi_test::TestWindow window("DxgiFull", 320, 200);
  Released<dxgi::IDXGISwapChain> chain;
  dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 320, 200);
  ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);

  const dxgi::DXGI_MODE_DESC mode{400, 300, 60, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0};
  ASSERT_EQ(chain->ResizeTarget(&mode), win32::S_OK);
  win32::RECT client{};
  ASSERT_TRUE(win32::GetClientRect(window.handle(), &client));
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);

  // Starts at 1 so that the 0 expected below must have been written by the call.
  win32::BOOL fullScreen = 1;
  Released<dxgi::IDXGIOutput> target;
  ASSERT_EQ(chain->GetFullscreenState(&fullScreen, &target.object), win32::S_OK);
  EXPECT_EQ(fullScreen, 0);
  // A windowed chain has no target output. The holder being still empty also lets the second
  // GetFullscreenState fill it without losing a reference.
  EXPECT_EQ(target.object, nullptr);
  ASSERT_EQ(chain->SetFullscreenState(1, nullptr), win32::S_OK);
  EXPECT_TRUE(win32::IsHeldFullScreen(window.handle()));
  // The hold is the window layer's own record; the flag shows that SDL's window really changed
  // too.
  EXPECT_NE(SDL_GetWindowFlags(win32::NativeWindowOf(window.handle())) & SDL_WINDOW_FULLSCREEN, 0u);
  ASSERT_EQ(chain->GetFullscreenState(&fullScreen, &target.object), win32::S_OK);
  EXPECT_EQ(fullScreen, 1);
  EXPECT_NE(target.object, nullptr);
  // The window's own size changes wait while it is held.
  win32::SetWindowPos(window.handle(), nullptr, 0, 0, 100, 100, win32::SWP_NOMOVE | win32::SWP_NOZORDER);
  EXPECT_NE(SDL_GetWindowFlags(win32::NativeWindowOf(window.handle())) & SDL_WINDOW_FULLSCREEN, 0u);

  ASSERT_EQ(chain->SetFullscreenState(0, nullptr), win32::S_OK);
  EXPECT_FALSE(win32::IsHeldFullScreen(window.handle()));
  EXPECT_EQ(SDL_GetWindowFlags(win32::NativeWindowOf(window.handle())) & SDL_WINDOW_FULLSCREEN, 0u);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(win32::NativeWindowOf(window.handle()), &width, &height);
  // The 100 by 100 asked for during full screen takes effect on leaving it, in place of the 400 by
  // 300 the window had before.
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 100);
}

// A swap chain of a device without a context shows nothing; its answers
// are the recorded ones, and a removed device is reported until told
// otherwise.
TEST_F(DxgiTest, PresentsAreRecordedWithTheirAnswers) {
  dxgi_test::TestWindow window("DxgiPresent", 320, 200);
  Released<dxgi::IDXGISwapChain> chain;
  dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 320, 200);
  ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);
  EXPECT_EQ(chain->Present(1, 0), win32::S_OK);
  // The answer set here stays in force for the presents that follow, until the next call sets
  // another.
  dxgi::SetPresentResult(chain.object, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(chain->Present(0, 0), dxgi::DXGI_ERROR_DEVICE_REMOVED);
  dxgi::SetPresentResult(chain.object, win32::S_OK);
  EXPECT_EQ(chain->Present(1, dxgi::DXGI_PRESENT_TEST), win32::S_OK);
  const std::vector<dxgi::PresentCall> presents = dxgi::RecordOf(chain.object).presents;
  // The failed present and the DXGI_PRESENT_TEST one are recorded as well, in call order, which
  // the indexes below rely on.
  ASSERT_EQ(presents.size(), 3u);
  EXPECT_EQ(presents[0].syncInterval, 1u);
  EXPECT_EQ(presents[1].result, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(presents[2].flags, dxgi::DXGI_PRESENT_TEST);
  EXPECT_EQ(factory_->MakeWindowAssociation(window.handle(), dxgi::DXGI_MWA_NO_WINDOW_CHANGES | dxgi::DXGI_MWA_NO_ALT_ENTER),
            win32::S_OK);
}

// The device-removal switch reaches the swap chain: Present answers
// DXGI_ERROR_DEVICE_REMOVED, which the back end's present takes as a
// failure.
TEST_F(DxgiTest, ARemovedDeviceIsReportedByPresent) {
  dxgi_test::TestWindow window("DxgiRemoved", 320, 200);
  Released<dxgi::IDXGISwapChain> chain;
  dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 320, 200);
  ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);
  ASSERT_EQ(chain->Present(0, 0), win32::S_OK);
  // Set on the device, not on the chain as SetPresentResult does: a chain made earlier must notice
  // it, for test presents too.
  d3d11::SetDeviceRemoved(device_.object, dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(chain->Present(0, 0), dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(chain->Present(1, dxgi::DXGI_PRESENT_TEST), dxgi::DXGI_ERROR_DEVICE_REMOVED);
  EXPECT_EQ(dxgi::RecordOf(chain.object).presents.back().result, dxgi::DXGI_ERROR_DEVICE_REMOVED);
}

// A driver whose swap does not wait for the display (here there is no
// window system to show in at all): a synchronised present is still held
// to the first blank a refresh period (or its sync interval's periods)
// after the previous one; an unsynchronised one goes at once.
TEST_F(DxgiTest, SynchronisedPresentsKeepTheRefreshPeriodWhereTheSwapDoesNot) {
  // Must divide 1000 evenly, as the blank rate is given in whole hertz: 1000 / 20 is 50.
  constexpr std::int64_t kPeriodMs = 20;
  ddraw::SetVerticalBlankRate(1000 / kPeriodMs);
  {
    // Starting at a whole number of periods, 100 times 20, puts the clock on a blank, so the first
    // present need not wait. The clock is declared before the window and chain and therefore
    // outlives them.
    test_support::FakeClock clock(100 * kPeriodMs);
    const auto nowMs = [&clock] { return clock.MonotonicNanoseconds() / 1'000'000; };
    dxgi_test::TestWindow window("DxgiPace", 320, 200);
    Released<dxgi::IDXGISwapChain> chain;
    dxgi::DXGI_SWAP_CHAIN_DESC asked = ScreenDesc(window.handle(), 320, 200);
    ASSERT_EQ(factory_->CreateSwapChain(device_.object, &asked, &chain.object), win32::S_OK);
    const std::int64_t start = nowMs();
    ASSERT_EQ(chain->Present(1, 0), win32::S_OK);
    EXPECT_EQ(nowMs(), start) << "the first present, at a blank, has nothing to wait for";
    for (int frame = 1; frame <= 30; ++frame) {
      ASSERT_EQ(chain->Present(1, 0), win32::S_OK);
      // Equality at each frame, not a tolerance, so that no drift builds up: frame 30 ends exactly
      // 600 ms after start.
      ASSERT_EQ(nowMs(), start + frame * kPeriodMs) << "frame " << frame;
    }
    // Part of a frame's drawing already spent: only the rest is waited.
    clock.AdvanceMilliseconds(7);
    ASSERT_EQ(chain->Present(1, 0), win32::S_OK);
    EXPECT_EQ(nowMs(), start + 31 * kPeriodMs);
    // Interval 2 waits two periods from the previous present, 620 + 40 = 660 ms, which is 33
    // periods.
    ASSERT_EQ(chain->Present(2, 0), win32::S_OK);
    EXPECT_EQ(nowMs(), start + 33 * kPeriodMs);
    // With interval 0 the clock must not move at all, however many presents follow each other.
    for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(chain->Present(0, 0), win32::S_OK);
    EXPECT_EQ(nowMs(), start + 33 * kPeriodMs);
  }
  ddraw::SetVerticalBlankRate(0);
}

// SDL's context needs a display: on the dummy driver it is refused with a
// reason, and the device's context comes from EGL instead.
TEST_F(DxgiTest, TheSdlContextIsRefusedOnTheDummyDriver) {
  std::string whyNot;
  EXPECT_EQ(opengl::CreateSdlContext(&whyNot), nullptr);
  // Looks just for the driver's name within the reason, leaving its wording free; the whole text
  // is printed if the name is absent.
  EXPECT_NE(whyNot.find("dummy"), std::string::npos) << whyNot;
}

}  // namespace
