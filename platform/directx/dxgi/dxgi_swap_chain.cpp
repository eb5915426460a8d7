// DXGI's swap chains: a back buffer that is a texture of the device, shown
// in an OpenGL-capable SDL window by the device's context.

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/directx/call_log.h"
#include "platform/directx/com_ref.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "platform/directx/ddraw/ddraw.h"
#include "platform/directx/dxgi/dxgi_objects.h"
#include "platform/opengl/context.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/window.h"

namespace dxgi {
namespace detail {
namespace {

using directx::ComRef;

inline constexpr win32::IID IID_ID3D11Device = {
    0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}};
inline constexpr win32::IID IID_ID3D11Texture2D = {
    0x6F15AAF2, 0xD208, 0x4E89, {0x9A, 0xB4, 0x48, 0x95, 0x35, 0xD3, 0x4F, 0x9C}};

// How many references a COM object has.
win32::ULONG ReferencesOf(win32::IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// The GL state presenting changes, put back afterwards: the device keeps
// its own bindings in the same context.
class SavedBlitState {
 public:
  SavedBlitState() {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask_);
  }
  ~SavedBlitState() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
    if (scissor_) glEnable(GL_SCISSOR_TEST);
    glColorMask(mask_[0], mask_[1], mask_[2], mask_[3]);
  }
  SavedBlitState(const SavedBlitState&) = delete;
  SavedBlitState& operator=(const SavedBlitState&) = delete;

 private:
  GLint read_ = 0;
  GLint draw_ = 0;
  GLboolean scissor_ = GL_FALSE;
  GLboolean mask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

class SwapChain final : public win32::ComObject<IDXGISwapChain, IID_IDXGISwapChain> {
 public:
  SwapChain(win32::IUnknown* device, const DXGI_SWAP_CHAIN_DESC& desc) {
    record_.desc = desc;
    TakeClientSizeWhereZero(&record_.desc.BufferDesc.Width, &record_.desc.BufferDesc.Height);
    void* d3d11Device = nullptr;
    if (win32::SUCCEEDED(device->QueryInterface(IID_ID3D11Device, &d3d11Device))) {
      device_.Reset(static_cast<d3d11::ID3D11Device*>(d3d11Device));
      device_.get()->Release();
      context_ = d3d11::ContextOf(device_.get());
    }
  }
  ~SwapChain() override {
    if (framebuffer_ != 0 && context_ != nullptr && opengl::UseContext(*context_)) glDeleteFramebuffers(1, &framebuffer_);
  }

  // A device that draws needs its buffer from the start; a recording one
  // gets it when asked for.
  HRESULT Start() { return context_ != nullptr ? MakeBuffer() : win32::S_OK; }

  HRESULT Present(UINT syncInterval, UINT flags) override {
    const HRESULT result = Show(syncInterval, flags);
    // A synchronised present keeps the display's pace even where the swap
    // did not wait; a recording device's shows nothing and keeps no time.
    if (result == win32::S_OK && syncInterval > 0 && (flags & DXGI_PRESENT_TEST) == 0 && context_ != nullptr)
      pacer_.KeepPace(syncInterval);
    directx::AppendToCallLog(record_.presents, PresentCall{syncInterval, flags, result});
    return result;
  }
  HRESULT GetBuffer(UINT buffer, const win32::IID& iid, void** surface) override {
    if (surface == nullptr) return win32::E_INVALIDARG;
    *surface = nullptr;
    if (buffer != 0) return DXGI_ERROR_INVALID_CALL;
    if (iid != IID_ID3D11Texture2D && iid != win32::IID_IUnknown) return win32::E_NOINTERFACE;
    if (buffer_.get() == nullptr) {
      const HRESULT made = MakeBuffer();
      if (win32::FAILED(made)) return made;
    }
    buffer_.get()->AddRef();
    *surface = buffer_.get();
    return win32::S_OK;
  }
  HRESULT SetFullscreenState(win32::BOOL fullScreen, IDXGIOutput*) override {
    const win32::HWND window = record_.desc.OutputWindow;
    if (window != nullptr && !win32::SetHeldFullScreen(window, fullScreen != 0))
      return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    record_.desc.Windowed = fullScreen != 0 ? 0 : 1;
    return win32::S_OK;
  }
  HRESULT GetFullscreenState(win32::BOOL* fullScreen, IDXGIOutput** target) override {
    if (fullScreen != nullptr) *fullScreen = record_.desc.Windowed != 0 ? 0 : 1;
    if (target != nullptr) *target = record_.desc.Windowed != 0 ? nullptr : NewOutputOfWindow(record_.desc.OutputWindow);
    return win32::S_OK;
  }
  HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override {
    if (desc == nullptr) return win32::E_INVALIDARG;
    *desc = record_.desc;
    return win32::S_OK;
  }
  HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override {
    if (buffer_.get() != nullptr && ReferencesOf(buffer_.get()) > 1) return DXGI_ERROR_INVALID_CALL;
    DXGI_SWAP_CHAIN_DESC& desc = record_.desc;
    TakeClientSizeWhereZero(&width, &height);
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    if (count != 0) desc.BufferCount = count;
    if (format != DXGI_FORMAT_UNKNOWN) desc.BufferDesc.Format = format;
    desc.Flags = flags;
    const bool hadBuffer = buffer_.get() != nullptr;
    buffer_.Reset(nullptr);
    return hadBuffer || context_ != nullptr ? MakeBuffer() : win32::S_OK;
  }
  HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) override {
    if (mode == nullptr) return win32::E_INVALIDARG;
    const win32::HWND window = record_.desc.OutputWindow;
    if (window == nullptr || record_.desc.Windowed == 0 || mode->Width == 0 || mode->Height == 0) return win32::S_OK;
    win32::RECT frame{};
    win32::RECT client{};
    if (win32::GetWindowRect(window, &frame) == 0 || win32::GetClientRect(window, &client) == 0)
      return DXGI_ERROR_INVALID_CALL;
    const int width = static_cast<int>(mode->Width) + (frame.right - frame.left) - client.right;
    const int height = static_cast<int>(mode->Height) + (frame.bottom - frame.top) - client.bottom;
    win32::SetWindowPos(window, nullptr, 0, 0, width, height, win32::SWP_NOMOVE | win32::SWP_NOZORDER);
    return win32::S_OK;
  }
  HRESULT GetContainingOutput(IDXGIOutput** output) override {
    if (output == nullptr) return win32::E_INVALIDARG;
    *output = NewOutputOfWindow(record_.desc.OutputWindow);
    return win32::S_OK;
  }

