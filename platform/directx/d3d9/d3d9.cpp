/*
 * Provides Direct3D 9 in two forms: a recording device that notes calls in a DeviceRecord and
 * draws nothing, and a gl::Device that runs on an OpenGL context. Direct3D::CreateDevice picks one
 * by g_recordingDevices at the moment of the call, so changing the switch does not alter devices
 * already made. The switches are shared by all Direct3D objects in the process: atomics for single
 * values, mutexes for the format list and the failure text. RecordOf, SetDeviceLost and
 * TextureMemory use dynamic_cast to find out which form they were given.
 */
#include "platform/directx/d3d9/d3d9.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <tuple>

#include "platform/directx/availability.h"
#include "platform/directx/call_log.h"
#include "platform/directx/com_ref.h"
#include "platform/directx/d3d9/d3d9_gl_device.h"
#include "platform/directx/d3d9/d3d9_recording_buffers.h"
#include "platform/directx/d3d9/d3d9_recording_shaders.h"
#include "platform/directx/d3d9/d3d9_swap_chain.h"
#include "platform/directx/hardware_context.h"
#include "platform/opengl/context.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/monitors.h"

namespace d3d9 {
namespace {

inline constexpr win32::IID IID_IDirect3D9 = {
    0x81BDCBCA, 0x64D4, 0x426D, {0xAE, 0x8D, 0xAD, 0x01, 0x47, 0xF4, 0x27, 0x5C}};
inline constexpr win32::IID IID_IDirect3DDevice9 = {
    0xD0223B96, 0xBF7A, 0x43FD, {0x92, 0xBD, 0xA4, 0x3B, 0x0D, 0x82, 0xB9, 0xEB}};
inline constexpr win32::IID IID_IDirect3DSurface9 = {
    0x0CFBAF3A, 0x9FF6, 0x429A, {0x99, 0xB3, 0xA2, 0x79, 0x6A, 0xF8, 0xB8, 0x9B}};

// A surface without memory of its own (the back buffer, a texture's level):
// it describes itself but cannot be locked. A texture's level keeps its
// texture alive and can be filled with a colour (ColorFill).
class Surface final : public win32::ComObject<IDirect3DSurface9, IID_IDirect3DSurface9> {
 public:
  // Leaves owner_ and memory_ null; the back buffer and the depth buffers are made this way, and
  // Fill answers false for them.
  explicit Surface(const D3DSURFACE_DESC& desc = {}) : desc_(desc) {}
  // For a texture's level: memory points into the owner's pixels, so the surface takes a reference
  // on the owner and gives it back in the destructor. Without it, the last release of the texture
  // would leave memory_ dangling.
  Surface(const D3DSURFACE_DESC& desc, win32::IUnknown* owner, std::uint8_t* memory, int pitch, int bytes)
      : desc_(desc), owner_(owner), memory_(memory), pitch_(pitch), bytes_(bytes) {
    owner_->AddRef();
  }
  ~Surface() override {
    if (owner_ != nullptr) owner_->Release();
  }
  // A copy would carry owner_ without a reference of its own and release it once too often.
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  // Fills the area with the colour in the level's own pixel layout (four-
  // and two-byte A8R8G8B8-like and 16-bit formats); false without memory.
  bool Fill(const win32::RECT* rect, D3DCOLOR colour) {
    if (memory_ == nullptr) return false;
    win32::RECT area{0, 0, static_cast<int>(desc_.Width), static_cast<int>(desc_.Height)};
    if (rect != nullptr) area = *rect;
    // The area must lie inside the surface, because the loops below write without further checks.
    // An empty or reversed area that passes fills nothing, since the loops do not run, and still
    // counts as success.
    if (area.left < 0 || area.top < 0 || area.right > static_cast<int>(desc_.Width) ||
        area.bottom > static_cast<int>(desc_.Height))
      return false;
    std::uint32_t value = colour;
    if (bytes_ == 2) {
      // Each channel loses its low bits. 0xFF804020 in R5G6B5 becomes 16 << 11 | 16 << 5 | 4 =
      // 0x8204. In A1R5G5B5 the top alpha bit moves to bit 15, giving 0x8000 | 16 << 10 | 8 << 5 |
      // 4 = 0xC104.
      const std::uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
      value = desc_.Format == D3DFMT_R5G6B5 ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
                                            : (colour >> 31) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    } else if (bytes_ != 4) {
      return false;
    }
    // Rows are pitch_ bytes apart. Each copy takes the first bytes_ bytes of value, which on a
    // little-endian machine are its low bytes, so a packed 16-bit pixel comes out whole.
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x)
        std::memcpy(memory_ + static_cast<std::size_t>(y) * pitch_ + static_cast<std::size_t>(x) * bytes_, &value,
                    static_cast<std::size_t>(bytes_));
    }
    return true;
  }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return win32::S_OK;
  }
  HRESULT LockRect(D3DLOCKED_RECT*, const win32::RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT UnlockRect() override { return D3DERR_INVALIDCALL; }

 private:
  D3DSURFACE_DESC desc_;
  win32::IUnknown* owner_ = nullptr;
  std::uint8_t* memory_ = nullptr;
  int pitch_ = 0;
  int bytes_ = 0;
};


