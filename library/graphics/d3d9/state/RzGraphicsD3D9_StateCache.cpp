// The Direct3D 9 state cache's record and the steps its setters share.

#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

// Holds the one shared record of the device state and the small steps its setters are built from.
// A setter checks for a device, leaves early if the cache already holds the value, draws what is
// pending if the change would affect it, and then calls the device and updates the record. The
// force flag turns off both the early exit and the flush.
D3D9StateCache g_D3D9StateCache = {};
int g_D3D9StateForceSet = 0;
int g_D3D9DrawSettingChanged = 0;

// Closes the gap between the two sampler ranges: sampler 3 stays slot 3, and 258 becomes 16 + 1 =
// 17.
int Graphics_D3D9_SamplerSlot(d3d9::DWORD sampler) {
  return sampler >= d3d9::D3DVERTEXTEXTURESAMPLER0
             ? kD3D9PixelSamplers + static_cast<int>(sampler - d3d9::D3DVERTEXTEXTURESAMPLER0)
             : static_cast<int>(sampler);
}

bool D3D9StateCache_HasDevice() { return GraphicsApi_IDirect3DDevice9_IsValid() != 0; }

bool D3D9StateCache_Unchanged(bool equalsCache) { return equalsCache && g_D3D9StateForceSet == 0; }

// Has to run before the device call, because batched drawing was meant for the old state.
void D3D9StateCache_FlushPending() {
  if (g_D3D9StateForceSet != 0) return;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
}

bool D3D9StateCache_FiltersOf(int mode, d3d9::DWORD filters[3]) {
  switch (mode) {
    case 0:
      filters[0] = filters[1] = filters[2] = d3d9::D3DTEXF_POINT;
      return true;
    case 1:
      filters[0] = filters[1] = filters[2] = d3d9::D3DTEXF_LINEAR;
      return true;
    case 2:
      // Direct3D 9 has no anisotropic mip filter, so the mip filter stays linear.
      filters[0] = filters[1] = d3d9::D3DTEXF_ANISOTROPIC;
      filters[2] = d3d9::D3DTEXF_LINEAR;
      return true;
    default:
      // The array is left untouched here; SendFilters relies on that to keep its cached filters.
      return false;
  }
}

int D3D9StateCache_Result(win32::HRESULT result) { return win32::SUCCEEDED(result) ? 0 : -1; }

}  // namespace RuZiv
