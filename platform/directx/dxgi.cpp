/*
 * Makes a factory, its single adapter and swap chains that show nothing and put their presents in
 * a call log. Both creation functions share one path, which asks a new factory for the wanted
 * interface. RecordOf and SetPresentResult work on the chain behind the interface pointer, to read
 * its log and to choose its later answers.
 */
#include "platform/directx/dxgi.h"

#include "platform/directx/call_log.h"

namespace dxgi {
namespace {

inline constexpr win32::IID IID_IDXGISwapChain = {
    0x310D36A0, 0xD2E7, 0x4C0A, {0xAA, 0x04, 0x6A, 0x9D, 0x23, 0xB8, 0x88, 0x6A}};

class SwapChain final : public win32::ComObject<IDXGISwapChain, IID_IDXGISwapChain> {
 public:
  explicit SwapChain(const DXGI_SWAP_CHAIN_DESC& desc) { record_.desc = desc; }
  HRESULT Present(UINT syncInterval, UINT flags) override {
    // Logs the answer in force at this call; a later set_result leaves earlier entries as they
    // are.
    directx::AppendToCallLog(record_.presents, PresentCall{syncInterval, flags, result_});
    return result_;
  }
  const SwapChainRecord& record() const { return record_; }
  void set_result(HRESULT result) { result_ = result; }

 private:
  SwapChainRecord record_;
  HRESULT result_ = win32::S_OK;
};

class Adapter final : public win32::ComObject<IDXGIAdapter, IID_IDXGIAdapter> {};

class Factory final : public win32::ComObject<IDXGIFactory1, IID_IDXGIFactory1> {
 public:
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    // The base class is given IID_IDXGIFactory1 alone, so the older interface's id is answered
    // here.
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
    // The device only has to be non-null: the chain copies the description and keeps no reference
    // to the device.
    if (device == nullptr || desc == nullptr) return win32::E_INVALIDARG;
    *chain = new SwapChain(*desc);
    return win32::S_OK;
  }
};

HRESULT CreateFactory(const win32::IID& iid, void** factory) {
  if (factory == nullptr) return win32::E_POINTER;
  auto* made = new Factory;
  const HRESULT result = made->QueryInterface(iid, factory);
  // Drops the creation reference. After a failed query nothing else holds the factory, so it goes
  // here.
  made->Release();
  return result;
}

}  // namespace

HRESULT CreateDXGIFactory(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

HRESULT CreateDXGIFactory1(const win32::IID& iid, void** factory) { return CreateFactory(iid, factory); }

// The cast is unchecked, so the chain must be a recording one. The caller gets a copy that later
// presents do not change.
SwapChainRecord RecordOf(IDXGISwapChain* chain) {
  if (chain == nullptr) return {};
  return static_cast<SwapChain*>(chain)->record();
}

void SetPresentResult(IDXGISwapChain* chain, HRESULT result) {
  if (chain != nullptr) static_cast<SwapChain*>(chain)->set_result(result);
}

}  // namespace dxgi