// What the recording device and the Direct3D object report they can do.
D3DCAPS9 StandInCaps() {
  // Fields not set below stay zero through the empty initialiser. The two texture limits are the
  // same constant that CreateTexture enforces, so what is reported and what is accepted agree.
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.MaxTextureWidth = kStandInMaxTextureSize;
  caps.MaxTextureHeight = kStandInMaxTextureSize;
  caps.MaxAnisotropy = 16;
  caps.MaxTextureBlendStages = 8;
  caps.MaxSimultaneousTextures = 8;
  caps.MaxStreams = 1;
  caps.NumSimultaneousRTs = 1;
  return caps;
}

inline constexpr win32::IID IID_IDirect3DTexture9 = {
    0x85C31227, 0x3DE5, 0x4F00, {0x9B, 0x3A, 0xF1, 0x1A, 0xC3, 0x8C, 0x18, 0xB5}};

// Gives 0 for a format that is not handled, and callers rely on it: CreateTexture refuses such a
// format and CheckDeviceFormat, with recording devices on, reports it as not available. Adding a
// case here therefore changes both answers.
int BytesPerPixel(int format) {
  switch (format) {
    case D3DFMT_A32B32G32R32F:
      return 16;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return 8;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_G16R16:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_L16:
    case D3DFMT_R16F:
      return 2;
    case D3DFMT_L8:
      return 1;
    default:
      return 0;
  }
}

// A texture of one level in plain memory. LockRect hands out pointers into memory_ and notes the
// area in dirty_; CopyDirtyTo later copies just those areas into a texture of the same shape and
// empties the list.
class Texture final : public win32::ComObject<IDirect3DTexture9, IID_IDirect3DTexture9> {
 public:
  // Rows are packed without padding: 256 pixels of A8R8G8B8 give a pitch of 1024. memory_ is sized
  // from pitch_, and members are initialised in the order of their declaration, so pitch_ must
  // stay declared before memory_. The pixels start as zeros.
  Texture(UINT width, UINT height, int format, int pool, std::vector<TextureLock>* locks)
      : width_(width),
        height_(height),
        format_(format),
        pool_(pool),
        pitch_(static_cast<int>(width) * BytesPerPixel(format)),
        memory_(static_cast<std::size_t>(pitch_) * height),
        locks_(locks) {}
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const win32::RECT* rect, DWORD) override {
    // One lock at a time, on level 0 only. A texture in the default pool cannot be locked; its
    // pixels change through UpdateTexture or ColorFill instead.
    if (locked == nullptr || level != 0 || pool_ == D3DPOOL_DEFAULT || locked_) return D3DERR_INVALIDCALL;
    win32::RECT area{0, 0, static_cast<int>(width_), static_cast<int>(height_)};
    if (rect != nullptr) {
      // Empty, reversed or outlying rectangles are refused before any state changes, so every area
      // in dirty_ lies inside the texture and CopyDirtyTo can copy it unchecked.
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
          rect->right > area.right || rect->bottom > area.bottom) {
        return D3DERR_INVALIDCALL;
      }
      area = *rect;
    }
    locked->Pitch = pitch_;
    // Points at the first pixel of the area, not of the texture. With 64 pixels of A8R8G8B8 per
    // row the pitch is 256, so an area at left 8, top 2 starts at byte 2 * 256 + 8 * 4 = 544.
    locked->pBits = memory_.data() + static_cast<std::size_t>(area.top) * pitch_ +
                    static_cast<std::size_t>(area.left) * BytesPerPixel(format_);
    locked_ = true;
    // A texture locked again and again without an update would grow its
    // list for ever: past a few areas the whole texture counts as changed
    // (an update may copy more than was locked, never less).
    if (dirty_.size() >= kMostDirtyAreas) {
      // Reached by a lock that finds 64 areas waiting: they give way to one that covers them all,
      // and later locks are appended after it.
      dirty_.assign(1, win32::RECT{0, 0, static_cast<int>(width_), static_cast<int>(height_)});
    } else {
      dirty_.push_back(area);
    }
    // The log keeps what the caller passed: a null rectangle is noted as four zeros, while dirty_
    // holds the full area for it.
    directx::AppendToCallLog(*locks_, TextureLock{this, rect != nullptr ? *rect : win32::RECT{}});
    return win32::S_OK;
  }
  HRESULT UnlockRect(UINT level) override {
    // Unlocking without a lock is an error. The dirty areas stay noted after the unlock, as it is
    // the update that consumes them.
    if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return win32::S_OK;
  }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level != 0) return D3DERR_INVALIDCALL;
    // Each call makes a new Surface, so two calls for the level give different addresses for the
    // same pixels. The caller owns the first reference, and the surface in turn holds one on this
    // texture.
    D3DSURFACE_DESC desc{};
    desc.Format = format_;
    desc.Pool = pool_;
    desc.Width = width_;
    desc.Height = height_;
    *surface = new Surface(desc, this, memory_.data(), pitch_, BytesPerPixel(format_));
    return win32::S_OK;
  }
  // Copies the areas locked since the last update into `to`.
  void CopyDirtyTo(Texture* to) {
    const int bytes = BytesPerPixel(format_);
    for (const win32::RECT& r : dirty_) {
      for (int y = r.top; y < r.bottom; ++y) {
        // One offset serves both textures, because equal width and format give equal pitch. The
        // caller has to check SameShape first, as UpdateTexture does.
        const std::size_t at = static_cast<std::size_t>(y) * pitch_ + static_cast<std::size_t>(r.left) * bytes;
        std::memcpy(to->memory_.data() + at, memory_.data() + at, static_cast<std::size_t>(r.right - r.left) * bytes);
      }
    }
    // Emptied so that the next update copies only what is locked from now on; an update with
    // nothing locked in between copies nothing.
    dirty_.clear();
  }
  bool SameShape(const Texture& other) const {
    return width_ == other.width_ && height_ == other.height_ && format_ == other.format_;
  }
  int pool() const { return pool_; }
  int pitch() const { return pitch_; }
  std::vector<std::uint8_t>& memory() { return memory_; }

 private:
  UINT width_;
  UINT height_;
  int format_;
  int pool_;
  int pitch_;
  std::vector<std::uint8_t> memory_;
  std::vector<TextureLock>* locks_;
  static constexpr std::size_t kMostDirtyAreas = 64;
  std::vector<win32::RECT> dirty_;
  bool locked_ = false;
};

