// Device creation: factory, adapters, device and the main window's swap
// chain, then what the front end learns of the device (its capability
// fields, the adapter's name) and the format tables.

#include <algorithm>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"

namespace RuZiv {

namespace {

// The Direct3D 11 limits: eight render targets at once, and 16384 texels along a side of a 2D
// texture.
constexpr int kMaxRenderTargets = 8;
constexpr int kMaxTextureSide = 16384;

// The values are fixed, not asked of the device, which fits the feature levels 11_0 and 11_1 named
// in the log below.
void WriteCapabilityFields() {
  GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  caps.separateAlphaBlend = 1;
  caps.squareTexturesOnly = 0;
  caps.maxVertexIndex = 0xFFFF;
  caps.vertexColourBgra = 1;
  caps.maxTextureWidth = kMaxTextureSide;
  caps.maxTextureHeight = kMaxTextureSide;
  caps.maxTextureSide = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
  caps.powerOfTwoRequired = 0;
  caps.maxPrimitiveCount = 0x7FFFFFFF;
  GraphicsState& g = g_GraphicsState;
  g.blendOperationsSupported = 1;
  g.capsFlag = 1;
  // Held to the smaller of the two so that the count stays within kD3D11TargetSlots.
  g.drawTargetCount = std::min(kMaxRenderTargets, kD3D11TargetSlots);
  g.textureCaps = GraphTextureCaps{kMaxTextureSide, 1, 1, 0, 0};
  g_D3D11DrawSettingChanged = 1;
}

void CopyFullScreenDisplayRect() {
  const DisplayRecord* display = Graphics_Display_GetSelected();
  g_GraphicsDeviceCaps.fullScreenDisplayRect = display->monitorRect;
}

void CopyAdapterName(const char16_t* description) {
  char16_t* name = g_GraphicsDeviceCaps.adapterName;
  // Counted in characters and taken from the array itself, since the size of name would be that of
  // a pointer.
  const int capacity = static_cast<int>(sizeof g_GraphicsDeviceCaps.adapterName / sizeof name[0]);
  int length = 0;
  // Stops one short of the capacity to leave room for the terminator: an array of 128 takes at
  // most 127 characters, and a longer name is cut.
  while (length < capacity - 1 && description[length] != 0) {
    name[length] = description[length];
    ++length;
  }
  name[length] = 0;
}

}  // namespace

int Graphics_D3D11_Device_Create() {
  GraphicsApi_D3D11_ReleaseDevice();
  // The factory comes before the enumeration, which would otherwise load DXGI and make a temporary
  // factory of its own.
  if (GraphicsApi_CreateDXGIFactory() != 0) return -1;
  if (Graphics_D3D11_EnumAdapters() != 0) return -1;
  if (GraphicsApi_D3D11_CreateDevice() != 0) return -1;
  g_GraphicsHardware.d3d11DeviceValid = 1;
  if (Graphics_D3D11_SwapChainWindow_Add(Window_GetPresentWindow(), 1) < 0) return -1;
  g_D3D11Screen.mainSwapChainWindow = 0;
  if (Window_IsWindowed() == 0) CopyFullScreenDisplayRect();
  WriteCapabilityFields();

  // The index is checked against the count, so a table without that adapter gives an empty name:
  // with count 0 and index 0 the test fails, with count 1 it passes.
  const char16_t* description = g_D3D11AdapterTable.count > g_D3D11AdapterIndex
                                    ? g_D3D11AdapterTable.adapters[g_D3D11AdapterIndex].desc.Description
                                    : u"";
  Log_Printf(u"Graphics Device:%s", description);
  CopyAdapterName(description);

  // Has to follow the device's creation, because candidates are tested by asking the device for
  // format support.
  Graphics_D3D11_ChooseFormats();

  // Any level other than 11_1 is logged as 11_0.
  Log_Printf(u"使用する機能レベル:%s", g_D3D11FeatureLevel == d3d11::D3D_FEATURE_LEVEL_11_1
                                           ? u"D3D_FEATURE_LEVEL_11_1"
                                           : u"D3D_FEATURE_LEVEL_11_0");
  Log_Printf(u"同時にレンダリングできるバッファの数:%d", g_GraphicsState.drawTargetCount);
  Log_Printf(u"最大テクスチャサイズ　幅:%d 高さ:%d", g_GraphicsDeviceCaps.maxTextureWidth,
             g_GraphicsDeviceCaps.maxTextureHeight);
  // The result is not needed: the call has the colour descriptors built now instead of at their
  // first real use.
  Graphics_D3D11_GetColorDataFromDXGIFormat(dxgi::DXGI_FORMAT_R8G8B8A8_UNORM);
  return 0;
}

}  // namespace RuZiv
