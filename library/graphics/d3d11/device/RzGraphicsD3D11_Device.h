#pragma once
// What the Direct3D 11 back end's start-up leaves behind besides the
// device itself: the adapter table, the DXGI format of every pixel format,
// the depth formats, the screen record (depth buffer, main swap chain,
// sub back buffer) and the colour-to-maximum-brightness volume texture.

#include <cstdint>

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

inline constexpr int kD3D11MaxAdapters = 16;
inline constexpr int kD3D11MaxOutputs = 32;
// One entry per GraphPixelFormat index.
inline constexpr int kD3D11PixelFormatCount = 49;

struct D3D11AdapterInfo {
  dxgi::DXGI_ADAPTER_DESC desc;
  std::int32_t outputCount;
  dxgi::DXGI_OUTPUT_DESC outputs[kD3D11MaxOutputs];
};

struct D3D11AdapterTable {
  int enumerated;
  int count;
  D3D11AdapterInfo adapters[kD3D11MaxAdapters];
};

// Rows of the depth format table: 16-, 24- and 32-bit depth.
inline constexpr int kD3D11DepthRows = 3;
struct D3D11DepthFormats {
  std::int32_t texture[kD3D11DepthRows];
  std::int32_t view[kD3D11DepthRows];
  std::int32_t depthStencilView[kD3D11DepthRows];
};

struct D3D11ScreenState {
  // Depth buffer of the screen.
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::ID3D11DepthStencilView* depthView;
  int depthWidth;
  int depthHeight;
  int depthBits;
  // The main window's swap-chain record (always 0).
  int mainSwapChainWindow;
  // 1 after the main swap chain was made full screen.
  int fullScreenState;
  // The sub back buffer: the screen drawn off the swap chain, shown
  // scaled (and resolved when multisampled) at present.
  int subWidth;
  int subHeight;
  d3d11::ID3D11Texture2D* subMultisampleTexture;
  d3d11::ID3D11Texture2D* subTexture;
  d3d11::ID3D11RenderTargetView* subTargetView;
  d3d11::ID3D11ShaderResourceView* subResourceView;
};

extern D3D11AdapterTable g_D3D11AdapterTable;
extern int g_D3D11AdapterIndex;
extern std::int32_t g_D3D11TextureFormatTable[kD3D11PixelFormatCount];
extern std::int32_t g_D3D11ScreenFormat;
extern D3D11DepthFormats g_D3D11DepthFormatTable;
extern std::int32_t g_D3D11MaskColorFormat;
extern std::int32_t g_D3D11MaskAlphaFormat;
extern D3D11ScreenState g_D3D11Screen;
extern d3d11::ID3D11Texture3D* g_D3D11RGBToMaxBrightnessVolume;
extern d3d11::ID3D11ShaderResourceView* g_D3D11RGBToMaxBrightnessVolumeView;

// ---- Start-up steps -------------------------------------------------------------

// Factory, adapters, device, main swap chain, capability fields, formats
// and their log lines. 0 or -1.
int Graphics_D3D11_Device_Create();
// Once per run: the adapters and their outputs into the table, logged. 0 or -1.
int Graphics_D3D11_EnumAdapters();
// Fills the format tables from what the device supports, logging each choice.
void Graphics_D3D11_ChooseFormats();
// The screen-sized 16-bit depth buffer, handed to the state cache. 0 or -1.
int Graphics_D3D11_DepthBuffer_Create();
void Graphics_D3D11_DepthBuffer_Release();
// Releases everything the start-up made, the libraries included. 0.
int Graphics_D3D11_ReleaseAllObjects();

// The name of a DXGI format ("DXGI_FORMAT_R8G8B8A8_UNORM"), "DXGI_FORMAT_UNKNOWN"
// for the formats the table never chooses.
const char16_t* Graphics_D3D11_DXGIFormatName(std::int32_t format);

}  // namespace RuZiv