// Answer for kinds of object that the recording device does not make. The caller's pointer is set
// to null, so it holds no old value after the failure.
template <typename T>
HRESULT NotMade(T** object) {
  if (object == nullptr) return D3DERR_INVALIDCALL;
  *object = nullptr;
  return D3DERR_NOTAVAILABLE;
}

// Same handling of the pointer as NotMade, but the result says that nothing is set rather than
// that it cannot be had.
template <typename T>
HRESULT NotFound(T** object) {
  if (object == nullptr) return D3DERR_INVALIDCALL;
  *object = nullptr;
  return D3DERR_NOTFOUND;
}

// The recording device. Accepted calls are kept in record_ as a latest value, a counter, a log
// entry or a mix of these, so a reader can see both the final state and the way to it. lost_
// changes the answers of TestCooperativeLevel and Present and nothing else.
class Device final : public win32::ComObject<IDirect3DDevice9Ex, IID_IDirect3DDevice9> {
 public:
  Device(const D3DPRESENT_PARAMETERS& parameters, DWORD behaviourFlags) {
    record_.parameters = parameters;
    record_.behaviourFlags = behaviourFlags;
    D3DSURFACE_DESC backBufferDesc{};
    backBufferDesc.Format = parameters.BackBufferFormat;
    backBufferDesc.Usage = D3DUSAGE_RENDERTARGET;
    backBufferDesc.Width = parameters.BackBufferWidth;
    backBufferDesc.Height = parameters.BackBufferHeight;
    // The new surface starts with one reference and Reset takes its own, so Release drops the
    // first and leaves backBuffer_ as the owner. The swap chain below is handed over in the same
    // way.
    auto* backBuffer = new Surface(backBufferDesc);
    backBuffer_.Reset(backBuffer);
    backBuffer->Release();
    record_.backBuffer = backBuffer;
    // Makes the back buffer the first render target, so the record names a target before the
    // caller sets one.
    SetRenderTarget(0, backBuffer);
    auto* chain = new DeviceSwapChain(this);
    swapChain_.Reset(chain);
    chain->Release();
    gl::NoteLife("CreateDevice");
  }
  ~Device() override {
    // Runs in the destructor's body, while swapChain_ still holds the chain. A caller with a
    // reference from GetSwapChain can keep the chain longer than the device it was given in the
    // constructor. The cast holds because only the constructor sets swapChain_.
    static_cast<DeviceSwapChain*>(swapChain_.get())->Detach();
    gl::NoteLife("ReleaseDevice");
  }

