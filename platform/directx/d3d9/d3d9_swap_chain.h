#pragma once
// Swap chain 0 of a Direct3D 9 device: its present is the device's. The
// device detaches it when it goes; a present after that fails. Internal to
// platform/directx.

#include "platform/directx/d3d9/d3d9.h"

namespace d3d9 {

inline constexpr win32::IID IID_IDirect3DSwapChain9 = {
    0x794950F2, 0xADFC, 0x458A, {0x90, 0x5E, 0x10, 0xA1, 0x0B, 0x0B, 0x50, 0x3B}};

class DeviceSwapChain final : public win32::ComObject<IDirect3DSwapChain9, IID_IDirect3DSwapChain9> {
 public:
  explicit DeviceSwapChain(IDirect3DDevice9* device) : device_(device) {}
  HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                  const void* dirtyRegion, DWORD flags) override {
    (void)flags;
    if (device_ == nullptr) return D3DERR_INVALIDCALL;
    return device_->Present(source, destination, window, dirtyRegion);
  }
  void Detach() { device_ = nullptr; }

 private:
  IDirect3DDevice9* device_;
};

}  // namespace d3d9
