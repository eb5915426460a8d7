// Swap chains made through IDXGIFactory2 where the system offers one: the
// stand-in has no CreateDXGIFactory2, so the test offers a factory 2 that
// makes the stand-in's swap chain from the later description, and the
// back end's chain made that way presents what is drawn, windowed and
// full screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/modules/modules.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// What the back end asked of CreateSwapChainForHwnd.
struct ForHwndCall {
  int calls = 0;
  dxgi::DXGI_SWAP_CHAIN_DESC1 desc{};
  dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullScreen{};
  bool restricted = false;
};
ForHwndCall g_forHwnd;

// The stand-in's factory behind the later interface: the description and
// the full-screen description become the earlier description on the
// window, and the stand-in makes the chain.
class Factory2 final : public win32::ComObject<dxgi::IDXGIFactory2, dxgi::IID_IDXGIFactory2> {
 public:
  Factory2() { dxgi::CreateDXGIFactory1(dxgi::IID_IDXGIFactory1, reinterpret_cast<void**>(&inner_)); }
  win32::HRESULT EnumAdapters(win32::UINT index, dxgi::IDXGIAdapter** adapter) override {
    return inner_->EnumAdapters(index, adapter);
  }
  win32::HRESULT CreateSwapChain(win32::IUnknown* device, dxgi::DXGI_SWAP_CHAIN_DESC* desc,
                                 dxgi::IDXGISwapChain** chain) override {
    return inner_->CreateSwapChain(device, desc, chain);
  }
  win32::HRESULT MakeWindowAssociation(win32::HWND window, win32::UINT flags) override {
    return inner_->MakeWindowAssociation(window, flags);
  }
  win32::HRESULT CreateSwapChainForHwnd(win32::IUnknown* device, win32::HWND window,
                                        const dxgi::DXGI_SWAP_CHAIN_DESC1* desc,
                                        const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullScreen,
                                        dxgi::IDXGIOutput* output, dxgi::IDXGISwapChain1** chain) override {
    ++g_forHwnd.calls;
    g_forHwnd.desc = *desc;
    g_forHwnd.fullScreen = *fullScreen;
    g_forHwnd.restricted = output != nullptr;
    dxgi::DXGI_SWAP_CHAIN_DESC plain{};
    plain.BufferDesc = dxgi::DXGI_MODE_DESC{desc->Width, desc->Height, fullScreen->RefreshNumerator,
                                            fullScreen->RefreshDenominator, desc->Format};
    plain.SampleDesc = desc->SampleDesc;
    plain.BufferUsage = desc->BufferUsage;
    plain.BufferCount = desc->BufferCount;
    plain.OutputWindow = window;
    plain.Windowed = fullScreen->Windowed;
    plain.SwapEffect = desc->SwapEffect;
    plain.Flags = desc->Flags;
    dxgi::IDXGISwapChain* made = nullptr;
    const win32::HRESULT result = inner_->CreateSwapChain(device, &plain, &made);
    // The later interface adds nothing the back end calls: the pointer is
    // the same.
    *chain = reinterpret_cast<dxgi::IDXGISwapChain1*>(made);
    return result;
  }

 private:
  ~Factory2() override {
    if (inner_ != nullptr) inner_->Release();
  }
  dxgi::IDXGIFactory1* inner_ = nullptr;
};

win32::HRESULT MakeFactory2(win32::UINT, const win32::IID& iid, void** factory) {
  if (!(iid == dxgi::IID_IDXGIFactory2)) return win32::E_NOINTERFACE;
  *factory = static_cast<dxgi::IDXGIFactory2*>(new Factory2);
  return win32::S_OK;
}

class D3D11Factory2Test : public D3D11StartTest {
 protected:
  D3D11Factory2Test() {
    g_forHwnd = ForHwndCall{};
    win32::SetModuleExport("dxgi.dll", "CreateDXGIFactory2", win32::ToFarProc(&MakeFactory2));
  }
  void StartDrawing(int windowed) {
    g_WindowState.windowMode = windowed;
    g_GraphicsScreen.scaleModeActive = 1;
    g_GraphicsScreen.noVSyncWait = 1;
    Graphics_Screen_SetSize(64, 48);
    Start();
    ASSERT_EQ(Graphics_Hardware_FinishStart(), 0);
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
  }
  // Render target 0 cleared to the colour reaches the chain's buffer at
  // the point given.
  static void ExpectDrawingShown(std::uint32_t rgb, int x, int y) {
    d3d11::ID3D11RenderTargetView* target = g_D3D11StateCache.targetView[0];
    ASSERT_NE(target, nullptr);
    const float colour[4] = {(rgb >> 16) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(target, colour);
    ASSERT_EQ(Graphics_Hardware_Present(), 0);
    const Picture shown = ReadBack(Graphics_D3D11_MainSwapChainWindow()->bufferTexture);
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_EQ(shown.At(x, y), rgb);
  }
};

TEST_F(D3D11Factory2Test, AWindowedChainIsMadeForTheWindowAndPresents) {
  StartDrawing(1);
  ASSERT_NE(g_DXGIFactory2, nullptr);
  EXPECT_EQ(g_forHwnd.calls, 1);
  EXPECT_EQ(g_forHwnd.desc.Width, 64u);
  EXPECT_EQ(g_forHwnd.desc.Height, 48u);
  EXPECT_EQ(g_forHwnd.fullScreen.Windowed, 1);
  EXPECT_FALSE(g_forHwnd.restricted);
  ExpectInOrder({"IDXGISwapChain2 を作成します.... 成功\n",
                 "IDXGIFactory2->CreateSwapChainForHwnd の戻り値：0x00000000"});
  ExpectDrawingShown(0x336699, 10, 10);
}

TEST_F(D3D11Factory2Test, AFullScreenChainIsMadeAtTheChosenModeAndPresents) {
  StartDrawing(0);
  EXPECT_EQ(g_forHwnd.calls, 1);
  EXPECT_EQ(g_forHwnd.fullScreen.Windowed, 0);
  const D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->fullScreen, 1);
  int width = 0;
  int height = 0;
  Graphics_Display_GetChosenModeSize(&width, &height);
  EXPECT_EQ(g_forHwnd.desc.Width, static_cast<unsigned>(width));
  EXPECT_EQ(g_forHwnd.desc.Height, static_cast<unsigned>(height));
  ExpectDrawingShown(0x996633, width / 2, height / 2);
}

}  // namespace
}  // namespace graphics_test