  HRESULT CreateTexture(UINT width, UINT height, UINT, DWORD, int format, int pool, IDirect3DTexture9** texture,
                        void*) override {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A zero size would leave a texture without pixels, and a format of 0 bytes one without a
    // pitch. The pool test accepts the range from D3DPOOL_DEFAULT to D3DPOOL_SYSTEMMEM. The level
    // count and usage are ignored.
    if (width == 0 || height == 0 || width > kStandInMaxTextureSize || height > kStandInMaxTextureSize ||
        BytesPerPixel(format) == 0 || pool < D3DPOOL_DEFAULT || pool > D3DPOOL_SYSTEMMEM) {
      return D3DERR_INVALIDCALL;
    }
    *texture = new Texture(width, height, format, pool, &record_.textureLocks);
    return win32::S_OK;
  }
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override {
    if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
    // The casts are unchecked. Both arguments must come from CreateTexture, the one method here
    // that makes textures; the volume and cube variants answer NotMade.
    auto* from = static_cast<Texture*>(source);
    auto* to = static_cast<Texture*>(destination);
    // Copies go from system memory to the default pool only. As the pools differ, source and
    // destination cannot be the same texture, so the memcpy ranges never overlap.
    if (from->pool() != D3DPOOL_SYSTEMMEM || to->pool() != D3DPOOL_DEFAULT || !from->SameShape(*to)) {
      return D3DERR_INVALIDCALL;
    }
    from->CopyDirtyTo(to);
    // Logs the two addresses without taking references; they serve to identify the textures.
    directx::AppendToCallLog(record_.textureUpdates, std::pair<const void*, const void*>(source, destination));
    return win32::S_OK;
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
    // The reference in renderTarget0_ keeps the surface alive while it is set; the record's copy
    // is a bare address.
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
    // Render and sampler states share one log, told apart by the first number: 0 for a render
    // state, sampler + 1 for a sampler. Sampler 0 is thus logged as 1 and cannot be mistaken for a
    // render state.
    directx::AppendToCallLog(record_.stateCalls, std::vector<DWORD>{0, state, value});
    return win32::S_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value) override {
    // Accepts samplers 0 to 15 and the four from D3DVERTEXTEXTURESAMPLER0 on. Anything else, such
    // as 16, is refused before the map or the log changes.
    const bool pixelSampler = sampler < 16;
    const bool vertexSampler = sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4;
    if (!pixelSampler && !vertexSampler) return D3DERR_INVALIDCALL;
    record_.samplerStates[{sampler, type}] = value;
    directx::AppendToCallLog(record_.stateCalls, std::vector<DWORD>{sampler + 1, type, value});
    return win32::S_OK;
  }
  HRESULT BeginScene() override {
    // Begin and end must alternate. A call out of turn fails without being counted, so beginScenes
    // is either equal to endScenes or one ahead.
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

  HRESULT Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                  const void*) override {
    // A lost device logs the call too, together with the failure it returns. The two flags tell a
    // null rectangle from one that is all zeros.
    PresentCall call;
    call.hasSource = source != nullptr;
    if (source != nullptr) call.source = *source;
    call.hasDestination = destination != nullptr;
    if (destination != nullptr) call.destination = *destination;
    call.window = window;
    call.result = lost_ ? D3DERR_DEVICELOST : win32::S_OK;
    directx::AppendToCallLog(record_.presents, call);
    return call.result;
  }

  HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = StandInCaps();
    return win32::S_OK;
  }
  HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** chain) override {
    if (chain == nullptr || index != 0) return D3DERR_INVALIDCALL;
    *chain = swapChain_.get();
    (*chain)->AddRef();
    return win32::S_OK;
  }

  HRESULT CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, int, int, IDirect3DVolumeTexture9** texture,
                              void*) override {
    return NotMade(texture);
  }
  HRESULT CreateCubeTexture(UINT, UINT, DWORD, int, int, IDirect3DCubeTexture9** texture, void*) override {
    return NotMade(texture);
  }
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, int pool, IDirect3DVertexBuffer9** buffer,
                             void*) override {
    return recording::MakeVertexBuffer(length, usage, fvf, pool, &record_, buffer);
  }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, int format, int pool, IDirect3DIndexBuffer9** buffer,
                            void*) override {
    return recording::MakeIndexBuffer(length, usage, format, pool, &record_, buffer);
  }
  HRESULT CreateRenderTarget(UINT, UINT, int, int, DWORD, BOOL, IDirect3DSurface9** surface, void*) override {
    return NotMade(surface);
  }
  // A Z buffer that describes itself; the device keeps no depth of its own.
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, int format, int, DWORD, BOOL,
                                    IDirect3DSurface9** surface, void*) override {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    // The surface gets no memory, so it can report its format and size but ColorFill leaves it
    // unchanged.
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Usage = D3DUSAGE_DEPTHSTENCIL;
    desc.Width = width;
    desc.Height = height;
    *surface = new Surface(desc);
    return win32::S_OK;
  }
  HRESULT CreateOffscreenPlainSurface(UINT, UINT, int, int, IDirect3DSurface9** surface, void*) override {
    return NotMade(surface);
  }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9** declaration) override {
    return NotMade(declaration);
  }
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
    return recording::MakeVertexShader(function, shader);
  }
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
    return recording::MakePixelShader(function, shader);
  }
  HRESULT UpdateSurface(IDirect3DSurface9*, const win32::RECT*, IDirect3DSurface9*, const win32::POINT*) override {
    return D3DERR_INVALIDCALL;
  }
  HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return D3DERR_INVALIDCALL; }
  // Reports success without copying a pixel or noting the call.
  HRESULT StretchRect(IDirect3DSurface9*, const win32::RECT*, IDirect3DSurface9*, const win32::RECT*, int) override {
    return win32::S_OK;
  }
  HRESULT ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect, D3DCOLOR colour) override {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    // The surface must be a Surface of this file, as the cast is unchecked. The answer of Fill is
    // dropped, so a surface without memory or an area outside it also ends in S_OK, with nothing
    // written.
    static_cast<Surface*>(surface)->Fill(rect, colour);
    return win32::S_OK;
  }
  // The surface is accepted but not kept, which is why GetDepthStencilSurface answers
  // D3DERR_NOTFOUND whatever was set.
  HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return win32::S_OK; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override { return NotFound(surface); }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return win32::S_OK; }
  HRESULT SetTransform(int state, const D3DMATRIX* matrix) override {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    // Keeps the latest matrix for each state, while the log notes the order in which states were
    // set, without their matrices.
    record_.transforms[state] = *matrix;
    directx::AppendToCallLog(record_.transformCalls, state);
    return win32::S_OK;
  }
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override {
    if (light == nullptr) return D3DERR_INVALIDCALL;
    record_.lights[index] = *light;
    ++record_.lightSets;
    return win32::S_OK;
  }
  HRESULT LightEnable(DWORD index, BOOL enable) override {
    record_.lightEnables[index] = enable;
    ++record_.lightEnableCalls;
    return win32::S_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    // A null texture, which unbinds the stage, is logged like any other. No reference is taken, so
    // the logged address only identifies the texture.
    directx::AppendToCallLog(record_.textureCalls, std::pair<DWORD, const void*>(stage, texture));
    return win32::S_OK;
  }
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value) override {
    directx::AppendToCallLog(record_.stageStateCalls, std::vector<DWORD>{stage, type, value});
    return win32::S_OK;
  }
  HRESULT SetScissorRect(const win32::RECT* rect) override {
    if (rect == nullptr) return D3DERR_INVALIDCALL;
    record_.scissorRect = *rect;
    ++record_.scissorSets;
    return win32::S_OK;
  }
  HRESULT DrawIndexedPrimitive(int type, int baseVertex, UINT minIndex, UINT vertexCount, UINT startIndex,
                               UINT primitiveCount) override {
    directx::AppendToCallLog(record_.indexedDraws,
                             IndexedDrawCall{type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount});
    // The draw is logged twice on purpose: its full arguments in indexedDraws, and a short entry
    // in pipelineCalls, where its place among the shader, stream and index changes can be seen.
    // DrawPrimitiveUP does the same.
    return KeepPipeline("DrawIndexedPrimitive", nullptr, primitiveCount);
  }
  HRESULT DrawPrimitiveUP(int type, UINT primitiveCount, const void* vertices, UINT stride) override {
    // Notes the address of the vertices, not their contents, which belong to the caller.
    directx::AppendToCallLog(record_.draws, DrawCall{type, primitiveCount, vertices, stride});
    return KeepPipeline("DrawPrimitiveUP", vertices, primitiveCount);
  }
  HRESULT DrawIndexedPrimitiveUP(int, UINT, UINT, UINT, const void*, int, const void*, UINT) override {
    return win32::S_OK;
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
    return KeepPipeline("SetVertexDeclaration", declaration, 0);
  }
  // There is no object to note, so the FVF code itself goes into the entry's value.
  HRESULT SetFVF(DWORD fvf) override { return KeepPipeline("SetFVF", nullptr, fvf); }
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
    return KeepPipeline("SetVertexShader", shader, 0);
  }
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
    // The first argument picks the register file: 0, 1 and 2 are the vertex shader's float, int
    // and bool registers, 3, 4 and 5 the pixel shader's in the same order. The tables of register
    // counts and sizes are indexed by the same number.
    return KeepConstants(0, start, data, count);
  }
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override {
    return KeepConstants(1, start, data, count);
  }
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override {
    return KeepConstants(2, start, data, count);
  }
  HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9* buffer, UINT, UINT stride) override {
    return KeepPipeline("SetStreamSource", buffer, stride);
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override { return KeepPipeline("SetIndices", buffer, 0); }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return KeepPipeline("SetPixelShader", shader, 0); }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
    return KeepConstants(3, start, data, count);
  }
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override {
    return KeepConstants(4, start, data, count);
  }
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override {
    return KeepConstants(5, start, data, count);
  }

  const DeviceRecord& record() const { return record_; }
  void set_lost(bool lost) { lost_ = lost; }

 private:
  // One log for all pipeline calls, in the order they came. What value means depends on the
  // method: a primitive count for draws, the stride for SetStreamSource, the FVF code for SetFVF,
  // 0 for the others.
  HRESULT KeepPipeline(const char* method, const void* object, DWORD value) {
    directx::AppendToCallLog(record_.pipelineCalls, PipelineCall{method, object, value});
    return win32::S_OK;
  }
  // Keeps the registers of one constant call; a range past the file's end
  // is refused as the device refuses it.
  HRESULT KeepConstants(int file, UINT start, const void* data, UINT count) {
    // Testing start first keeps the subtraction from wrapping, and comparing count with the
    // remainder avoids an overflow in start + count. In a file of 16 registers, start 12 allows a
    // count of 4 but not 5.
    if (data == nullptr || start > kConstantRegisters[file] || count > kConstantRegisters[file] - start)
      return D3DERR_INVALIDCALL;
    std::vector<std::uint8_t>& registers = record_.constants[file];
    // A file gets its storage, all zeros, on the first accepted call, so an empty vector means
    // that none of its constants were ever set.
    if (registers.empty()) registers.assign(kConstantRegisters[file] * kConstantRegisterBytes[file], 0);
    // Reads count whole registers from data, so the caller's array must be that long. Registers
    // outside the range keep their earlier values.
    std::memcpy(registers.data() + start * kConstantRegisterBytes[file], data, count * kConstantRegisterBytes[file]);
    directx::AppendToCallLog(record_.constantCalls, ConstantCall{file, start, count});
    return win32::S_OK;
  }

  DeviceRecord record_;
  directx::ComRef<IDirect3DSurface9> backBuffer_;
  directx::ComRef<IDirect3DSurface9> renderTarget0_;
  directx::ComRef<IDirect3DSwapChain9> swapChain_;
  bool lost_ = false;
};

