#include "platform/directx/dxgi.h"

namespace dxgi {
namespace {

class Adapter final : public win32::ComObject<IDXGIAdapter, IID_IDXGIAdapter> {};

class Factory final : public win32::ComObject<IDXGIFactory1, IID_IDXGIFactory1> {
 public:
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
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
};

HRESULT CreateFactory(const win32::IID& iid, void** factory) {
  if (factory == nullptr) return win32::E_POINTER;
  auto* made = new Factory;
  const HRESULT result = made->QueryInterface(iid, factory);
  made->Release();
  return result;
}

}  // namespace

HRESULT CreateDXGIFactory(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

HRESULT CreateDXGIFactory1(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

}  // namespace dxgi
