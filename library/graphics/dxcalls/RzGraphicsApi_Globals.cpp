/*
 * Defines the shared Direct3D 9, Direct3D 11 and DXGI pointers, null at start, and the tests that
 * report whether the main ones are set. The tests look at the pointer alone, so release code must
 * clear it for them to stay true to the object's state.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

d3d9::IDirect3D9* g_D3D9Object = nullptr;
d3d9::IDirect3D9Ex* g_D3D9ObjectEx = nullptr;
d3d9::IDirect3DDevice9* g_D3D9Device = nullptr;
d3d9::IDirect3DSwapChain9* g_D3D9SwapChain0 = nullptr;
d3d9::IDirect3DDevice9Ex* g_D3D9DeviceEx = nullptr;
d3d11::ID3D11Device* g_D3D11Device = nullptr;
d3d11::ID3D11DeviceContext* g_D3D11DeviceContext = nullptr;
dxgi::IDXGIFactory* g_DXGIFactory = nullptr;
dxgi::IDXGIFactory1* g_DXGIFactory1 = nullptr;
dxgi::IDXGIFactory2* g_DXGIFactory2 = nullptr;

int GraphicsApi_IDirect3D9_IsValid() { return g_D3D9Object != nullptr ? 1 : 0; }
// Can answer 0 while GraphicsApi_IDirect3D9_IsValid answers 1, when the object was not made as
// 9Ex.
int GraphicsApi_IDirect3D9Ex_IsValid() { return g_D3D9ObjectEx != nullptr ? 1 : 0; }
int GraphicsApi_IDirect3DDevice9_IsValid() { return g_D3D9Device != nullptr ? 1 : 0; }
int GraphicsApi_ID3D11Device_IsValid() { return g_D3D11Device != nullptr ? 1 : 0; }
int GraphicsApi_IDXGIFactory_IsValid() { return g_DXGIFactory != nullptr ? 1 : 0; }

}  // namespace RuZiv
