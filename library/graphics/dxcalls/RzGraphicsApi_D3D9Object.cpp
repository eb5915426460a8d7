// The Direct3D 9 object's methods as the layer calls them, and the
// multisampling search on adapter 0.

#include <algorithm>

#include "library/core/window/RzWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"

namespace RuZiv {

win32::HRESULT GraphicsApi_IDirect3D9_GetAdapterIdentifier(win32::UINT adapter, win32::DWORD flags,
                                                           d3d9::D3DADAPTER_IDENTIFIER9* identifier) {
  return g_D3D9Object->GetAdapterIdentifier(adapter, flags, identifier);
}

win32::HRESULT GraphicsApi_IDirect3D9_CheckDeviceFormat(win32::UINT adapter, int deviceType,
                                                        int adapterFormat, win32::DWORD usage,
                                                        int resourceType, int checkFormat) {
  return g_D3D9Object->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage, resourceType,
                                         checkFormat);
}

win32::HRESULT GraphicsApi_IDirect3D9_CheckDepthStencilMatch(win32::UINT adapter, int deviceType,
                                                             int adapterFormat, int renderTargetFormat,
                                                             int depthStencilFormat) {
  return g_D3D9Object->CheckDepthStencilMatch(adapter, deviceType, adapterFormat, renderTargetFormat,
                                              depthStencilFormat);
}

win32::HRESULT GraphicsApi_IDirect3D9_GetDeviceCaps(win32::UINT adapter, int deviceType,
                                                    d3d9::D3DCAPS9* caps) {
  return g_D3D9Object->GetDeviceCaps(adapter, deviceType, caps);
}

win32::HMONITOR GraphicsApi_IDirect3D9_GetAdapterMonitor(win32::UINT adapter) {
  return g_D3D9Object->GetAdapterMonitor(adapter);
}

namespace {

// Lowers *type until `format` takes it. 1 when it did (its levels in
// *levels), 0 when the search ended at no multisampling, -1 when `exact`
// forbids lowering.
int FindLevels(int format, int* type, win32::DWORD* levels, int exact) {
  // Support for a sample type can differ between windowed and full-screen use, so the current
  // window mode is part of the question.
  const win32::BOOL windowed = Window_IsWindowed() != 0 ? 1 : 0;
  for (;;) {
    *levels = 0;
    if (win32::SUCCEEDED(g_D3D9Object->CheckDeviceMultiSampleType(0, d3d9::D3DDEVTYPE_HAL, format, windowed,
                                                                  *type, levels)))
      return 1;
    // With `exact` set, the first refusal ends the search and *type keeps the value asked for.
    if (exact != 0) return -1;
    // The caller's own variable is lowered: a request for 4 refused at 4 and 3 but accepted at 2
    // leaves 2. If 1 is refused too, *type becomes 0 and the search ends.
    if (--*type <= 0) return 0;
  }
}

}  // namespace

// Finds a sample type that both the colour format and a D16 depth buffer accept, then limits
// *quality to what both offer. Answers 0 with *type above 0 when one was found, 0 with *type at 0
// or below when there is no multisampling, and -1 when `exact` ruled out a refused type.
int GraphicsApi_IDirect3D9_FindMultisampleQuality(int format, int* type, win32::DWORD* quality, int exact) {
  win32::DWORD colourLevels = 0;
  win32::DWORD depthLevels = 0;
  int found = FindLevels(format, type, &colourLevels, exact);
  // No multisampling asked for, or none left after the colour check.
  if (found > 0 && *type <= 0) found = 0;
  // The depth search starts from the type the colour search settled on, so it can lower *type
  // further but never raise it.
  if (found > 0) found = FindLevels(d3d9::D3DFMT_D16, type, &depthLevels, exact);
  if (found <= 0) {
    *quality = 0;
    // Passes on 0 for no multisampling or -1 for a refused exact request.
    return found;
  }
  // The levels are counts while quality is an index from 0, hence the - 1. With 4 colour levels
  // and 2 depth levels the highest is 1, so a requested quality of 3 becomes 1 and a 0 stays 0.
  const win32::DWORD highest = std::min(colourLevels, depthLevels) - 1;
  if (*quality > highest) *quality = highest;
  return 0;
}

// Goes through the main thread when `loadingThread` is exactly 1; other values run the search on
// the calling thread. Either way *type and *quality are written before this returns.
int GraphicsApi_IDirect3D9_FindMultisampleQuality_ASync(int format, int* type, win32::DWORD* quality,
                                                        int exact, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IDirect3D9_FindMultisampleQuality>(loadingThread == 1, format,
                                                                               type, quality, exact);
}

}  // namespace RuZiv
