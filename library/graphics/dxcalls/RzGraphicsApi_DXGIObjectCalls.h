#pragma once
// The DXGI calls on objects the swap-chain code holds: descriptions,
// interface queries and releases. Results come back unchanged.

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

win32::ULONG GraphicsApi_IDXGIAdapter_Release(dxgi::IDXGIAdapter* adapter);
win32::ULONG GraphicsApi_IDXGIOutput_Release(dxgi::IDXGIOutput* output);
win32::ULONG GraphicsApi_IDXGIOutput1_Release(dxgi::IDXGIOutput1* output);
// The output's IDXGIOutput1 view.
win32::HRESULT GraphicsApi_IDXGIOutput_QueryIDXGIOutput1(dxgi::IDXGIOutput* output, dxgi::IDXGIOutput1** output1);
win32::HRESULT GraphicsApi_IDXGISwapChain_GetDesc(dxgi::IDXGISwapChain* chain, dxgi::DXGI_SWAP_CHAIN_DESC* desc);
win32::ULONG GraphicsApi_IDXGISwapChain_Release(dxgi::IDXGISwapChain* chain);

}  // namespace RuZiv
