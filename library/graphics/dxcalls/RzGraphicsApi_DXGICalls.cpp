/*
 * Forwards factory, adapter, output and swap-chain calls to DXGI. Control usually runs from the
 * shared factory to an adapter and its outputs, or to a swap chain that is then presented, resized
 * and asked for its buffers. The factory calls read the shared pointers without a null test, so
 * the factory has to be made first. State changes in two places: releasing the factory clears its
 * pointers, and fetching a buffer raises the live texture count.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

int GraphicsApi_IDXGIFactory_Release() {
  if (g_DXGIFactory == nullptr) return 0;
  g_DXGIFactory->Release();
  g_DXGIFactory = nullptr;
  // The views point at the object just released, so they are cleared with it rather than left
  // dangling.
  g_DXGIFactory1 = nullptr;
  g_DXGIFactory2 = nullptr;
  return 0;
}

// An index past the last adapter gives a failure result, which is how a loop over adapters ends. A
// returned adapter carries a reference for the caller to release.
win32::HRESULT GraphicsApi_IDXGIFactory_EnumAdapters(win32::UINT index, dxgi::IDXGIAdapter** adapter) {
  return g_DXGIFactory->EnumAdapters(index, adapter);
}

win32::HRESULT GraphicsApi_IDXGIFactory_CreateSwapChain(dxgi::DXGI_SWAP_CHAIN_DESC* desc,
                                                        dxgi::IDXGISwapChain** chain) {
  // The device is the shared g_D3D11Device, so it must exist before this call.
  return g_DXGIFactory->CreateSwapChain(g_D3D11Device, desc, chain);
}

win32::HRESULT GraphicsApi_IDXGIFactory_MakeWindowAssociation(win32::HWND window, win32::UINT flags) {
  return g_DXGIFactory->MakeWindowAssociation(window, flags);
}

// Needs the IDXGIFactory2 view, which can be null while g_DXGIFactory is set, so
// GraphicsApi_IDXGIFactory_IsValid is not a sufficient test. Unlike CreateSwapChain above, the
// caller supplies the device.
win32::HRESULT GraphicsApi_IDXGIFactory2_CreateSwapChainForHwnd(
    win32::IUnknown* device, win32::HWND window, const dxgi::DXGI_SWAP_CHAIN_DESC1* desc,
    const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullScreen, dxgi::IDXGIOutput* restrictToOutput,
    dxgi::IDXGISwapChain1** chain) {
  return g_DXGIFactory2->CreateSwapChainForHwnd(device, window, desc, fullScreen, restrictToOutput, chain);
}

win32::HRESULT GraphicsApi_IDXGIAdapter_GetDesc(dxgi::IDXGIAdapter* adapter, dxgi::DXGI_ADAPTER_DESC* desc) {
  return adapter->GetDesc(desc);
}

win32::HRESULT GraphicsApi_IDXGIAdapter_EnumOutputs(dxgi::IDXGIAdapter* adapter, win32::UINT index,
                                                    dxgi::IDXGIOutput** output) {
  return adapter->EnumOutputs(index, output);
}

win32::HRESULT GraphicsApi_IDXGIOutput_GetDesc(dxgi::IDXGIOutput* output, dxgi::DXGI_OUTPUT_DESC* desc) {
  return output->GetDesc(desc);
}

// Blocks the calling thread until the output's next vertical blank.
win32::HRESULT GraphicsApi_IDXGIOutput_WaitForVBlank(dxgi::IDXGIOutput* output) {
  return output->WaitForVBlank();
}

win32::HRESULT GraphicsApi_IDXGISwapChain_Present(dxgi::IDXGISwapChain* chain, win32::UINT syncInterval,
                                                  win32::UINT flags) {
  return chain->Present(syncInterval, flags);
}

win32::HRESULT GraphicsApi_IDXGISwapChain_GetBuffer(dxgi::IDXGISwapChain* chain, win32::UINT buffer,
                                                    const win32::IID& iid, void** surface) {
  const win32::HRESULT result = chain->GetBuffer(buffer, iid, surface);
  // A failed call hands out no buffer to release later, so counting it would leave the total too
  // high for good. The count goes to Texture2D whatever `iid` asks for.
  if (result == win32::S_OK) ++g_D3D11ObjectCount[static_cast<int>(D3D11ObjectKind::Texture2D)];
  return result;
}

win32::HRESULT GraphicsApi_IDXGISwapChain_SetFullscreenState(dxgi::IDXGISwapChain* chain,
                                                             win32::BOOL fullScreen,
                                                             dxgi::IDXGIOutput* target) {
  return chain->SetFullscreenState(fullScreen, target);
}

// DXGI refuses to resize while references to the back buffers are held, so those obtained through
// GetBuffer must be released first and fetched again afterwards.
win32::HRESULT GraphicsApi_IDXGISwapChain_ResizeBuffers(dxgi::IDXGISwapChain* chain, win32::UINT count,
                                                        win32::UINT width, win32::UINT height,
                                                        dxgi::DXGI_FORMAT format, win32::UINT flags) {
  return chain->ResizeBuffers(count, width, height, format, flags);
}

// The output returned carries a reference that the caller must release.
win32::HRESULT GraphicsApi_IDXGISwapChain_GetContainingOutput(dxgi::IDXGISwapChain* chain,
                                                              dxgi::IDXGIOutput** output) {
  return chain->GetContainingOutput(output);
}

}  // namespace RuZiv