inline constexpr win32::IID IID_IDirect3D9Ex = {
    0x02177241, 0x69FC, 0x400C, {0x8F, 0xF1, 0x93, 0xA4, 0x4D, 0xF6, 0x86, 0x1D}};

// The switches are read afresh on each call of a Direct3D object, so a change also reaches objects
// that already exist.
std::atomic<bool> g_recordingDevices{false};
std::atomic<CapsProfile> g_capsProfile{CapsProfile::Current};
// 0 means no override: GetDeviceCaps then leaves the version of the chosen caps alone.
std::atomic<DWORD> g_reportedPixelShaderVersion{0};
std::atomic<bool> g_failExDevices{false};
std::mutex g_takenAwayMutex;
std::vector<int> g_takenAwayFormats;
std::mutex g_failureMutex;
std::string g_lastFailure;

void SetLastFailure(std::string why) {
  std::lock_guard<std::mutex> lock(g_failureMutex);
  g_lastFailure = std::move(why);
}

// A display's modes in one of the two screen formats, each size and rate
// once, smallest first.
std::vector<D3DDISPLAYMODE> ModesOf(UINT adapter, int format) {
  std::vector<D3DDISPLAYMODE> modes;
  // Any other format gives an empty list, which callers see as no modes rather than as an error.
  if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5) return modes;
  // Adapters count from 0 and display names from 1, so adapter 0 is \\.\DISPLAY1.
  const std::string device = "\\\\.\\DISPLAY" + std::to_string(adapter + 1);
  win32::DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  for (win32::DWORD i = 0; win32::EnumDisplaySettingsA(device.c_str(), i, &mode) != 0; ++i) {
    // 24 and 32 bits per pixel both count as X8R8G8B8 and anything lower as R5G6B5. A mode is kept
    // only when its class matches the format asked for.
    const bool wide = mode.dmBitsPerPel >= 24;
    if (wide != (format == D3DFMT_X8R8G8B8)) continue;
    modes.push_back({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmDisplayFrequency, format});
  }
  const auto key = [](const D3DDISPLAYMODE& m) { return std::tie(m.Width, m.Height, m.RefreshRate); };
  // std::unique drops only neighbours that are equal, so the sort has to come first. The same size
  // and rate listed at both 24 and 32 bits then ends up as one entry.
  std::sort(modes.begin(), modes.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
  modes.erase(std::unique(modes.begin(), modes.end(), [&key](const auto& a, const auto& b) { return key(a) == key(b); }),
              modes.end());
  return modes;
}

UINT DisplayCount() {
  UINT count = 0;
  win32::DISPLAY_DEVICEA device{};
  // The size field must be set before the call, as Windows uses it to tell the version of the
  // structure.
  device.cb = sizeof device;
  while (win32::EnumDisplayDevicesA(nullptr, count, &device, 0) != 0) ++count;
  // Never less than one, so adapter 0 stays valid even when no display can be listed.
  return std::max(count, 1u);
}

bool IsTakenAway(int format) {
  std::lock_guard<std::mutex> lock(g_takenAwayMutex);
  return std::find(g_takenAwayFormats.begin(), g_takenAwayFormats.end(), format) != g_takenAwayFormats.end();
}

