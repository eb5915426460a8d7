#pragma once
// Every call the layer makes into DXGI: factory functions call through
// g_DXGIFactory (or its IDXGIFactory2 view), the others through their
// first parameter. Results come back unchanged; only GetBuffer counts (a
// back buffer is a live ID3D11Texture2D, released through
// GraphicsApi_ID3D11Texture2D_Release).

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

// Releases the factory once and forgets it with both views; nothing
// without one. 0.
int GraphicsApi_IDXGIFactory_Release();

win32::HRESULT GraphicsApi_IDXGIFactory_EnumAdapters(win32::UINT index, dxgi::IDXGIAdapter** adapter);
// A swap chain for the Direct3D 11 device.
win32::HRESULT GraphicsApi_IDXGIFactory_CreateSwapChain(dxgi::DXGI_SWAP_CHAIN_DESC* desc,
                                                        dxgi::IDXGISwapChain** chain);
win32::HRESULT GraphicsApi_IDXGIFactory_MakeWindowAssociation(win32::HWND window, win32::UINT flags);
win32::HRESULT GraphicsApi_IDXGIFactory2_CreateSwapChainForHwnd(
    win32::IUnknown* device, win32::HWND window, const dxgi::DXGI_SWAP_CHAIN_DESC1* desc,
    const dxgi::DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullScreen, dxgi::IDXGIOutput* restrictToOutput,
    dxgi::IDXGISwapChain1** chain);

win32::HRESULT GraphicsApi_IDXGIAdapter_GetDesc(dxgi::IDXGIAdapter* adapter, dxgi::DXGI_ADAPTER_DESC* desc);
win32::HRESULT GraphicsApi_IDXGIAdapter_EnumOutputs(dxgi::IDXGIAdapter* adapter, win32::UINT index,
                                                    dxgi::IDXGIOutput** output);
win32::HRESULT GraphicsApi_IDXGIOutput_GetDesc(dxgi::IDXGIOutput* output, dxgi::DXGI_OUTPUT_DESC* desc);
win32::HRESULT GraphicsApi_IDXGIOutput_WaitForVBlank(dxgi::IDXGIOutput* output);

win32::HRESULT GraphicsApi_IDXGISwapChain_Present(dxgi::IDXGISwapChain* chain, win32::UINT syncInterval,
                                                  win32::UINT flags);
// Adds 1 to the live Texture2D count when it answers S_OK.
win32::HRESULT GraphicsApi_IDXGISwapChain_GetBuffer(dxgi::IDXGISwapChain* chain, win32::UINT buffer,
                                                    const win32::IID& iid, void** surface);
win32::HRESULT GraphicsApi_IDXGISwapChain_SetFullscreenState(dxgi::IDXGISwapChain* chain,
                                                             win32::BOOL fullScreen,
                                                             dxgi::IDXGIOutput* target);
win32::HRESULT GraphicsApi_IDXGISwapChain_ResizeBuffers(dxgi::IDXGISwapChain* chain, win32::UINT count,
                                                        win32::UINT width, win32::UINT height,
                                                        dxgi::DXGI_FORMAT format, win32::UINT flags);
win32::HRESULT GraphicsApi_IDXGISwapChain_GetContainingOutput(dxgi::IDXGISwapChain* chain,
                                                              dxgi::IDXGIOutput** output);

}  // namespace RuZiv
