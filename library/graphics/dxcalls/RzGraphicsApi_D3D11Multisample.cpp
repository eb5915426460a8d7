// The multisampling search on the Direct3D 11 device: the most samples at
// most the count asked for that both the colour format and a 16-bit depth
// buffer take, and a quality both offer.

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {
namespace {

inline constexpr dxgi::DXGI_FORMAT kDepthFormat = 55;  // DXGI_FORMAT_D16_UNORM

// Lowers *sampleCount until `format` has quality levels at it. 1 when
// levels were found (in *levels), 0 when the search ended at one sample,
// -1 when `exact` forbids lowering.
int FindLevels(dxgi::DXGI_FORMAT format, win32::UINT* sampleCount, win32::UINT* levels, int exact) {
  for (;;) {
    *levels = 0;
    const win32::HRESULT result = g_D3D11Device->CheckMultisampleQualityLevels(format, *sampleCount, levels);
    if (win32::SUCCEEDED(result) && *levels != 0) return 1;
    if (exact != 0) return -1;
    if (--*sampleCount <= 1) return 0;
  }
}

}  // namespace

int GraphicsApi_ID3D11Device_FindMultisampleQuality(dxgi::DXGI_FORMAT format, win32::UINT* sampleCount,
                                                    win32::UINT* quality, int exact) {
  // A count of 0 is taken as 1 too, so the search never runs below it.
  if (*sampleCount <= 1) {
    *quality = 0;
    return 0;
  }
  win32::UINT colourLevels = 0;
  win32::UINT depthLevels = 0;
  for (auto [checked, levels] : {std::pair{format, &colourLevels}, std::pair{kDepthFormat, &depthLevels}}) {
    const int found = FindLevels(checked, sampleCount, levels, exact);
    if (found <= 0) {
      *quality = 0;
      return found;
    }
  }
  const win32::UINT highest = std::min(colourLevels, depthLevels) - 1;
  if (*quality > highest) *quality = highest;
  return 0;
}

}  // namespace RuZiv
