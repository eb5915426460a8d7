/*
 * Hands out a factory whose one adapter carries the OpenGL renderer's name as its description. The
 * classes here check arguments and leave the making of outputs and swap chains to the detail
 * functions. The name is fetched on the first GetDesc and shared by all adapters from then on.
 */
#include "platform/directx/dxgi/dxgi.h"

#include <mutex>
#include <string>

#include "platform/directx/dxgi/dxgi_objects.h"
#include "platform/opengl/context.h"

namespace dxgi {
namespace {

// The renderer's name, from a context made for the asking and let go again
// (the adapter is described before any device exists); asked once.
std::string RendererName() {
  static std::once_flag asked;
  static std::string name;
  // A failed attempt counts as asked too: the text saying there is no renderer then stays for the
  // life of the process.
  std::call_once(asked, [] {
    std::string whyNot;
    const std::shared_ptr<opengl::Context> context = opengl::CreateDeviceContext(&whyNot);
    name = context != nullptr ? context->Renderer() : "";
    // A context that reports an empty name ends up here as well, just like a context that could
    // not be made.
    if (name.empty()) name = "no OpenGL renderer (" + whyNot + ")";
  });
  return name;
}

class Adapter final : public win32::ComObject<IDXGIAdapter, IID_IDXGIAdapter> {
 public:
  HRESULT EnumOutputs(UINT index, IDXGIOutput** output) override {
    if (output == nullptr) return win32::E_INVALIDARG;
    *output = detail::NewOutput(index);
    // A null from NewOutput means there is no output at that index, which ends a caller's
    // enumeration.
    return *output != nullptr ? win32::S_OK : DXGI_ERROR_NOT_FOUND;
  }
  HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override {
    if (desc == nullptr) return win32::E_INVALIDARG;
    *desc = DXGI_ADAPTER_DESC{};
    // The loop stops one short of the array's size and the description was zeroed above, so a name
    // that is cut still ends in a zero. Bytes are mapped singly: a two-byte UTF-8 letter becomes
    // two question marks.
    const std::string name = RendererName();
    // GL_RENDERER is ASCII in every driver seen; anything else becomes '?'.
    for (std::size_t i = 0; i < name.size() && i + 1 < std::size(desc->Description); ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      desc->Description[i] = byte < 0x80 ? byte : u'?';
    }
    return win32::S_OK;
  }
};

class Factory final : public win32::ComObject<IDXGIFactory1, IID_IDXGIFactory1> {
 public:
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    // The base class knows the IDXGIFactory1 id alone; the older one is answered here and takes
    // its own reference.
    if (object != nullptr && iid == IID_IDXGIFactory) {
      *object = static_cast<IDXGIFactory*>(this);
      AddRef();
      return win32::S_OK;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT EnumAdapters(UINT index, IDXGIAdapter** adapter) override {
    if (adapter == nullptr) return win32::E_INVALIDARG;
    *adapter = nullptr;
    if (index != 0) return DXGI_ERROR_NOT_FOUND;
    *adapter = new Adapter;
    return win32::S_OK;
  }
  HRESULT CreateSwapChain(win32::IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** chain) override {
    if (chain == nullptr) return win32::E_INVALIDARG;
    *chain = nullptr;
    if (device == nullptr || desc == nullptr) return win32::E_INVALIDARG;
    return detail::NewSwapChain(device, *desc, chain);
  }
  // Accepts any window and flags and does nothing with them.
  HRESULT MakeWindowAssociation(win32::HWND, UINT) override { return win32::S_OK; }
};

HRESULT CreateFactory(const win32::IID& iid, void** factory) {
  if (factory == nullptr) return win32::E_POINTER;
  auto* made = new Factory;
  const HRESULT result = made->QueryInterface(iid, factory);
  // Leaves the caller's reference from QueryInterface as the only one, or frees the factory if the
  // interface was refused.
  made->Release();
  return result;
}

}  // namespace

HRESULT CreateDXGIFactory(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

HRESULT CreateDXGIFactory1(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

}  // namespace dxgi
