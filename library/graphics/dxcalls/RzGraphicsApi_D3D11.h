#pragma once
// Loading Direct3D 11 and DXGI by name and creating the factory, the first
// adapter, the device and its immediate context. Nothing is linked at
// build time, so a system without Direct3D 11 starts and the front end
// falls back to Direct3D 9.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

// The feature level the device was made with.
extern d3d11::D3D_FEATURE_LEVEL g_D3D11FeatureLevel;
// The window's swap chain, made with the device's screen buffers (not
// built yet: null until then; released before the device).
extern dxgi::IDXGISwapChain* g_D3D11SwapChain;

// Each logs its steps ("d3d11.dll の読み込み.... " then "成功\n" or
// "失敗\n") and returns 0 or -1.
int GraphicsApi_LoadD3D11();
int GraphicsApi_FreeD3D11();
// A failure also frees d3d11.dll.
int GraphicsApi_LoadDXGI();
int GraphicsApi_FreeDXGI();
// The best factory the system offers: IDXGIFactory2, else 1, else the
// plain one.
int GraphicsApi_CreateDXGIFactory();
// On adapter 0, feature levels 11_1 and 11_0.
int GraphicsApi_D3D11_CreateDevice();
// Releases swap chain, context, device, adapter and factory. 0.
int GraphicsApi_D3D11_ReleaseDevice();

}  // namespace RuZiv
