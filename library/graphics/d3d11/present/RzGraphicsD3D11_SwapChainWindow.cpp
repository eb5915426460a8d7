// The swap-chain window table: adding and removing windows, their buffers
// and views, resizing and re-making a chain, the full-screen switch.

#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGIObjectCalls.h"
#include "platform/win32/windows/window.h"

namespace RuZiv {

// A record's index is the window number that Add returns and the other functions take. Add fills a
// record before it sets inUse, so the helpers below work on records not yet in use.
D3D11SwapChainWindow g_D3D11SwapChainWindows[kD3D11SwapChainWindows] = {};
// The number of records with inUse set, changed only by Add and Remove; Add uses it to end its
// search early.
int g_D3D11SwapChainWindowCount = 0;

namespace {

constexpr d3d11::D3D_FEATURE_LEVEL kFeatureLevel10_0 = 0xA000;

bool ValidNumber(int number) { return number >= 0 && number < kD3D11SwapChainWindows; }

// Compares numbers only, so it already holds while Add is building the main window, when
// Graphics_D3D11_MainSwapChainWindow still returns null.
bool IsMain(int number) { return number == g_D3D11Screen.mainSwapChainWindow; }

void ReleaseOutputs(D3D11SwapChainWindow& record) {
  if (record.output1 != nullptr) GraphicsApi_IDXGIOutput1_Release(record.output1);
  if (record.output != nullptr) GraphicsApi_IDXGIOutput_Release(record.output);
  record.output1 = nullptr;
  record.output = nullptr;
}

void ReleaseChain(D3D11SwapChainWindow& record) {
  if (record.chain != nullptr) GraphicsApi_IDXGISwapChain_Release(record.chain);
  record.chain = nullptr;
}

// Drops the buffer and its views first and the chain last. The number must be valid, as the table
// is indexed here without a check.
void ReleaseEverything(int number) {
  Graphics_D3D11_SwapChainWindow_ReleaseBuffer(number);
  ReleaseOutputs(g_D3D11SwapChainWindows[number]);
  ReleaseChain(g_D3D11SwapChainWindows[number]);
}

// The render-target slot the record's buffer is bound to, unbound; -1 when
// it is bound nowhere.
int Unbind(const D3D11SwapChainWindow& record) {
  // A record without a buffer has to stop here, since its null pointer would match the first empty
  // slot.
  if (record.bufferTexture == nullptr) return -1;
  for (int slot = 0; slot < kD3D11TargetSlots; ++slot) {
    if (g_D3D11StateCache.targetTexture[slot] == record.bufferTexture) {
      Graphics_D3D11_StateCache_SetRenderTarget(nullptr, nullptr, slot);
      return slot;
    }
  }
  return -1;
}

// Reads the texture and view from the record at this moment, so after a resize or re-make the slot
// gets the new objects. A slot of -1 means the old buffer was not bound.
void BindBack(const D3D11SwapChainWindow& record, int slot) {
  if (slot >= 0) Graphics_D3D11_StateCache_SetRenderTarget(record.bufferTexture, record.bufferTargetView, slot);
}

// The buffer size and the full-screen flag of a record's new swap chain.
void ChooseSize(D3D11SwapChainWindow& record, win32::UINT* width, win32::UINT* height, bool* fullScreen) {
  *fullScreen = false;
  // A window that does not show the screen gets a buffer of its own client area and is never full
  // screen.
  if (record.screenWindow == 0) {
    win32::RECT client{};
    win32::GetClientRect(record.window, &client);
    *width = static_cast<win32::UINT>(client.right - client.left);
    *height = static_cast<win32::UINT>(client.bottom - client.top);
    Log_Add(u"[ウインドウモード] ");
    return;
  }
  int w = 0;
  int h = 0;
  if (Graphics_Screen_IsFullScreen() != 0) {
    Graphics_Display_ChooseMode();
    Graphics_Display_GetChosenModeSize(&w, &h);
    Log_Printf(u"[フルスクリーンモード %dx%d]", w, h);
    // The chain is about to be created full screen, so the state is noted here and a later
    // Graphics_D3D11_SetFullscreenState(1) finds nothing to change.
    g_D3D11Screen.fullScreenState = 1;
    *fullScreen = true;
  } else {
    Graphics_Screen_GetEffectiveSize(&w, &h);
    Log_Printf(u"[ウインドウモード %dx%d]", w, h);
  }
  *width = static_cast<win32::UINT>(w);
  *height = static_cast<win32::UINT>(h);
}

// The screen's multisampling as the device grants it, written back.
dxgi::DXGI_SAMPLE_DESC ChooseSamples() {
  GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  win32::UINT count = 1;
  win32::UINT quality = 0;
  if (caps.screenMultisampleCount > 1 && g_D3D11FeatureLevel >= kFeatureLevel10_0) {
    count = static_cast<win32::UINT>(caps.screenMultisampleCount);
    quality = static_cast<win32::UINT>(caps.screenMultisampleQuality);
    GraphicsApi_ID3D11Device_FindMultisampleQuality(dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, &count, &quality, 0);
  }
  // Written back even when multisampling is refused: a request for 4 samples at feature level
  // 0x9300 is below 0xA000 and leaves 1 and 0, so the sub back buffer made later is not
  // multisampled either.
  caps.screenMultisampleCount = static_cast<int>(count);
  caps.screenMultisampleQuality = static_cast<int>(quality);
  return {count, quality};
}

// Splits the older description into the two that CreateSwapChainForHwnd takes. The zeros stand for
// no stereo, stretch scaling, unspecified alpha mode, and unspecified scanline order and mode
// scaling. The chain pointer is stored whatever the result; the caller tests it.
win32::HRESULT CreateThroughFactory2(D3D11SwapChainWindow& record, const dxgi::DXGI_SWAP_CHAIN_DESC& desc) {
  Log_Add(u"IDXGISwapChain2 を作成します.... ");
  const dxgi::DXGI_SWAP_CHAIN_DESC1 desc1{desc.BufferDesc.Width, desc.BufferDesc.Height, desc.BufferDesc.Format, 0,
                                         desc.SampleDesc, desc.BufferUsage, desc.BufferCount, 0, desc.SwapEffect, 0,
                                         desc.Flags};
  const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullScreen{desc.BufferDesc.RefreshNumerator,
                                                         desc.BufferDesc.RefreshDenominator, 0, 0,
                                                         desc.Windowed};
  dxgi::IDXGISwapChain1* chain = nullptr;
  const win32::HRESULT result = GraphicsApi_IDXGIFactory2_CreateSwapChainForHwnd(g_D3D11Device, record.window, &desc1,
                                                                                 &fullScreen, nullptr, &chain);
  record.chain = chain;
  return result;
}

}  // namespace

// Null until Add has finished the main window, and again after Remove. mainSwapChainWindow has to
// be a valid index.
D3D11SwapChainWindow* Graphics_D3D11_MainSwapChainWindow() {
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[g_D3D11Screen.mainSwapChainWindow];
  return record.inUse != 0 ? &record : nullptr;
}

// Describes the chain from the record's window and screenWindow, which must be set beforehand, and
// creates it through the newer factory when there is one. Only the chain and its outputs are made;
// Graphics_D3D11_SwapChainWindow_SetupBuffer has to follow. On failure both are released again.
int Graphics_D3D11_SwapChainWindow_CreateSwapChain(int number) {
  if (!ValidNumber(number)) return -1;
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  dxgi::DXGI_SWAP_CHAIN_DESC desc{};
  bool fullScreen = false;
  ChooseSize(record, &desc.BufferDesc.Width, &desc.BufferDesc.Height, &fullScreen);
  desc.BufferDesc.Format = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
  const int refresh = g_GraphicsScreen.refreshRate;
  // An unset rate of 0 becomes 60/1; a rate of 75 becomes 75/1.
  desc.BufferDesc.RefreshNumerator = static_cast<win32::UINT>(refresh != 0 ? refresh : 60);
  desc.BufferDesc.RefreshDenominator = 1;
  desc.SampleDesc = ChooseSamples();
  desc.BufferUsage = dxgi::DXGI_USAGE_SHADER_INPUT | dxgi::DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  desc.OutputWindow = record.window;
  desc.Windowed = fullScreen ? 0 : 1;
  // Zero is DXGI's discard effect, which permits a multisampled back buffer; the flip effects do
  // not.
  desc.SwapEffect = 0;
  desc.Flags = dxgi::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
  record.fullScreen = fullScreen ? 1 : 0;

  const bool factory2 = g_DXGIFactory2 != nullptr;
  win32::HRESULT result = 0;
  if (factory2) {
    result = CreateThroughFactory2(record, desc);
  } else {
    Log_Add(u"IDXGISwapChain を作成します.... ");
    result = GraphicsApi_IDXGIFactory_CreateSwapChain(&desc, &record.chain);
  }
  // Success is judged by the chain pointer, not by the result code, which is only logged.
  if (record.chain != nullptr) {
    // Keeps DXGI from reacting to Alt+Enter by itself, which would switch the mode without
    // fullScreenState following.
    GraphicsApi_IDXGIFactory_MakeWindowAssociation(record.window,
                                                   dxgi::DXGI_MWA_NO_WINDOW_CHANGES | dxgi::DXGI_MWA_NO_ALT_ENTER);
    Log_Add(u"成功\n");
    Log_Printf(factory2 ? u"IDXGIFactory2->CreateSwapChainForHwnd の戻り値：0x%08x"
                        : u"IDXGIFactory->CreateSwapChain の戻り値：0x%08x",
               static_cast<unsigned>(result));
    // The description read back supplies desc.OutputWindow, by which Add and Remove recognise a
    // window.
    GraphicsApi_IDXGISwapChain_GetDesc(record.chain, &record.desc);
    Log_Add(u"IDXGIOutput を取得します.... ");
    // A chain without an output counts as failed: the full-screen switch names this output and the
    // present may wait on its vertical blank. The result is overwritten, so the failure log below
    // shows the code of the last step tried.
    result = GraphicsApi_IDXGISwapChain_GetContainingOutput(record.chain, &record.output);
    if (record.output != nullptr) {
      GraphicsApi_IDXGIOutput_QueryIDXGIOutput1(record.output, &record.output1);
      Log_Add(u"成功\n");
      return 0;
    }
  }
  Log_Printf(u"失敗 エラーコード：0x%08x", static_cast<unsigned>(result));
  ReleaseOutputs(record);
  ReleaseChain(record);
  return -1;
}

// Fetches buffer 0 of the chain and makes its two views. Objects made before a failure stay in the
// record until Graphics_D3D11_SwapChainWindow_ReleaseBuffer drops them. GetBuffer adds a
// reference, which that function gives back.
int Graphics_D3D11_SwapChainWindow_SetupBuffer(int number) {
  if (!ValidNumber(number)) return -1;
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  void* surface = nullptr;
  if (record.chain == nullptr ||
      win32::FAILED(GraphicsApi_IDXGISwapChain_GetBuffer(record.chain, 0, win32::IID_IUnknown, &surface))) {
    Log_Add(u"スワップチェインのバッファの ID3D11Texture2D の取得に失敗しました\n");
    return -1;
  }
  record.bufferTexture = static_cast<d3d11::ID3D11Texture2D*>(surface);
  // The size comes from the texture itself; the present compares it with the client area to notice
  // a resized window.
  GraphicsApi_ID3D11Texture2D_GetDesc(record.bufferTexture, &record.bufferDesc);
  // With a null description the view takes its format and dimension from the texture, so a
  // multisampled buffer needs no separate case.
  if (win32::FAILED(
          GraphicsApi_ID3D11Device_CreateShaderResourceView(record.bufferTexture, nullptr, &record.bufferResourceView))) {
    Log_Add(u"スワップチェインのバッファの ID3D11ShaderResourceView の作成に失敗しました\n");
    return -1;
  }
  if (win32::FAILED(
          GraphicsApi_ID3D11Device_CreateRenderTargetView(record.bufferTexture, nullptr, &record.bufferTargetView))) {
    Log_Add(u"スワップチェインのバッファの ID3D11RenderTargetView の作成に失敗しました\n");
    return -1;
  }
  // While the sub back buffer exists the screen is drawn there.
  if (IsMain(number) && g_D3D11Screen.subTexture == nullptr)
    Graphics_D3D11_StateCache_SetMainBuffer(record.bufferTexture, record.bufferTargetView);
  return 0;
}

int Graphics_D3D11_SwapChainWindow_ReleaseBuffer(int number) {
  if (!ValidNumber(number)) return -1;
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  // With a sub back buffer in place the state cache's main buffer is that one, and it must survive
  // the release of the swap chain's.
  if (IsMain(number) && record.bufferTexture != nullptr && g_D3D11Screen.subTexture == nullptr)
    Graphics_D3D11_StateCache_SetMainBuffer(nullptr, nullptr);
  if (record.bufferTargetView != nullptr) GraphicsApi_ID3D11RenderTargetView_Release(record.bufferTargetView);
  if (record.bufferResourceView != nullptr) GraphicsApi_ID3D11ShaderResourceView_Release(record.bufferResourceView);
  if (record.bufferTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(record.bufferTexture);
  record.bufferTargetView = nullptr;
  record.bufferResourceView = nullptr;
  record.bufferTexture = nullptr;
  return 0;
}

// Returns the number of the window's record, the existing one if it was added before, or -1 when
// the table is full or a creation fails.
int Graphics_D3D11_SwapChainWindow_Add(win32::HWND window, int screenWindow) {
  WinApi_EnsureBound();
  int lastFree = -1;
  int seen = 0;
  // Stops once every record in use has been seen. With records 0 and 3 in use it ends after 3, and
  // lastFree is 2.
  for (int number = 0; number < kD3D11SwapChainWindows && seen < g_D3D11SwapChainWindowCount; ++number) {
    const D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
    if (record.inUse == 0) {
      lastFree = number;
      continue;
    }
    ++seen;
    if (record.desc.OutputWindow == window) return number;
  }
  // Tested after the search, so a window already in a full table is still found.
  if (g_D3D11SwapChainWindowCount >= kD3D11SwapChainWindows) return -1;
  int number = lastFree;
  // Needed when the first loop met no gap: with records 0 and 1 in use it stops after 1 with
  // lastFree at -1, and this scan finds 2.
  for (int candidate = 0; number < 0 && candidate < kD3D11SwapChainWindows; ++candidate) {
    if (g_D3D11SwapChainWindows[candidate].inUse == 0) number = candidate;
  }
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  // Wipes what the previous user of the record left, since Remove clears only inUse and the
  // released pointers.
  record = D3D11SwapChainWindow{};
  record.window = window;
  record.screenWindow = screenWindow;
  if (Graphics_D3D11_SwapChainWindow_CreateSwapChain(number) != 0 ||
      Graphics_D3D11_SwapChainWindow_SetupBuffer(number) != 0) {
    ReleaseEverything(number);
    return -1;
  }
  // Set only when both steps have succeeded, so a failed window is neither found nor counted.
  record.inUse = 1;
  ++g_D3D11SwapChainWindowCount;
  return number;
}

// A non-null window decides alone and the number passed is ignored; with a null window the number
// is used. Returns -1 when no record in use matches.
int Graphics_D3D11_SwapChainWindow_Remove(win32::HWND window, int number) {
  if (window != nullptr) {
    number = -1;
    for (int candidate = 0; candidate < kD3D11SwapChainWindows && number < 0; ++candidate) {
      const D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[candidate];
      if (record.inUse != 0 && record.desc.OutputWindow == window) number = candidate;
    }
  }
  if (!ValidNumber(number) || g_D3D11SwapChainWindows[number].inUse == 0) return -1;
  ReleaseEverything(number);
  g_D3D11SwapChainWindows[number].inUse = 0;
  --g_D3D11SwapChainWindowCount;
  return 0;
}

int Graphics_D3D11_SwapChainWindow_ResizeBuffer(int number, int width, int height) {
  if (width == 0 || height == 0 || !ValidNumber(number)) return -1;
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  if (record.chain == nullptr) return -1;
  // DXGI refuses to resize while a reference to the old buffer remains, so it is unbound from its
  // slot and released with its views first. The slot is remembered for BindBack.
  const int slot = Unbind(record);
  Graphics_D3D11_SwapChainWindow_ReleaseBuffer(number);
  // The count of 2 and the format repeat those the chain was created with. After a failure the
  // chain stays but the record has no buffer, and the present then skips its copy.
  if (win32::FAILED(GraphicsApi_IDXGISwapChain_ResizeBuffers(record.chain, 2, static_cast<win32::UINT>(width),
                                                             static_cast<win32::UINT>(height),
                                                             dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, 0))) {
    Log_Add(u"バックバッファのサイズ変更に失敗しました\n");
    return -1;
  }
  if (Graphics_D3D11_SwapChainWindow_SetupBuffer(number) != 0) return -1;
  BindBack(record, slot);
  return 0;
}

// Makes a new chain for the same window and number, choosing size, mode and samples anew from the
// current screen settings. After a failure the record stays in use without a chain, a case the
// present and the resize both test for.
int Graphics_D3D11_SwapChainWindow_Recreate(int number) {
  if (!ValidNumber(number)) return -1;
  D3D11SwapChainWindow& record = g_D3D11SwapChainWindows[number];
  const int slot = Unbind(record);
  // DXGI does not allow a chain to be released while it is full screen, so it goes back to
  // windowed first.
  if (record.fullScreen != 0 && record.chain != nullptr)
    GraphicsApi_IDXGISwapChain_SetFullscreenState(record.chain, 0, nullptr);
  ReleaseEverything(number);
  if (Graphics_D3D11_SwapChainWindow_CreateSwapChain(number) != 0 ||
      Graphics_D3D11_SwapChainWindow_SetupBuffer(number) != 0) {
    ReleaseEverything(number);
    return -1;
  }
  BindBack(record, slot);
  return 0;
}

// Switches the main window's existing chain without making a new one. It returns 0 with nothing
// changed when there is no main chain or the wanted state is already noted.
int Graphics_D3D11_SetFullscreenState(int fullScreen) {
  // The window's activation order is checked through the call trace.
  CallTrace_Record(__func__);
  D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  if (main == nullptr || main->chain == nullptr) return 0;
  const int wanted = fullScreen != 0 ? 1 : 0;
  if (g_D3D11Screen.fullScreenState == wanted) return 0;
  // DXGI accepts a target output only when entering full screen; on leaving it has to be null.
  GraphicsApi_IDXGISwapChain_SetFullscreenState(main->chain, wanted, wanted != 0 ? main->output : nullptr);
  g_D3D11Screen.fullScreenState = wanted;
  return 0;
}

}  // namespace RuZiv