class Direct3D final : public win32::ComObject<IDirect3D9Ex, IID_IDirect3D9Ex> {
 public:
  // ComObject is given only the identifier of the extended interface, so the plain IDirect3D9 one
  // is answered here. The AddRef is the caller's reference, as COM requires for a successful
  // query.
  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    if (object != nullptr && iid == IID_IDirect3D9) {
      *object = static_cast<IDirect3D9*>(this);
      AddRef();
      return win32::S_OK;
    }
    return ComObject::QueryInterface(iid, object);
  }
  UINT GetAdapterCount() override { return g_recordingDevices ? 1 : DisplayCount(); }
  UINT GetAdapterModeCount(UINT adapter, int format) override {
    // With recording devices on, no modes are listed: the count is 0 and EnumAdapterModes answers
    // D3DERR_NOTAVAILABLE.
    if (g_recordingDevices || adapter >= GetAdapterCount()) return 0;
    return static_cast<UINT>(ModesOf(adapter, format).size());
  }
  HRESULT EnumAdapterModes(UINT adapter, int format, UINT index, D3DDISPLAYMODE* mode) override {
    if (g_recordingDevices) return D3DERR_NOTAVAILABLE;
    if (mode == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // The list is built anew on each call, in the same sorted order that GetAdapterModeCount
    // counts. An index is valid as long as the display's modes do not change between the calls.
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(adapter, format);
    if (index >= modes.size()) return D3DERR_INVALIDCALL;
    *mode = modes[index];
    return win32::S_OK;
  }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || mode == nullptr) return D3DERR_INVALIDCALL;
    // A null window gives the DC of the whole screen. It must be released after the last
    // GetDeviceCaps, or each call would use up another DC.
    win32::HDC screen = win32::GetDC(nullptr);
    mode->Width = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::HORZRES));
    mode->Height = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::VERTRES));
    mode->RefreshRate = static_cast<UINT>(win32::GetDeviceCaps(screen, win32::VREFRESH));
    mode->Format = win32::GetDeviceCaps(screen, win32::BITSPIXEL) == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    win32::ReleaseDC(nullptr, screen);
    return win32::S_OK;
  }
  HRESULT CreateDevice(UINT adapter, int deviceType, win32::HWND focusWindow, DWORD behaviourFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
    if (device == nullptr || parameters == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // *device is null from here on, so the failures below leave the caller nothing to release.
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!directx::IsAvailable(directx::Interface::Direct3D9)) return D3DERR_NOTAVAILABLE;
    // The recording device needs no OpenGL context, so this comes before the context is made. It
    // also leaves the last failure text as it was.
    if (g_recordingDevices) {
      *device = new Device(*parameters, behaviourFlags);
      return win32::S_OK;
    }
    std::string whyNot;
    std::shared_ptr<opengl::Context> context =
        directx::CreateHardwareContext(directx::Interface::Direct3D9, &whyNot);
    if (context == nullptr) {
      SetLastFailure(whyNot);
      return D3DERR_NOTAVAILABLE;
    }
    auto core = std::make_shared<d3d11::detail::DeviceCore>(std::move(context));
    auto* made = new gl::Device(std::move(core), *parameters, focusWindow, behaviourFlags, g_capsProfile);
    // The device exists before its buffers do. If they cannot be made, Release drops its only
    // reference here and the reason is kept for LastDeviceFailure.
    if (!made->MakeSwapChain()) {
      made->Release();
      SetLastFailure("the swap chain's buffers could not be made");
      return D3DERR_NOTAVAILABLE;
    }
    // Clears the text of an earlier failure, so an empty text follows a successful creation on
    // OpenGL.
    SetLastFailure("");
    *device = made;
    return win32::S_OK;
  }
  HRESULT CreateDeviceEx(UINT adapter, int deviceType, win32::HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullScreenMode,
                         IDirect3DDevice9Ex** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Windowed goes with a null mode and full screen with a given one; the other two pairings are
    // refused. Null parameters pass this line and are refused by CreateDevice.
    if (parameters != nullptr && (parameters->Windowed != 0) != (fullScreenMode == nullptr)) return D3DERR_INVALIDCALL;
    // Affects only this method: CreateDevice still works, so a caller can fall back to a plain
    // device.
    if (g_failExDevices) return D3DERR_NOTAVAILABLE;
    IDirect3DDevice9* made = nullptr;
    // On failure made stays null, and so does *device after the cast. The downcast is unchecked,
    // so what CreateDevice makes must implement IDirect3DDevice9Ex, as the recording Device does.
    const HRESULT result = CreateDevice(adapter, deviceType, focusWindow, behaviourFlags, parameters, &made);
    *device = static_cast<IDirect3DDevice9Ex*>(made);
    return result;
  }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
    if (adapter != 0 || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = {};
    std::strcpy(identifier->Driver, "stand-in");
    std::strcpy(identifier->Description,
                g_recordingDevices ? "Direct3D 9 recording device" : "Direct3D 9 on OpenGL");
    std::strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
    return win32::S_OK;
  }
  HRESULT CheckDeviceFormat(UINT adapter, int, int, DWORD usage, int, int checkFormat) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Tested first, so a format taken away is missing for both forms of device and for every
    // usage.
    if (IsTakenAway(checkFormat)) return D3DERR_NOTAVAILABLE;
    if (g_recordingDevices) return BytesPerPixel(checkFormat) != 0 ? win32::S_OK : D3DERR_NOTAVAILABLE;
    // A depth format is offered only when the usage asks for a depth buffer, and a colour format
    // only when it does not. Without the second test a depth format could also be reported as a
    // texture.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)
      return gl::IsDepthFormat(checkFormat) ? win32::S_OK : D3DERR_NOTAVAILABLE;
    if (gl::IsDepthFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
    return gl::MappingOf(checkFormat).format != opengl::PixelFormat::Unknown ? win32::S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(UINT adapter, int, int, int, int) override {
    return adapter == 0 ? win32::S_OK : D3DERR_INVALIDCALL;
  }
  HRESULT GetDeviceCaps(UINT adapter, int, D3DCAPS9* caps) override {
    if (adapter != 0 || caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = g_recordingDevices ? StandInCaps() : CapsOf(g_capsProfile);
    // The override is applied here, on the Direct3D object; the recording device's own
    // GetDeviceCaps returns StandInCaps unchanged.
    if (g_reportedPixelShaderVersion != 0) caps->PixelShaderVersion = g_reportedPixelShaderVersion;
    return win32::S_OK;
  }
  win32::HMONITOR GetAdapterMonitor(UINT adapter) override {
    if (adapter != 0) return nullptr;
    // The point 0,0 lies on the primary monitor, which is the one adapter 0 stands for.
    return win32::MonitorFromPoint(win32::POINT{0, 0}, win32::MONITOR_DEFAULTTOPRIMARY);
  }
  HRESULT CheckDeviceMultiSampleType(UINT adapter, int, int format, BOOL, int multiSampleType,
                                     DWORD* qualityLevels) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // No multisampling is accepted for any format. Any other type needs a drawing device, a type
    // on offer and a format that has an OpenGL mapping.
    if (multiSampleType != D3DMULTISAMPLE_NONE &&
        (g_recordingDevices || !OffersMultisampleType(multiSampleType) || gl::MappingOf(format).format == opengl::PixelFormat::Unknown))
      return D3DERR_NOTAVAILABLE;
    // One quality level means that 0 is the only valid quality. The output may be null and is left
    // alone on failure.
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return win32::S_OK;
  }
};

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || !directx::IsAvailable(directx::Interface::Direct3D9)) return nullptr;
  // The new object's first reference belongs to the caller.
  return new Direct3D;
}

