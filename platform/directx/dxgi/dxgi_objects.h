#pragma once
// The DXGI objects behind the factory's interface. Internal to
// platform/directx.

#include "platform/directx/dxgi/dxgi.h"

namespace dxgi::detail {

// The number of outputs (SDL's displays; one without a video device) and a
// new output for display `index` (null past the last).
UINT OutputCount();
IDXGIOutput* NewOutput(UINT index);
// The output of the display a window is on.
IDXGIOutput* NewOutputOfWindow(win32::HWND window);

HRESULT NewSwapChain(win32::IUnknown* device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** chain);

}  // namespace dxgi::detail
