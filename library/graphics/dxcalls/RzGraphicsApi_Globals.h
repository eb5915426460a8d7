#pragma once
// The DirectX objects every call of the layer goes through. The creation
// code fills them (the Direct3D 9 start-up, the Direct3D 11 loader); the
// calls read them without testing for null, so callers ask the validity
// functions first.

#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/dxgi/dxgi.h"

namespace RuZiv {

extern d3d9::IDirect3D9* g_D3D9Object;
// The same object seen as 9Ex when it was made as one, else null.
extern d3d9::IDirect3D9Ex* g_D3D9ObjectEx;
extern d3d9::IDirect3DDevice9* g_D3D9Device;
// The same device seen as 9Ex when CreateDeviceEx made it, else null.
extern d3d9::IDirect3DDevice9Ex* g_D3D9DeviceEx;
// The device's swap chain 0, when the device holds it.
extern d3d9::IDirect3DSwapChain9* g_D3D9SwapChain0;

extern d3d11::ID3D11Device* g_D3D11Device;
extern d3d11::ID3D11DeviceContext* g_D3D11DeviceContext;

// The best factory made. The views are set when the factory was made by
// that function; they hold no reference of their own.
extern dxgi::IDXGIFactory* g_DXGIFactory;
extern dxgi::IDXGIFactory1* g_DXGIFactory1;
extern dxgi::IDXGIFactory2* g_DXGIFactory2;

// 1 when the object exists, else 0.
int GraphicsApi_IDirect3D9_IsValid();
int GraphicsApi_IDirect3D9Ex_IsValid();
int GraphicsApi_IDirect3DDevice9_IsValid();
int GraphicsApi_ID3D11Device_IsValid();
int GraphicsApi_IDXGIFactory_IsValid();

}  // namespace RuZiv
