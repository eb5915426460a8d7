// d3d9.dll and the lifetime of the Direct3D 9 object and device.

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Module.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"

namespace RuZiv {
namespace {

win32::HMODULE g_D3D9Module = nullptr;

}  // namespace

win32::HMODULE GraphicsApi_D3D9Module() { return g_D3D9Module; }

// On failure the handle stays null, so a later GraphicsApi_FreeD3D9 returns at once.
int GraphicsApi_LoadD3D9() {
  g_D3D9Module = win32::LoadLibraryA("d3d9.dll");
  if (g_D3D9Module != nullptr) return 0;
  Log_Add(u"d3d9.dll の読み込みに失敗しました\n");
  return -1;
}

// The code behind the Direct3D 9 object and device lives in the module, so both must be released
// before this runs; nothing here checks that.
int GraphicsApi_FreeD3D9() {
  if (g_D3D9Module == nullptr) return 0;
  Log_Add(u"d3d9.dll の解放 1\n");
  win32::FreeLibrary(g_D3D9Module);
  g_D3D9Module = nullptr;
  return 0;
}

// One Release serves both pointers, since the 9Ex pointer is a view of the same object. Both are
// cleared, so a second call answers 0.
win32::ULONG GraphicsApi_IDirect3D9_Release() {
  if (g_D3D9Object == nullptr) return 0;
  const win32::ULONG result = g_D3D9Object->Release();
  g_D3D9Object = nullptr;
  g_D3D9ObjectEx = nullptr;
  return result;
}

// The swap chain goes before the device it belongs to. The 9Ex device pointer is cleared without a
// Release of its own.
int GraphicsApi_IDirect3DDevice9_Release() {
  if (g_D3D9SwapChain0 != nullptr) {
    g_D3D9SwapChain0->Release();
    g_D3D9SwapChain0 = nullptr;
  }
  if (g_D3D9Device != nullptr) {
    Log_Add(u"Direct3DDevice9 の解放 2\n");
    g_D3D9Device->Release();
    g_D3D9Device = nullptr;
    g_D3D9DeviceEx = nullptr;
  }
  return 0;
}

win32::ULONG GraphicsApi_IUnknown_Release(win32::IUnknown* object) { return object->Release(); }

win32::ULONG GraphicsApi_IUnknown_Release_ASync(win32::IUnknown* object, int loadingThread) {
  return GraphicsApi_CallAsync<&GraphicsApi_IUnknown_Release>(loadingThread != 0, object);
}

}  // namespace RuZiv
