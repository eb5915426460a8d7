// The adapters and their outputs, enumerated once per run and kept for the
// whole run (every later device release leaves the table alone).

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGIObjectCalls.h"

namespace RuZiv {

D3D11AdapterTable g_D3D11AdapterTable = {};
int g_D3D11AdapterIndex = 0;

namespace {

void StoreOutputs(dxgi::IDXGIAdapter* adapter, D3D11AdapterInfo& info) {
  info.outputCount = 0;
  for (int number = 0; number < kD3D11MaxOutputs; ++number) {
    dxgi::IDXGIOutput* output = nullptr;
    if (win32::FAILED(GraphicsApi_IDXGIAdapter_EnumOutputs(adapter, static_cast<win32::UINT>(number), &output)) ||
        output == nullptr)
      break;
    GraphicsApi_IDXGIOutput_GetDesc(output, &info.outputs[number]);
    Log_Printf(u"\t\tOutput Device No.%d Name:%s", number, info.outputs[number].DeviceName);
    GraphicsApi_IDXGIOutput_Release(output);
    ++info.outputCount;
  }
}

}  // namespace

int Graphics_D3D11_EnumAdapters() {
  D3D11AdapterTable& table = g_D3D11AdapterTable;
  if (table.enumerated != 0) return 0;
  // Asked before the device exists: a factory of its own for the time of
  // the enumeration.
  const bool ownFactory = GraphicsApi_IDXGIFactory_IsValid() == 0;
  if (ownFactory && (GraphicsApi_LoadDXGI() != 0 || GraphicsApi_CreateDXGIFactory() != 0)) {
    GraphicsApi_FreeDXGI();
    return -1;
  }
  Log_Add(u"IDXGIAdapter を列挙\n");
  table.count = 0;
  for (int number = 0; number < kD3D11MaxAdapters; ++number) {
    dxgi::IDXGIAdapter* adapter = nullptr;
    if (win32::FAILED(GraphicsApi_IDXGIFactory_EnumAdapters(static_cast<win32::UINT>(number), &adapter)) ||
        adapter == nullptr)
      break;
    D3D11AdapterInfo& info = table.adapters[number];
    GraphicsApi_IDXGIAdapter_GetDesc(adapter, &info.desc);
    Log_Printf(u"\tAdapter No.%d Desc:%s", number, info.desc.Description);
    StoreOutputs(adapter, info);
    GraphicsApi_IDXGIAdapter_Release(adapter);
    ++table.count;
  }
  table.enumerated = 1;
  if (ownFactory) {
    GraphicsApi_IDXGIFactory_Release();
    GraphicsApi_FreeDXGI();
  }
  return 0;
}

}  // namespace RuZiv
