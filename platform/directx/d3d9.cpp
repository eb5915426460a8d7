/*
 * Answers the Direct3D 9 interfaces with objects that record calls instead of drawing.
 * Direct3DCreate9 returns a Direct3D when the SDK version matches and the interface is available;
 * its CreateDevice makes a Device that writes what it is told into one DeviceRecord. RecordOf
 * hands out a copy of that record, and SetDeviceLost changes what TestCooperativeLevel answers.
 * The extended entry point always reports the interface as not available. Arguments are checked
 * before anything is recorded, so a refused call leaves the record as it was.
 */
#include "platform/directx/d3d9.h"

#include "platform/directx/availability.h"
#include "platform/directx/com_ref.h"
#include "platform/win32/windows/gdi.h"

namespace d3d9 {
namespace {

inline constexpr win32::IID IID_IDirect3D9 = {
    0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};
inline constexpr win32::IID IID_IDirect3DDevice9 = {
    0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};
inline constexpr win32::IID IID_IDirect3DSurface9 = {
    0x0CFBAF3A, 0x9FF6, 0x429A, {0x99, 0xB3, 0xA2, 0x79, 0x6A, 0xF8, 0xB8, 0x9B}};

// Adds nothing to the interface; the device needs it for its address and its reference count.
class Surface final : public win32::ComObject<IDirect3DSurface9, IID_IDirect3DSurface9> {};

class Device final : public win32::ComObject<IDirect3DDevice9, IID_IDirect3DDevice9> {
 public:
  Device(const D3DPRESENT_PARAMETERS& parameters, DWORD behaviourFlags) {
    record_.parameters = parameters;
    record_.behaviourFlags = behaviourFlags;
    // A new object starts with one reference and Reset takes another, so Release gives back the
    // first and leaves backBuffer_ as the owner.
    auto* backBuffer = new Surface;
    backBuffer_.Reset(backBuffer);
    backBuffer->Release();
    record_.backBuffer = backBuffer;
    SetRenderTarget(0, backBuffer);
  }

  HRESULT TestCooperativeLevel() override { return lost_ ? D3DERR_DEVICELOST : win32::S_OK; }
  HRESULT GetBackBuffer(UINT swapChain, UINT index, int, IDirect3DSurface9** surface) override {
    if (surface == nullptr || swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
    *surface = backBuffer_.get();
    (*surface)->AddRef();
    return win32::S_OK;
  }
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override {
    if (index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
    // renderTarget0_ holds the reference that keeps the surface alive; the record's copy is a
    // plain address to compare with.
    renderTarget0_.Reset(surface);
    record_.renderTarget0 = surface;
    return win32::S_OK;
  }
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    record_.viewport = *viewport;
    ++record_.viewportSets;
    return win32::S_OK;
  }
  HRESULT SetMaterial(const D3DMATERIAL9* material) override {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    record_.material = *material;
    ++record_.materialSets;
    return win32::S_OK;
  }
  HRESULT GetMaterial(D3DMATERIAL9* material) override {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    *material = record_.material;
    return win32::S_OK;
  }
  HRESULT SetRenderState(DWORD state, DWORD value) override {
    record_.renderStates[state] = value;
    // The first number tells the kinds of call apart in the shared log: 0 for a render state,
    // sampler + 1 for a sampler, so sampler 0 is logged as 1.
    record_.stateCalls.push_back({0, state, value});
    return win32::S_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value) override {
    const bool pixelSampler = sampler < 16;
    // Samplers 0 to 15 and the four from D3DVERTEXTEXTURESAMPLER0 on are accepted; 16 is refused
    // and leaves no trace.
    const bool vertexSampler = sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4;
    if (!pixelSampler && !vertexSampler) return D3DERR_INVALIDCALL;
    record_.samplerStates[{sampler, type}] = value;
    record_.stateCalls.push_back({sampler + 1, type, value});
    return win32::S_OK;
  }
  HRESULT BeginScene() override {
    // Scenes do not nest: a second BeginScene before EndScene fails and is not counted.
    if (record_.sceneOpen) return D3DERR_INVALIDCALL;
    record_.sceneOpen = true;
    ++record_.beginScenes;
    return win32::S_OK;
  }
  HRESULT EndScene() override {
    if (!record_.sceneOpen) return D3DERR_INVALIDCALL;
    record_.sceneOpen = false;
    ++record_.endScenes;
    return win32::S_OK;
  }
  HRESULT SetDialogBoxMode(BOOL enable) override {
    ++record_.dialogBoxModeCalls;
    record_.dialogBoxMode = enable;
    return win32::S_OK;
  }

  const DeviceRecord& record() const { return record_; }
  void set_lost(bool lost) { lost_ = lost; }

 private:
  DeviceRecord record_;
  directx::ComRef<IDirect3DSurface9> backBuffer_;
  directx::ComRef<IDirect3DSurface9> renderTarget0_;
  bool lost_ = false;
};

class Direct3D final : public win32::ComObject<IDirect3D9, IID_IDirect3D9> {
 public:
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
    // A null window gives the DC of the whole screen, which has to go back through ReleaseDC once
    // the sizes are read.
    win32::HDC screen = win32::GetDC(nullptr);
    mode->Width = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::HORZRES));
    mode->Height = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::VERTRES));
    mode->RefreshRate = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::VREFRESH));
    mode->Format = win32::GetDeviceCaps(screen, win32::BITSPIXEL) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    win32::ReleaseDC(nullptr, screen);
    return win32::S_OK;
  }
  HRESULT CreateDevice(UINT adapter, int deviceType, win32::HWND, DWORD behaviourFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
    if (device == nullptr || parameters == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // *device is already null here, so the failures below cannot leave the caller an old pointer.
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!directx::IsAvailable(directx::Interface::Direct3D9)) return D3DERR_NOTAVAILABLE;
    *device = new Device(*parameters, behaviourFlags);
    return win32::S_OK;
  }
};

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || !directx::IsAvailable(directx::Interface::Direct3D9)) return nullptr;
  return new Direct3D;
}

HRESULT Direct3DCreate9Ex(UINT, IDirect3D9Ex** object) {
  if (object != nullptr) *object = nullptr;
  return D3DERR_NOTAVAILABLE;
}

DeviceRecord RecordOf(IDirect3DDevice9* device) {
  if (device == nullptr) return {};
  // The cast is unchecked: the device must be one made by CreateDevice above.
  return static_cast<Device*>(device)->record();
}

void SetDeviceLost(IDirect3DDevice9* device, bool lost) {
  if (device != nullptr) static_cast<Device*>(device)->set_lost(lost);
}

}  // namespace d3d9