  const SwapChainRecord& record() const { return record_; }
  void set_result(HRESULT result) { result_ = result; }

 private:
  void TakeClientSizeWhereZero(UINT* width, UINT* height) const {
    win32::RECT client{};
    if ((*width != 0 && *height != 0) || record_.desc.OutputWindow == nullptr ||
        win32::GetClientRect(record_.desc.OutputWindow, &client) == 0)
      return;
    if (*width == 0) *width = static_cast<UINT>(client.right);
    if (*height == 0) *height = static_cast<UINT>(client.bottom);
  }

  HRESULT MakeBuffer() {
    if (device_.get() == nullptr) return DXGI_ERROR_INVALID_CALL;
    const DXGI_SWAP_CHAIN_DESC& desc = record_.desc;
    d3d11::D3D11_TEXTURE2D_DESC texture{};
    texture.Width = desc.BufferDesc.Width;
    texture.Height = desc.BufferDesc.Height;
    texture.MipLevels = 1;
    texture.ArraySize = 1;
    texture.Format = desc.BufferDesc.Format;
    texture.SampleDesc = {1, 0};
    texture.Usage = d3d11::D3D11_USAGE_DEFAULT;
    texture.BindFlags = d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE;
    d3d11::ID3D11Texture2D* made = nullptr;
    const HRESULT result = device_.get()->CreateTexture2D(&texture, nullptr, &made);
    if (win32::FAILED(result)) return result;
    buffer_.Reset(made);
    made->Release();
    return win32::S_OK;
  }

  // What Present answers, showing the buffer where it can.
  HRESULT Show(UINT syncInterval, UINT flags) {
    if (result_ != win32::S_OK) return result_;
    if (device_.get() != nullptr && device_.get()->GetDeviceRemovedReason() != win32::S_OK)
      return DXGI_ERROR_DEVICE_REMOVED;
    if (context_ == nullptr) return win32::S_OK;
    const win32::HWND window = record_.desc.OutputWindow;
    if (window == nullptr || win32::IsWindowVisible(window) == 0 || win32::IsIconic(window) != 0)
      return DXGI_STATUS_OCCLUDED;
    if ((flags & DXGI_PRESENT_TEST) != 0) return win32::S_OK;
    SDL_Window* native = win32::NativeWindowOf(window);
    const unsigned texture = buffer_.get() != nullptr ? d3d11::GlTextureName(buffer_.get()) : 0;
    // A context that cannot draw into windows (one without a window system)
    // presents into nothing, as an unseen window would.
    if (native == nullptr || texture == 0) return win32::S_OK;
    // The device's GL calls must find their own surface current again.
    opengl::ForgetCurrentContext();
    if (!context_->MakeCurrentOn(native)) return win32::S_OK;
    {
      SavedBlitState saved;
      if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      int width = 0;
      int height = 0;
      SDL_GL_GetDrawableSize(native, &width, &height);
      const auto bufferWidth = static_cast<GLint>(record_.desc.BufferDesc.Width);
      const auto bufferHeight = static_cast<GLint>(record_.desc.BufferDesc.Height);
      const bool sameSize = width == bufferWidth && height == bufferHeight;
      // The buffer's top row is GL's row 0; the window's top is its last.
      glBlitFramebuffer(0, 0, bufferWidth, bufferHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                        sameSize ? GL_NEAREST : GL_LINEAR);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    SDL_GL_SetSwapInterval(syncInterval > 0 ? 1 : 0);
    SDL_GL_SwapWindow(native);
    opengl::UseContext(*context_);
    return win32::S_OK;
  }

  SwapChainRecord record_;
  HRESULT result_ = win32::S_OK;
  ComRef<d3d11::ID3D11Device> device_;
  std::shared_ptr<opengl::Context> context_;
  ComRef<d3d11::ID3D11Texture2D> buffer_;
  GLuint framebuffer_ = 0;
  ddraw::PresentPacer pacer_;
};

}  // namespace

HRESULT NewSwapChain(win32::IUnknown* device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** chain) {
  auto* made = new SwapChain(device, desc);
  const HRESULT result = made->Start();
  if (win32::FAILED(result)) {
    made->Release();
    return result;
  }
  *chain = made;
  return win32::S_OK;
}

}  // namespace detail

SwapChainRecord RecordOf(IDXGISwapChain* chain) {
  if (chain == nullptr) return {};
  return static_cast<detail::SwapChain*>(chain)->record();
}

void SetPresentResult(IDXGISwapChain* chain, HRESULT result) {
  if (chain != nullptr) static_cast<detail::SwapChain*>(chain)->set_result(result);
}

}  // namespace dxgi
