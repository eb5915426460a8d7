#pragma once
// One swap chain per window the back end shows in; the main window's is
// record 0. Each record keeps its chain's buffer 0 with a shader-resource
// and a render-target view.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

inline constexpr int kD3D11SwapChainWindows = 256;

struct D3D11SwapChainWindow {
  int inUse;
  win32::HWND window;
  // 1: the window shows the library's screen (sized by the screen mode);
  // 0: another window (sized by its client area).
  int screenWindow;
  // 1 when the swap chain was made full screen.
  int fullScreen;
  dxgi::IDXGISwapChain* chain;
  // As read back after creation; OutputWindow is the record's key.
  dxgi::DXGI_SWAP_CHAIN_DESC desc;
  dxgi::IDXGIOutput* output;
  dxgi::IDXGIOutput1* output1;
  d3d11::ID3D11Texture2D* bufferTexture;
  d3d11::D3D11_TEXTURE2D_DESC bufferDesc;
  d3d11::ID3D11ShaderResourceView* bufferResourceView;
  d3d11::ID3D11RenderTargetView* bufferTargetView;
};

extern D3D11SwapChainWindow g_D3D11SwapChainWindows[kD3D11SwapChainWindows];
extern int g_D3D11SwapChainWindowCount;

// The window's record number (its existing one when it has a record), -1
// when every record is taken or its swap chain cannot be made.
int Graphics_D3D11_SwapChainWindow_Add(win32::HWND window, int screenWindow);
// The record of `window`, or record `number` when window is null. 0, or -1
// when no such record is in use.
int Graphics_D3D11_SwapChainWindow_Remove(win32::HWND window, int number);
int Graphics_D3D11_SwapChainWindow_CreateSwapChain(int number);
int Graphics_D3D11_SwapChainWindow_SetupBuffer(int number);
int Graphics_D3D11_SwapChainWindow_ReleaseBuffer(int number);
// New buffers of the size; the render-target slot the buffer was bound to
// gets the new one.
int Graphics_D3D11_SwapChainWindow_ResizeBuffer(int number, int width, int height);
// A new swap chain in place of the old one (after a full-screen switch).
int Graphics_D3D11_SwapChainWindow_Recreate(int number);
// 1 full screen on the main window's output, 0 windowed. 0.
int Graphics_D3D11_SetFullscreenState(int fullScreen);

// The main window's record, or null before it exists.
D3D11SwapChainWindow* Graphics_D3D11_MainSwapChainWindow();

}  // namespace RuZiv
