#pragma once
// The steps every Direct3D 9 state setter shares, for the state cache's own
// files.

#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"

namespace RuZiv {

bool D3D9StateCache_HasDevice();
// True when the value can be skipped: the cache holds it and the whole
// state is not being forced onto the device.
bool D3D9StateCache_Unchanged(bool equalsCache);
// Draws what was batched under the old state (the 2D batch and a held-back
// model draw) before it changes; nothing while the state is forced.
void D3D9StateCache_FlushPending();
// Magnification, minification and mip filter of filter mode 0 (point), 1
// (linear) or 2 (anisotropic); false, filters untouched, for another mode.
bool D3D9StateCache_FiltersOf(int mode, d3d9::DWORD filters[3]);
// 0 for a device call that succeeded, else -1.
int D3D9StateCache_Result(win32::HRESULT result);

}  // namespace RuZiv