HRESULT Direct3DCreate9Ex(UINT sdkVersion, IDirect3D9Ex** object) {
  // Without an output there is nowhere to put the object, so this differs from the
  // D3DERR_NOTAVAILABLE given for a wrong SDK version, where *object is set to null.
  if (object == nullptr) return D3DERR_INVALIDCALL;
  *object = nullptr;
  if (sdkVersion != D3D_SDK_VERSION || !directx::IsAvailable(directx::Interface::Direct3D9))
    return D3DERR_NOTAVAILABLE;
  *object = new Direct3D;
  return win32::S_OK;
}

void UseRecordingDevices(bool recording) { g_recordingDevices = recording; }
void SetCapsProfile(CapsProfile profile) { g_capsProfile = profile; }
void ReportPixelShaderVersion(DWORD version) { g_reportedPixelShaderVersion = version; }

// Naming a format twice does no harm: IsTakenAway looks for any match, and RestoreDeviceSwitches
// empties the whole list.
void TakeAwayFormat(int format) {
  std::lock_guard<std::mutex> lock(g_takenAwayMutex);
  g_takenAwayFormats.push_back(format);
}

void FailExDevices(bool fail) { g_failExDevices = fail; }

// Resets every switch set through this file, along with those of the buffers, shaders and other
// parts behind the calls below. Devices already made stay as they are, and the last failure text
// is kept.
void RestoreDeviceSwitches() {
  {
    // The inner block ends the lock before the other resets run, so none of them is called while
    // it is held.
    std::lock_guard<std::mutex> lock(g_takenAwayMutex);
    g_takenAwayFormats.clear();
  }
  g_failExDevices = false;
  ShiftLines(0);
  FailBufferCreations(-1);
  MakeRecordingShaders(false);
  g_recordingDevices = false;
  g_capsProfile = CapsProfile::Current;
  g_reportedPixelShaderVersion = 0;
  TakeAwayBlendOperations(false);
}

// Returns a copy made under the lock, so a later failure in another thread cannot change the
// caller's text.
std::string LastDeviceFailure() {
  std::lock_guard<std::mutex> lock(g_failureMutex);
  return g_lastFailure;
}

DeviceRecord RecordOf(IDirect3DDevice9* device) {
  // Gives null for a null device as well as for a drawing one, and both then yield an empty
  // record. The result is a copy, so calls made afterwards do not show in it.
  auto* recording = dynamic_cast<Device*>(device);
  return recording != nullptr ? recording->record() : DeviceRecord{};
}

void SetDeviceLost(IDirect3DDevice9* device, bool lost) {
  // A device is of one form at most, so no more than one of the two casts succeeds; a null device
  // matches neither and nothing happens.
  if (auto* recording = dynamic_cast<Device*>(device)) recording->set_lost(lost);
  if (auto* drawing = dynamic_cast<gl::Device*>(device)) drawing->set_lost(lost);
}

// Gives the pixels of level 0, with pitch and pool as optional outputs. The pointer leads into the
// texture's own storage and takes no reference, so the caller must keep the texture alive while
// reading.
const std::uint8_t* TextureMemory(IDirect3DTexture9* texture, int* pitch, int* pool) {
  if (auto* drawing = dynamic_cast<gl::Texture*>(texture)) {
    gl::Store& store = drawing->store();
    if (pitch != nullptr) *pitch = store.Pitch(0);
    if (pool != nullptr) *pool = store.pool();
    return store.LevelForTests(0);
  }
  // What is not a gl::Texture is taken to be a recording Texture without a check, so the argument
  // must not be null.
  auto* recorded = static_cast<Texture*>(texture);
  if (pitch != nullptr) *pitch = recorded->pitch();
  if (pool != nullptr) *pool = recorded->pool();
  return recorded->memory().data();
}

}  // namespace d3d9
