/*
 * Brings Direct3D 11 up and takes it down again through entry points looked up at run time. The
 * order matters: the factory needs dxgi.dll loaded, and the device needs both d3d11.dll and a
 * valid factory, from which it takes its adapter. Every stage leaves its result in a global, where
 * null means "not there", and the later stages and the release functions test for that. The
 * objects' code lives in the DLLs, so the device has to be released before the modules are freed.
 */
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"

#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_NoDevice.h"
#include "platform/directx/availability.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

// Written by D3D11CreateDevice with the level it settled on, so it says nothing until a device has
// been made.
d3d11::D3D_FEATURE_LEVEL g_D3D11FeatureLevel = 0;
dxgi::IDXGISwapChain* g_D3D11SwapChain = nullptr;

namespace {

using CreateFactoryFn = win32::HRESULT (*)(const win32::IID&, void**);
using CreateFactory2Fn = win32::HRESULT (*)(win32::UINT, const win32::IID&, void**);

// Null while the DLL is not loaded; the factory and device functions refuse to run on that, and
// FreeModule does nothing.
win32::HMODULE g_D3D11Module = nullptr;
win32::HMODULE g_DXGIModule = nullptr;
dxgi::IDXGIAdapter* g_DXGIAdapter = nullptr;
// The device's IDXGIDevice1 when it offers one.
dxgi::IDXGIDevice1* g_DXGIDevice1 = nullptr;

// Takes the pointer by reference so that the global itself becomes null, which makes a second call
// on the same object do nothing.
template <typename Interface>
void ReleaseAndClear(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The caller's text ends without a line break, so the result written after the load completes the
// same log line. A failed load leaves the module null.
int LoadModule(const char16_t* logText, const char* fileName, win32::HMODULE& module) {
  Log_Add(logText);
  module = win32::LoadLibraryA(fileName);
  if (module == nullptr) {
    Log_Add(u"失敗\n");
    return -1;
  }
  Log_Add(u"成功\n");
  return 0;
}

void FreeModule(const char16_t* logText, win32::HMODULE& module) {
  if (module == nullptr) return;
  Log_Add(logText);
  win32::FreeLibrary(module);
  module = nullptr;
}

// One way of making the factory: look the function up, call it. The made
// factory becomes the one in use, and is returned for its view; null when
// a factory existed already or this way failed.
template <typename Call>
void* TryFactory(const char16_t* lookupText, const char* functionName, const char16_t* createText,
                 Call call) {
  // This test turns the calls in GraphicsApi_CreateDXGIFactory into a chain of fallbacks: once one
  // way has worked, the later ones return null without logging anything.
  if (g_DXGIFactory != nullptr) return nullptr;
  Log_Add(lookupText);
  win32::FARPROC function = win32::GetProcAddress(g_DXGIModule, functionName);
  if (function == nullptr) {
    Log_Add(u"失敗\n");
    return nullptr;
  }
  Log_Add(u"成功\n");
  Log_Add(createText);
  void* factory = nullptr;
  if (win32::FAILED(call(function, &factory))) {
    Log_Add(u"失敗\n");
    return nullptr;
  }
  Log_Add(u"成功\n");
  // No reference is added here, so g_DXGIFactory and the typed pointer made from the returned
  // value share a single one and must not both be released.
  g_DXGIFactory = static_cast<dxgi::IDXGIFactory*>(factory);
  return factory;
}

// Completes the log line that the failed step left open, then drops whatever was made so far. The
// factory and the loaded modules stay.
int FailDevice() {
  Log_Add(u"失敗\n");
  ReleaseAndClear(g_D3D11DeviceContext);
  ReleaseAndClear(g_D3D11Device);
  ReleaseAndClear(g_DXGIAdapter);
  ReleaseAndClear(g_DXGIDevice1);
  return -1;
}

}  // namespace

int GraphicsApi_LoadD3D11() { return LoadModule(u"d3d11.dll の読み込み.... ", "d3d11.dll", g_D3D11Module); }

int GraphicsApi_FreeD3D11() {
  FreeModule(u"d3d11.dll の解放 1\n", g_D3D11Module);
  return 0;
}

// Does not go through LoadModule because a failure must also free d3d11.dll, and does so before
// the result is logged. After that g_D3D11Module is null, so GraphicsApi_D3D11_CreateDevice
// returns -1 at once.
int GraphicsApi_LoadDXGI() {
  Log_Add(u"dxgi.dll の読み込み.... ");
  g_DXGIModule = win32::LoadLibraryA("dxgi.dll");
  if (g_DXGIModule == nullptr) {
    if (g_D3D11Module != nullptr) win32::FreeLibrary(g_D3D11Module);
    g_D3D11Module = nullptr;
    Log_Add(u"失敗\n");
    return -1;
  }
  Log_Add(u"成功\n");
  return 0;
}

int GraphicsApi_FreeDXGI() {
  FreeModule(u"dxgi.dll の解放 1\n", g_DXGIModule);
  return 0;
}

int GraphicsApi_CreateDXGIFactory() {
  GraphicsApi_IDXGIFactory_Release();
  if (g_DXGIModule == nullptr) return -1;
  // Only the view of the way that worked is set: when CreateDXGIFactory2 succeeds, the next
  // TryFactory returns null and g_DXGIFactory1 becomes null, although the factory in use would
  // offer that interface too.
  g_DXGIFactory2 = static_cast<dxgi::IDXGIFactory2*>(
      TryFactory(u"API CreateDXGIFactory2 のアドレスを取得します.... ", "CreateDXGIFactory2",
                 u"IDXGIFactory2 を作成します.... ", [](win32::FARPROC function, void** factory) {
                   return reinterpret_cast<CreateFactory2Fn>(function)(0, dxgi::IID_IDXGIFactory2, factory);
                 }));
  g_DXGIFactory1 = static_cast<dxgi::IDXGIFactory1*>(
      TryFactory(u"API CreateDXGIFactory1 のアドレスを取得します.... ", "CreateDXGIFactory1",
                 u"IDXGIFactory1 を作成します.... ", [](win32::FARPROC function, void** factory) {
                   return reinterpret_cast<CreateFactoryFn>(function)(dxgi::IID_IDXGIFactory1, factory);
                 }));
  TryFactory(u"API CreateDXGIFactory のアドレスを取得します.... ", "CreateDXGIFactory",
             u"IDXGIFactory を作成します.... ", [](win32::FARPROC function, void** factory) {
               return reinterpret_cast<CreateFactoryFn>(function)(dxgi::IID_IDXGIFactory, factory);
             });
  return g_DXGIFactory != nullptr ? 0 : -1;
}

int GraphicsApi_D3D11_CreateDevice() {
  if (g_D3D11Module == nullptr) return -1;
  if (Window_IsWindowed() != 0) Window_SetDesktopComposition(1);
  Log_Add(u"API D3D11CreateDevice のアドレスを取得します.... ");
  // The pointer type is taken from the declared function, so the signature cannot drift from the
  // header; only the address comes from the DLL.
  auto create = reinterpret_cast<decltype(&d3d11::D3D11CreateDevice)>(
      win32::GetProcAddress(g_D3D11Module, "D3D11CreateDevice"));
  if (create == nullptr) {
    Log_Add(u"失敗\n");
    return -1;
  }
  Log_Add(u"成功\n");
  Log_Add(u"IDXGIAdapter を取得します.... ");
  if (GraphicsApi_IDXGIFactory_IsValid() == 0 ||
      win32::FAILED(GraphicsApi_IDXGIFactory_EnumAdapters(0, &g_DXGIAdapter)))
    return FailDevice();
  Log_Add(u"成功\n");
  Log_Add(u"Direct3D 11 FeatureLevel 11_0 以上を対象とします\n");
  // Direct3D tries the levels in the order given, so the higher one has to come first.
  const d3d11::D3D_FEATURE_LEVEL levels[] = {d3d11::D3D_FEATURE_LEVEL_11_1, d3d11::D3D_FEATURE_LEVEL_11_0};
  Log_Add(u"ID3D11Device オブジェクトを取得します.... ");
  // A given adapter requires the driver type UNKNOWN; a hardware type together with an adapter is
  // rejected. The SINGLETHREADED flag turns off the runtime's own locking, so device calls must
  // not overlap between threads. Any result but 0 counts as a failure.
  if (create(g_DXGIAdapter, d3d11::D3D_DRIVER_TYPE_UNKNOWN, nullptr,
             d3d11::D3D11_CREATE_DEVICE_SINGLETHREADED, levels, 2, d3d11::D3D11_SDK_VERSION, &g_D3D11Device,
             &g_D3D11FeatureLevel, &g_D3D11DeviceContext) != 0) {
    // Runs before the reason is looked up, so the failure mark ends the open log line first and
    // the reason gets a line of its own.
    FailDevice();
    // The platform knows why it made no device (the software path chosen,
    // no GPU, no OpenGL context on this machine); the log says it, since
    // the program goes on drawing in software without a word otherwise.
    if (GraphicsApi_LogNoGpu(u"Direct3D 11", directx::Interface::Direct3D11) != 0) return -1;
    const directx::Interface direct3d11 = directx::Interface::Direct3D11;
    const std::string why = directx::IsAvailable(direct3d11)
                                ? "no OpenGL context: " + GraphicsApi_DeviceFailure(direct3d11)
                                : directx::WhyUnavailable(direct3d11);
    Log_Printf(u"Direct3D 11 が使えない理由：%S", why.c_str());
    return -1;
  }
  Log_Add(u"成功\n");
  Log_Add(u"IDXGIDevice1 を取得します.... ");
  void* dxgiDevice = nullptr;
  // A device without this interface is still usable: the function returns 0, g_DXGIDevice1 stays
  // null and the frame latency is left at its default.
  if (win32::FAILED(g_D3D11Device->QueryInterface(dxgi::IID_IDXGIDevice1, &dxgiDevice))) {
    Log_Add(u"失敗\n");
    return 0;
  }
  // QueryInterface added a reference of its own, so this pointer is released separately from the
  // device.
  g_DXGIDevice1 = static_cast<dxgi::IDXGIDevice1*>(dxgiDevice);
  Log_Add(u"成功\n");
  // One frame queued at most, so a present waits for the frame before.
  g_DXGIDevice1->SetMaximumFrameLatency(1);
  Log_Add(u"IDXGIDevice1->SetMaximunFrameLatency( 1 ); を実行しました\n");
  return 0;
}

int GraphicsApi_D3D11_ReleaseDevice() {
  // ClearState unbinds everything the context still holds on to, and Flush lets the runtime carry
  // out destructions it has put off; both need the context, so they come before the releases.
  if (g_D3D11DeviceContext != nullptr) {
    g_D3D11DeviceContext->ClearState();
    g_D3D11DeviceContext->Flush();
  }
  ReleaseAndClear(g_D3D11SwapChain);
  ReleaseAndClear(g_D3D11DeviceContext);
  ReleaseAndClear(g_DXGIDevice1);
  ReleaseAndClear(g_D3D11Device);
  ReleaseAndClear(g_DXGIAdapter);
  // Comes last because the adapter and the swap chain stem from the factory. The DLLs stay loaded
  // until their own free functions are called.
  GraphicsApi_IDXGIFactory_Release();
  return 0;
}

}  // namespace RuZiv
