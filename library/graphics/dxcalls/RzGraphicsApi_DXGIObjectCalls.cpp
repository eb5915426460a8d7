/*
 * Forwards releases, a description query and an interface query to the DXGI object passed in. It
 * keeps no state and tests no pointer for null, so callers must pass live objects and drop their
 * pointers after the last release.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_DXGIObjectCalls.h"

namespace RuZiv {

win32::ULONG GraphicsApi_IDXGIAdapter_Release(dxgi::IDXGIAdapter* adapter) { return adapter->Release(); }

win32::ULONG GraphicsApi_IDXGIOutput_Release(dxgi::IDXGIOutput* output) { return output->Release(); }

win32::ULONG GraphicsApi_IDXGIOutput1_Release(dxgi::IDXGIOutput1* output) { return output->Release(); }

win32::HRESULT GraphicsApi_IDXGIOutput_QueryIDXGIOutput1(dxgi::IDXGIOutput* output, dxgi::IDXGIOutput1** output1) {
  // Starts as null so that *output1 is null when the query fails. On success the view holds its
  // own reference, released through GraphicsApi_IDXGIOutput1_Release apart from the output's.
  void* view = nullptr;
  const win32::HRESULT result = output->QueryInterface(dxgi::IID_IDXGIOutput1, &view);
  *output1 = static_cast<dxgi::IDXGIOutput1*>(view);
  return result;
}

win32::HRESULT GraphicsApi_IDXGISwapChain_GetDesc(dxgi::IDXGISwapChain* chain, dxgi::DXGI_SWAP_CHAIN_DESC* desc) {
  return chain->GetDesc(desc);
}

win32::ULONG GraphicsApi_IDXGISwapChain_Release(dxgi::IDXGISwapChain* chain) { return chain->Release(); }

}  // namespace RuZiv
