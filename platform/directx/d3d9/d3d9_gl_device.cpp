// The drawing Direct3D 9 device: its swap chain, resources, state, loss
// and reset, copies and clears. Draws are in d3d9_gl_draw.cpp.

#include "platform/directx/d3d9/d3d9_gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/directx/d3d9/d3d9_shader_alpha_test.h"
#include "platform/directx/d3d9/d3d9_swap_chain.h"
#include "platform/win32/windows/native_window.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_paint.h"

namespace d3d9::gl {
namespace {

// Render states are held as DWORDs, so a float state is kept as its bit pattern: 1.0f is stored as
// 0x3F800000, not as 1. memcpy takes the bits without the aliasing trouble a pointer cast would
// bring.
DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

// The downcast is unchecked, so the interface must be one of this implementation's own surfaces. A
// null pointer stays null through it, which Show relies on when it tests for a missing back
// buffer.
Surface* AsSurface(IDirect3DSurface9* surface) { return static_cast<Surface*>(surface); }

// The whole of a surface, or the rectangle given when it lies inside.
bool AreaOf(const Surface& surface, const win32::RECT* rect, win32::RECT* area) {
  // The size is that of the surface's own mip level, so a rectangle on level 1 is held to level
  // 1's smaller bounds.
  const int width = static_cast<int>(surface.store().Width(surface.level()));
  const int height = static_cast<int>(surface.store().Height(surface.level()));
  *area = {0, 0, width, height};
  if (rect == nullptr) return true;
  // Right and bottom are exclusive: on a level 64 wide, right = 64 passes and 65 fails. Empty and
  // inverted rectangles are refused too. On refusal the output still holds the whole surface, so
  // callers must go by the result.
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      rect->right > width || rect->bottom > height) {
    return false;
  }
  *area = *rect;
  return true;
}

}  // namespace

// Assigns the whole state anew, so whatever is not set below keeps what DrawState{} gives it. The
// caller says whether an automatic depth buffer exists because the depth test's default depends on
// it.
void SetDefaults(DrawState* s, bool depthBuffer) {
  *s = DrawState{};
  DWORD* r = s->render;
  r[D3DRS_ZENABLE] = depthBuffer ? 1 : 0;
  r[D3DRS_FILLMODE] = D3DFILL_SOLID;
  r[D3DRS_SHADEMODE] = 2;  // Gouraud
  r[D3DRS_ZWRITEENABLE] = 1;
  // One times the source plus zero times the destination: blending that is switched on with no
  // factors set still writes the source colour unchanged.
  r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  r[D3DRS_CULLMODE] = D3DCULL_CCW;
  r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_DITHERENABLE] = 0;
  // These two are read as floats, so the integer 1 would be wrong here: its bits make a number
  // close to zero.
  r[D3DRS_FOGEND] = FloatBits(1.0f);
  r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  r[D3DRS_STENCILFAIL] = r[D3DRS_STENCILZFAIL] = r[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  r[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_STENCILMASK] = r[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  r[D3DRS_CLIPPING] = 1;
  r[D3DRS_LIGHTING] = 1;
  // Highlights toward the eye's true place, not along the view axis.
  r[D3DRS_LOCALVIEWER] = 1;
  r[D3DRS_COLORVERTEX] = 1;
  r[D3DRS_DIFFUSEMATERIALSOURCE] = 1;  // the vertex's diffuse colour
  // One bit each for red, green, blue and alpha: 1 + 2 + 4 + 8.
  r[D3DRS_COLORWRITEENABLE] = 0xF;
  r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  r[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  r[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  r[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  r[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
  for (auto& sampler : s->sampler) {
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (int i = 0; i < kStages; ++i) {
    DWORD* t = s->stage[i];
    // Only stage 0 works at first. A disabled colour operation ends the chain of stages, so the
    // stages after it have no effect until the application sets them.
    t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    // In stage 0 the current colour is the vertex's diffuse colour, so the default result is
    // texture times diffuse, with alpha taken from the texture alone.
    t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    // Stage i reads texture coordinate set i until told otherwise.
    t[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(i);
  }
  s->world = s->view = s->projection = Identity();
  for (D3DMATRIX& m : s->textureTransforms) m = Identity();
  s->material.Diffuse = {1, 1, 1, 1};
  s->material.Ambient = {1, 1, 1, 1};
}

// Makes only the shared block and the swap chain object. The back buffer, the depth buffer and the
// default state come from MakeSwapChain, which has to succeed before the device can draw, and
// which completes the copy of the parameters kept here.
Device::Device(CorePtr core, const D3DPRESENT_PARAMETERS& parameters, win32::HWND focusWindow,
               DWORD behaviourFlags, CapsProfile profile)
    : shared_(std::make_shared<Shared>()),
      parameters_(parameters),
      focusWindow_(focusWindow),
      behaviourFlags_(behaviourFlags),
      profile_(profile) {
  shared_->core = std::move(core);
  // A new object starts with one reference and the holder takes its own, so the first is released
  // at once. The surfaces in MakeSwapChain are handed over the same way; without the Release they
  // would leak.
  auto* chain = new DeviceSwapChain(this);
  swapChain_.Reset(chain);
  chain->Release();
  NoteLife("CreateDevice");
}

Device::~Device() {
  // An application may still hold the swap chain it got from GetSwapChain, so the chain can
  // outlive the device and is detached while the device is still whole.
  static_cast<DeviceSwapChain*>(swapChain_.get())->Detach();
  for (auto& target : targets_) target.Reset(nullptr);
  depth_.Reset(nullptr);
  backBuffer_.Reset(nullptr);
  autoDepth_.Reset(nullptr);
  for (auto& texture : textures_) texture.Reset(nullptr);
  // This array mirrors textures_ slot by slot, so it is emptied together with it, here and in
  // ResetState; an entry left behind would refer to a texture the device no longer holds.
  std::fill(std::begin(textureGl_), std::end(textureGl_), nullptr);
  for (auto& stream : streams_) stream.Reset(nullptr);
  indices_.Reset(nullptr);
  declaration_.Reset(nullptr);
  vertexShader_.Reset(nullptr);
  pixelShader_.Reset(nullptr);
  {
    // OpenGL names can be deleted only while a context is current. These members are therefore
    // reset by hand inside the scope, since their own destructors would run after it has closed.
    // If the scope cannot be had, the deletions here are skipped.
    GlScope scope(*shared_->core);
    if (scope) {
      fixedPrograms_.reset();
      fixedVertexBlock_.reset();
      fixedPixelBlock_.reset();
      for (auto& [key, name] : samplers_) glDeleteSamplers(1, &name);
      upVertices_.reset();
      upIndices_.reset();
      if (presentFramebuffer_ != 0) glDeleteFramebuffers(1, &presentFramebuffer_);
    }
  }
  NoteLife("ReleaseDevice");
}

// Fills the gaps in parameters_ in place, which is how Reset can hand the completed values back to
// its caller. Then it makes the back buffer and, if asked for, a depth buffer of the same size,
// and binds both through ResetState. A failure returns before ResetState.
bool Device::MakeSwapChain() {
  win32::HWND window = parameters_.hDeviceWindow != nullptr ? parameters_.hDeviceWindow : focusWindow_;
  if (parameters_.BackBufferWidth == 0 || parameters_.BackBufferHeight == 0) {
    // Windowed with no size: the window's client area.
    win32::RECT client{0, 0, 0, 0};
    if (window != nullptr) win32::GetClientRect(window, &client);
    // Each dimension is filled in on its own: 800 by 0 keeps the 800 and takes only the height
    // from the window. The lower bound of 1 covers a missing window or one with an empty client
    // area.
    if (parameters_.BackBufferWidth == 0) parameters_.BackBufferWidth = std::max(1, client.right - client.left);
    if (parameters_.BackBufferHeight == 0) parameters_.BackBufferHeight = std::max(1, client.bottom - client.top);
  }
  if (parameters_.BackBufferFormat == D3DFMT_UNKNOWN) parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
  // One back buffer is made whatever the count says, and GetBackBuffer accepts index 0 alone.
  if (parameters_.BackBufferCount == 0) parameters_.BackBufferCount = 1;
  auto buffer = std::make_shared<Store>(shared_, parameters_.BackBufferFormat, parameters_.BackBufferWidth,
                                        parameters_.BackBufferHeight, 1, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                        (parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, nullptr);
  // The back buffer must have an OpenGL texture, since it becomes render target 0 and Show
  // attaches that texture in order to present it.
  if (!buffer->ok() || buffer->gl() == nullptr) return false;
  auto* surface = new Surface(buffer, 0, true);
  backBuffer_.Reset(surface);
  surface->Release();
  // Dropped before the test, so a reset that no longer asks for a depth buffer does not keep the
  // old one.
  autoDepth_.Reset(nullptr);
  if (parameters_.EnableAutoDepthStencil != 0) {
    auto depth = std::make_shared<Store>(shared_, parameters_.AutoDepthStencilFormat, parameters_.BackBufferWidth,
                                         parameters_.BackBufferHeight, 1, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL,
                                         false, nullptr);
    if (!depth->ok()) return false;
    auto* depthSurface = new Surface(depth, 0, true);
    autoDepth_.Reset(depthSurface);
    depthSurface->Release();
  }
  // Comes last because ResetState reads both surfaces: the back buffer becomes target 0, and the
  // presence of a depth buffer decides whether depth testing starts enabled.
  ResetState();
  return true;
}

// Puts the device back as if newly created: default state, no textures, buffers or shaders, and
// the back buffer and automatic depth buffer bound again. It reads the sizes in parameters_, so
// those must be complete by now.
void Device::ResetState() {
  // The serials are raised, not set to zero, so that a number remembered from before the reset
  // cannot match the current one and pass old derived data off as fresh.
  ++stateSerial_;
  ++fixedConstantsSerial_;
  for (unsigned long long& serial : samplerSerials_) ++serial;
  ++constantsSerial_;
  ++clipPlanesSerial_;
  lastVertexConstants_.clear();
  lastPixelConstants_.clear();
  SetDefaults(&state_, autoDepth_.get() != nullptr);
  for (auto& target : targets_) target.Reset(nullptr);
  targets_[0].Reset(backBuffer_.get());
  depth_.Reset(autoDepth_.get());
  state_.viewport = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0, 1};
  state_.scissor = {0, 0, static_cast<int>(parameters_.BackBufferWidth),
                    static_cast<int>(parameters_.BackBufferHeight)};
  for (auto& texture : textures_) texture.Reset(nullptr);
  std::fill(std::begin(textureGl_), std::end(textureGl_), nullptr);
  for (auto& stream : streams_) stream.Reset(nullptr);
  indices_.Reset(nullptr);
  declaration_.Reset(nullptr);
  fvf_ = 0;
  fvfElements_.clear();
  vertexShader_.Reset(nullptr);
  pixelShader_.Reset(nullptr);
  // A reset in the middle of a scene closes it; otherwise the next BeginScene would be refused.
  sceneOpen_ = false;
}

// Loss goes through three steps: Lost, then NotReset once the cause has gone, then None after a
// successful Reset. Passing false therefore does not revive the device, and it changes nothing
// unless the device is in the Lost step.
void Device::set_lost(bool lost) {
  if (lost) {
    loss_ = Loss::Lost;
  } else if (loss_ == Loss::Lost) {
    loss_ = Loss::NotReset;
  }
}

// The two error codes tell the application what to do next: wait while the device is lost, or call
// Reset once it is ready for that.
HRESULT Device::TestCooperativeLevel() {
  switch (loss_) {
    case Loss::Lost:
      return D3DERR_DEVICELOST;
    case Loss::NotReset:
      return D3DERR_DEVICENOTRESET;
    case Loss::None:
      break;
  }
  return win32::S_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  if (loss_ == Loss::Lost) return D3DERR_DEVICELOST;
  // Every default-pool resource must have gone first, as on Windows.
  if (shared_->defaultResources > 0) return D3DERR_INVALIDCALL;
  NoteLife("Reset");
  // Target 0 and the depth binding usually refer to the same surfaces as these two members, so the
  // bindings are cleared as well; otherwise the old buffers would stay alive while the new ones
  // are made.
  backBuffer_.Reset(nullptr);
  autoDepth_.Reset(nullptr);
  for (auto& target : targets_) target.Reset(nullptr);
  depth_.Reset(nullptr);
  parameters_ = *parameters;
  if (!MakeSwapChain()) return D3DERR_NOTAVAILABLE;
  *parameters = parameters_;
  // Cleared only after the new swap chain exists, so when Reset fails on a device that was lost,
  // TestCooperativeLevel goes on answering that a reset is needed.
  loss_ = Loss::None;
  return win32::S_OK;
}

// The checks a texture of any shape makes, and its level count (0 for
// none: the call is refused).
UINT Device::TextureLevels(UINT width, UINT height, UINT levels, DWORD usage, int format, int pool) const {
  const D3DCAPS9 caps = CapsOf(profile_);
  // An unknown format mapping is refused here, so the creation methods that come through this
  // check need no format test of their own beyond their special cases.
  if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
      pool < D3DPOOL_DEFAULT || pool > D3DPOOL_SCRATCH || MappingOf(format).format == opengl::PixelFormat::Unknown) {
    return 0;
  }
  // Drawable textures live only in the default pool; dynamic ones anywhere
  // but the managed pool (system-memory staging textures are dynamic).
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0 && pool != D3DPOOL_DEFAULT) return 0;
  if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return 0;
  // Counts the levels down to a single pixel from the longer side: 256 by 64 shifts to zero after
  // nine steps and so has nine levels, 256 down to 1. A 1 by 1 texture has one.
  UINT most = 1;
  while ((std::max(width, height) >> most) != 0) ++most;
  // Zero asks for the full chain, and a request for too many levels is cut to it rather than
  // refused. The result is thus at least 1 on success, which leaves 0 free to mean refusal.
  if (levels == 0 || levels > most) levels = most;
  // With generated mipmaps only the top level belongs to the application, so the texture reports
  // just that one.
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) != 0) levels = 1;
  return levels;
}

// The output is nulled before any further check, so a refused call leaves no stale pointer with
// the caller. Bad arguments give INVALIDCALL, a store that could not be made gives NOTAVAILABLE.
// The other creation methods follow the same pattern.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, int format, int pool,
                              IDirect3DTexture9** texture, void*) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  levels = TextureLevels(width, height, levels, usage, format, pool);
  if (levels == 0) return D3DERR_INVALIDCALL;
  auto store = std::make_shared<Store>(shared_, format, width, height, levels, pool, usage, false, "Texture");
  if (!store->ok()) return D3DERR_NOTAVAILABLE;
  *texture = new Texture(std::move(store));
  return win32::S_OK;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, int format, int pool,
                                  IDirect3DCubeTexture9** texture, void*) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  levels = TextureLevels(edge, edge, levels, usage, format, pool);
  // Cube faces are square, so the one edge was checked as both width and height. Depth formats
  // pass that shared check and are turned away here.
  if (levels == 0 || IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  auto store = std::make_shared<Store>(shared_, format, edge, edge, levels, pool, usage, false, "Texture",
                                       opengl::TextureShape::Cube);
  if (!store->ok()) return D3DERR_NOTAVAILABLE;
  *texture = new CubeTexture(std::move(store));
  return win32::S_OK;
}

// A drawable surface of its own: plain, or multisampled when asked for a
// sample count the device offers.
HRESULT Device::CreateDrawableSurface(UINT width, UINT height, int format, int multiSample, BOOL lockable,
                                      bool depth, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const bool multisampled = multiSample != D3DMULTISAMPLE_NONE;
  // The format has to suit the kind of surface: a render target refuses depth formats and a depth
  // surface refuses all others. A lockable multisampled surface is refused as well, since OpenGL
  // has no direct transfer between memory and multisampled textures.
  if (width == 0 || height == 0 || IsDepthFormat(format) != depth ||
      (multisampled && (!OffersMultisampleType(multiSample) || lockable != 0))) {
    return D3DERR_INVALIDCALL;
  }
  // The multisample type doubles as the sample count, because the Direct3D values are numbered
  // that way: D3DMULTISAMPLE_4_SAMPLES is 4. A plain surface passes 0, the value the copy methods
  // test for.
  auto store = std::make_shared<Store>(
      shared_, format, width, height, 1, D3DPOOL_DEFAULT, depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET,
      lockable != 0, depth ? "DepthStencilSurface" : "RenderTarget",
      multisampled ? opengl::TextureShape::Multisample : opengl::TextureShape::Plain, static_cast<UINT>(multiSample));
  if (!store->ok()) return D3DERR_NOTAVAILABLE;
  *surface = new Surface(std::move(store), 0, true);
  return win32::S_OK;
}

// The unnamed DWORD, the multisample quality, has no effect, and neither has the shared handle.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, int format, int multiSample, DWORD, BOOL lockable,
                                   IDirect3DSurface9** surface, void*) {
  return CreateDrawableSurface(width, height, format, multiSample, lockable, false, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, int format, int multiSample, DWORD, BOOL,
                                          IDirect3DSurface9** surface, void*) {
  return CreateDrawableSurface(width, height, format, multiSample, 0, true, surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, int format, int pool,
                                            IDirect3DSurface9** surface, void*) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || pool == D3DPOOL_MANAGED || IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  // A plain surface in the default pool is asked for as lockable, since applications may lock
  // these without a special flag. It has no usage bits, so it is neither a render target nor a
  // depth buffer.
  auto store =
      std::make_shared<Store>(shared_, format, width, height, 1, pool, 0, pool == D3DPOOL_DEFAULT, "PlainSurface");
  if (!store->ok()) return D3DERR_NOTAVAILABLE;
  *surface = new Surface(std::move(store), 0, true);
  return win32::S_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD, DWORD, int pool, IDirect3DVertexBuffer9** buffer, void*) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The pools are numbered default, managed, system memory, scratch, so this range lets in the
  // first three and refuses scratch.
  if (length == 0 || pool < D3DPOOL_DEFAULT || pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  auto* made = new VertexBuffer(shared_, length, pool, 0, "VertexBuffer");
  // The buffer is built first and then asked whether it worked. A failed one goes through Release,
  // not delete, as its lifetime is run by its reference count.
  if (!made->ok()) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *buffer = made;
  return win32::S_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD, int format, int pool, IDirect3DIndexBuffer9** buffer, void*) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || pool < D3DPOOL_DEFAULT ||
      pool > D3DPOOL_SYSTEMMEM) {
    return D3DERR_INVALIDCALL;
  }
  auto* made = new IndexBuffer(shared_, length, pool, format, "IndexBuffer");
  if (!made->ok()) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *buffer = made;
  return win32::S_OK;
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, int format,
                                    int pool, IDirect3DVolumeTexture9** texture, void*) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const UINT extent = CapsOf(profile_).MaxVolumeExtent;
  // Volumes are not drawn into.
  if (depth == 0 || depth > extent || width > extent || height > extent ||
      (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) {
    return D3DERR_INVALIDCALL;
  }
  // The level chain runs down the longest side.
  const UINT longest = std::max({width, height, depth});
  // A zero width or height has to be caught here because the longest side would hide it: 0 by 16
  // by 16 has a longest side of 16. A volume of 32 by 8 by 64 is measured as 64 and may have seven
  // levels.
  levels = width == 0 || height == 0 ? 0 : TextureLevels(longest, longest, levels, usage, format, pool);
  if (levels == 0 || IsDepthFormat(format) || opengl::InfoOf(MappingOf(format).format).compressed)
    return D3DERR_INVALIDCALL;
  auto* made = new VolumeTexture(shared_, format, width, height, depth, levels, pool);
  if (!made->ok()) {
    made->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *texture = made;
  return win32::S_OK;
}

// Copies the element list up to its end marker into a vector the declaration owns, so the caller's
// array need not outlive the call.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
  if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  std::vector<Element> made;
  constexpr int kMostElements = 64;
  for (int i = 0;; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    // The end marker is looked for before the limits are applied, both because its stream number
    // would fail them and so that 64 elements followed by the marker are accepted.
    if (e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED) break;
    // A 65th element is refused, which also stops the walk through an array that has no end
    // marker.
    if (i >= kMostElements || e.Stream >= kStreams || e.Type > D3DDECLTYPE_FLOAT16_4) return D3DERR_INVALIDCALL;
    made.push_back({e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex});
  }
  *declaration = new VertexDeclaration(std::move(made));
  return win32::S_OK;
}

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  if (function == nullptr || shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  // A profile whose caps report no vertex shaders refuses them at creation too, so that what the
  // device does agrees with what GetDeviceCaps says.
  if (CapsOf(profile_).VertexShaderVersion == 0) return D3DERR_INVALIDCALL;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_NOTAVAILABLE;
  // The code is GLSL text, ended by a zero byte.
  const char* source = reinterpret_cast<const char*>(function);
  auto compiled = std::make_unique<opengl::Shader>(GL_VERTEX_SHADER, source, opengl::ClipPlanes::User);
  // An HRESULT cannot carry the compiler's text, so the log is left on the shared core before the
  // call is refused.
  if (!compiled->ok()) {
    shared_->core->set_shaderMessage(compiled->log());
    return D3DERR_INVALIDCALL;
  }
  *shader = new VertexShader(shared_, std::move(compiled), FeedsOf(source));
  return win32::S_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  if (function == nullptr || shader == nullptr) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  if (CapsOf(profile_).PixelShaderVersion == 0) return D3DERR_INVALIDCALL;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_NOTAVAILABLE;
  // The alpha test is worked into the shader's source before compiling, as core OpenGL has no such
  // state. The rewritten string is a temporary that lives to the end of this statement, so its
  // c_str() is good for the constructor call only.
  auto compiled = std::make_unique<opengl::Shader>(
      GL_FRAGMENT_SHADER, PixelShaderWithAlphaTest(reinterpret_cast<const char*>(function)).c_str());
  if (!compiled->ok()) {
    shared_->core->set_shaderMessage(compiled->log());
    return D3DERR_INVALIDCALL;
  }
  *shader = new PixelShader(shared_, std::move(compiled));
  return win32::S_OK;
}

// One swap chain with one buffer exists, so only 0 and 0 are accepted. The surface goes out with a
// reference of its own, which the caller must release; GetSwapChain, GetRenderTarget and
// GetDepthStencilSurface do the same.
HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, int, IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (swapChain != 0 || index != 0 || backBuffer_.get() == nullptr) return D3DERR_INVALIDCALL;
  *surface = backBuffer_.get();
  (*surface)->AddRef();
  return win32::S_OK;
}

HRESULT Device::GetSwapChain(UINT index, IDirect3DSwapChain9** chain) {
  if (chain == nullptr || index != 0) return D3DERR_INVALIDCALL;
  *chain = swapChain_.get();
  (*chain)->AddRef();
  return win32::S_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  if (caps == nullptr) return D3DERR_INVALIDCALL;
  *caps = CapsOf(profile_);
  return win32::S_OK;
}

// There are four target slots. Slots 1 to 3 may be emptied with null, but slot 0 must hold a
// surface, and a surface without an OpenGL texture cannot be drawn into and is refused.
HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index >= 4 || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
  if (surface != nullptr && AsSurface(surface)->store().gl() == nullptr) return D3DERR_INVALIDCALL;
  targets_[index].Reset(surface);
  if (index == 0) {
    // A new first target brings the viewport to all of it.
    const Store& store = AsSurface(surface)->store();
    // The sizes are those of the bound mip level: level 1 of a 256 by 256 texture gives a viewport
    // and scissor of 128 by 128. Changing slots 1 to 3 leaves both alone, so a viewport meant for
    // a new first target must be set after it.
    const UINT level = AsSurface(surface)->level();
    state_.viewport = {0, 0, store.Width(level), store.Height(level), 0, 1};
    state_.scissor = {0, 0, static_cast<int>(store.Width(level)), static_cast<int>(store.Height(level))};
    ++fixedConstantsSerial_;
  }
  return win32::S_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (surface == nullptr || index >= 4) return D3DERR_INVALIDCALL;
  *surface = targets_[index].get();
  if (*surface == nullptr) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return win32::S_OK;
}

// Null is accepted here, unlike for render target 0, and leaves the device without a depth buffer.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  depth_.Reset(surface);
  return win32::S_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = depth_.get();
  if (*surface == nullptr) return D3DERR_NOTFOUND;
  (*surface)->AddRef();
  return win32::S_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  state_.viewport = *viewport;
  // Only the constants' serial moves, as for the material and the transforms: these change values
  // the fixed-function program reads, not which program is needed. Changes that may call for
  // another program raise stateSerial_ as well.
  ++fixedConstantsSerial_;
  return win32::S_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  state_.material = *material;
  ++fixedConstantsSerial_;
  return win32::S_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return win32::S_OK;
}

HRESULT Device::SetRenderState(DWORD state, DWORD value) {
  ++stateSerial_;
  ++fixedConstantsSerial_;
  if (state >= std::size(state_.render)) return D3DERR_INVALIDCALL;
  state_.render[state] = value;
  return win32::S_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
  // Samplers 0 to 15 keep their numbers, and the vertex texture samplers, which Direct3D numbers
  // from 257, follow from slot 16: 257 becomes 16 and 258 becomes 17. SetTexture folds its stages
  // in the same way.
  const DWORD index = sampler < 16 ? sampler : sampler - D3DVERTEXTEXTURESAMPLER0 + 16;
  // The gap between the two ranges needs its own test, because the unsigned sum wraps back into
  // range there: 250 - 257 + 16 is 9, which would quietly overwrite sampler 9.
  if ((sampler >= 16 && (sampler < D3DVERTEXTEXTURESAMPLER0 || index >= kSamplers)) || type >= 14)
    return D3DERR_INVALIDCALL;
  state_.sampler[index][type] = value;
  // Each sampler has a serial of its own, so a change to one does not mark the others as changed.
  ++samplerSerials_[index];
  return win32::S_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  ++stateSerial_;
  ++fixedConstantsSerial_;
  if (stage >= kStages || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  state_.stage[stage][type] = value;
  return win32::S_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  const DWORD index = stage < 16 ? stage : stage - D3DVERTEXTEXTURESAMPLER0 + 16;
  if (stage >= 16 && (stage < D3DVERTEXTEXTURESAMPLER0 || index >= kSamplers)) return D3DERR_INVALIDCALL;
  // The fixed-function program asks only whether a stage has a texture: a
  // sprite's texture after another's leaves it as it is.
  if (index < kStages && (texture != nullptr) != (textures_[index].get() != nullptr)) ++stateSerial_;
  textures_[index].Reset(texture);
  // Looked up once at binding time and kept beside the reference; the two arrays must change
  // together.
  textureGl_[index] = GlTextureOf(texture);
  return win32::S_OK;
}

// A state that matches none of the tests below is accepted with S_OK, but its matrix is stored
// nowhere.
HRESULT Device::SetTransform(int state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  ++fixedConstantsSerial_;
  if (state == D3DTS_WORLD) state_.world = *matrix;
  if (state == D3DTS_VIEW) state_.view = *matrix;
  if (state == D3DTS_PROJECTION) state_.projection = *matrix;
  if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kStages) state_.textureTransforms[state - D3DTS_TEXTURE0] = *matrix;
  return win32::S_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
  ++stateSerial_;
  ++fixedConstantsSerial_;
  if (light == nullptr) return D3DERR_INVALIDCALL;
  state_.lights[index] = *light;
  return win32::S_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  ++stateSerial_;
  ++fixedConstantsSerial_;
  // The switch is kept apart from the light's description under the same index, so the two calls
  // may come in either order.
  state_.lightsOn[index] = enable != 0;
  return win32::S_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
  if (plane == nullptr || index >= 6) return D3DERR_INVALIDCALL;
  std::copy_n(plane, 4, state_.clipPlanes[index]);
  // Clip planes have their own serial, so moving one does not mark the fixed-function state or the
  // shader constants as changed.
  ++clipPlanesSerial_;
  return win32::S_OK;
}

HRESULT Device::SetScissorRect(const win32::RECT* rect) {
  if (rect == nullptr) return D3DERR_INVALIDCALL;
  state_.scissor = *rect;
  return win32::S_OK;
}

// Scenes do not nest: a second BeginScene without an EndScene is refused, as is an EndScene
// without a scene. Apart from that check the pair does nothing but turn the flag.
HRESULT Device::BeginScene() {
  if (sceneOpen_) return D3DERR_INVALIDCALL;
  sceneOpen_ = true;
  return win32::S_OK;
}

HRESULT Device::EndScene() {
  if (!sceneOpen_) return D3DERR_INVALIDCALL;
  sceneOpen_ = false;
  return win32::S_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  ++stateSerial_;
  declaration_.Reset(declaration);
  return win32::S_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
  ++stateSerial_;
  fvf_ = fvf;
  // The code is expanded into elements at once, which gives it the same form a vertex declaration
  // has.
  fvfElements_ = ElementsOfFvf(fvf, nullptr);
  // Setting an FVF code takes the place of a declaration.
  if (fvf != 0) declaration_.Reset(nullptr);
  return win32::S_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  vertexShader_.Reset(shader);
  return win32::S_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  pixelShader_.Reset(shader);
  return win32::S_OK;
}

namespace {

// Copies whole registers of M components each into a bank of N. Both sizes are deduced from the
// array passed in, so the bounds always fit the bank being written.
template <typename T, std::size_t N, std::size_t M>
HRESULT CopyRegisters(T (&registers)[N][M], UINT start, const T* data, UINT count) {
  // Written as a subtraction so that a huge count cannot wrap the sum past the check. With 256
  // registers, start 254 takes a count of 2 and refuses 3. The first test keeps N - start from
  // going below zero.
  if (data == nullptr || start > N || count > N - start) return D3DERR_INVALIDCALL;
  std::memcpy(registers[start], data, sizeof(T) * M * count);
  return win32::S_OK;
}

// A boolean register is a single value, not a row of components, so the count is a plain number of
// BOOLs.
HRESULT CopyBooleans(BOOL (&registers)[16], UINT start, const BOOL* data, UINT count) {
  if (data == nullptr || start > 16 || count > 16 - start) return D3DERR_INVALIDCALL;
  std::copy_n(data, count, registers + start);
  return win32::S_OK;
}

}  // namespace

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  // The six constant setters share this serial, so a change in one bank, vertex or pixel, marks
  // the constants as a whole as changed.
  ++constantsSerial_;
  return CopyRegisters(state_.vertexConstants, start, data, count);
}
HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  ++constantsSerial_;
  return CopyRegisters(state_.vertexIntegers, start, data, count);
}
HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  ++constantsSerial_;
  return CopyBooleans(state_.vertexBooleans, start, data, count);
}
HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  ++constantsSerial_;
  return CopyRegisters(state_.pixelConstants, start, data, count);
}
HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  ++constantsSerial_;
  return CopyRegisters(state_.pixelIntegers, start, data, count);
}
HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  ++constantsSerial_;
  return CopyBooleans(state_.pixelBooleans, start, data, count);
}

// Only records the binding; the stream number is the one thing checked. The buffer may be null,
// which empties the slot.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream >= kStreams) return D3DERR_INVALIDCALL;
  streams_[stream].Reset(buffer);
  streamOffsets_[stream] = offset;
  streamStrides_[stream] = stride;
  return win32::S_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
  indices_.Reset(buffer);
  return win32::S_OK;
}

// Copies between memory and OpenGL -------------------------------------

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) {
  if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
  // Volume textures have a class and an update path of their own, so they are told apart first. A
  // volume can only be copied to another volume; a mix of the two kinds is refused.
  auto* fromVolume = dynamic_cast<VolumeTexture*>(source);
  auto* toVolume = dynamic_cast<VolumeTexture*>(destination);
  if (fromVolume != nullptr || toVolume != nullptr)
    return fromVolume != nullptr && toVolume != nullptr ? fromVolume->UpdateInto(*toVolume) : D3DERR_INVALIDCALL;
  Store* fromStore = StoreOf(source);
  Store* toStore = StoreOf(destination);
  if (fromStore == nullptr || toStore == nullptr) return D3DERR_INVALIDCALL;
  Store& from = *fromStore;
  Store& to = *toStore;
  // The copy goes from system memory to the default pool and neither converts nor scales, so
  // format, face count and top-level size must match. The level counts may differ.
  if (from.pool() != D3DPOOL_SYSTEMMEM || to.pool() != D3DPOOL_DEFAULT || from.format() != to.format() ||
      from.faces() != to.faces() || from.Width(0) != to.Width(0) || from.Height(0) != to.Height(0) ||
      to.gl() == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  const int pitch = from.Pitch(0);
  const unsigned bytes = opengl::InfoOf(MappingOf(from.format()).format).bytes;
  for (UINT face = 0; face < from.faces(); ++face) {
    for (const win32::RECT& r : from.dirty(face)) {
      // Finds the rectangle's first pixel in the face's top level. With a pitch of 1024 and 4
      // bytes a pixel, left 8 and top 2 start at 2 * 1024 + 8 * 4 = 2080. The full pitch is passed
      // on, since the rows of a narrow rectangle still lie that far apart.
      const std::uint8_t* start = from.Memory(0, face).data() + static_cast<std::size_t>(r.top) * pitch +
                                  static_cast<std::size_t>(r.left) * bytes;
      to.gl()->Write(0, r.left, r.top, r.right - r.left, r.bottom - r.top, start, pitch, face);
    }
    // The changes count as delivered, so the next call sends only what has been touched since.
    // That holds for other destinations too: a second texture updated from the same source does
    // not get these rectangles again.
    from.dirty(face).clear();
    // The lower levels go whole.
    for (UINT level = 1; level < std::min(from.levels(), to.levels()); ++level) {
      to.gl()->Write(level, 0, 0, to.Width(level), to.Height(level), from.Memory(level, face).data(),
                     from.Pitch(level), face);
    }
  }
  return win32::S_OK;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const win32::RECT* sourceRect,
                              IDirect3DSurface9* destination, const win32::POINT* destinationPoint) {
  if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
  Surface& from = *AsSurface(source);
  Surface& to = *AsSurface(destination);
  win32::RECT area{};
  // Pixels move without conversion or scaling, so the formats must be equal, and a multisampled
  // destination is refused because it cannot be written from memory.
  if (from.store().pool() != D3DPOOL_SYSTEMMEM || to.store().pool() != D3DPOOL_DEFAULT ||
      from.store().format() != to.store().format() || to.store().gl() == nullptr || to.store().samples() != 0 ||
      !AreaOf(from, sourceRect, &area)) {
    return D3DERR_INVALIDCALL;
  }
  // With no point given, the area lands at the same position it has in the source, not in the top
  // left corner.
  const int x = destinationPoint != nullptr ? destinationPoint->x : area.left;
  const int y = destinationPoint != nullptr ? destinationPoint->y : area.top;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // AreaOf has checked only the source, so the destination's bounds are tested here against its
  // own mip level.
  if (x < 0 || y < 0 || x + width > static_cast<int>(to.store().Width(to.level())) ||
      y + height > static_cast<int>(to.store().Height(to.level()))) {
    return D3DERR_INVALIDCALL;
  }
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  const int pitch = from.store().Pitch(from.level());
  const unsigned bytes = opengl::InfoOf(MappingOf(from.store().format()).format).bytes;
  const std::uint8_t* start = from.store().Memory(from.level(), from.face()).data() +
                              static_cast<std::size_t>(area.top) * pitch +
                              static_cast<std::size_t>(area.left) * bytes;
  // The source's dirty rectangles are left as they are, so a later UpdateTexture from the same
  // texture still sends them.
  to.store().gl()->Write(to.level(), x, y, width, height, start, pitch, to.face());
  return win32::S_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
  if (renderTarget == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
  Surface& from = *AsSurface(renderTarget);
  Surface& to = *AsSurface(destination);
  // A multisampled target is resolved by StretchRect first, as on Windows.
  if (from.store().gl() == nullptr || from.store().samples() != 0 || to.store().pool() != D3DPOOL_SYSTEMMEM ||
      from.store().format() != to.store().format() ||
      from.store().Width(from.level()) != to.store().Width(to.level()) ||
      from.store().Height(from.level()) != to.store().Height(to.level())) {
    return D3DERR_INVALIDCALL;
  }
  // The caller waits for pixels that cannot be had, so this reports the loss, whereas StretchRect,
  // ColorFill and Clear return S_OK and do nothing.
  if (!Drawing()) return D3DERR_DEVICELOST;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  // Reads straight into the destination's own memory. The sizes and formats were found equal
  // above, so the read fills that level exactly, spaced by its pitch.
  from.store().gl()->Read(from.level(), to.store().Memory(to.level(), to.face()).data(),
                          static_cast<std::size_t>(to.store().Pitch(to.level())), from.face());
  return win32::S_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const win32::RECT* sourceRect, IDirect3DSurface9* destination,
                            const win32::RECT* destinationRect, int filter) {
  if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
  Surface& from = *AsSurface(source);
  Surface& to = *AsSurface(destination);
  win32::RECT a{};
  win32::RECT b{};
  // A multisampled surface is a source to be resolved, never a destination.
  if (from.store().gl() == nullptr || to.store().gl() == nullptr || from.store().pool() != D3DPOOL_DEFAULT ||
      to.store().pool() != D3DPOOL_DEFAULT || !AreaOf(from, sourceRect, &a) || !AreaOf(to, destinationRect, &b) ||
      (source == destination) || to.store().samples() != 0) {
    return D3DERR_INVALIDCALL;
  }
  const bool depth = IsDepthFormat(from.store().format());
  const bool sameSize = a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
  // A colour source of another size is resolved through a middle texture below; a multisampled
  // depth source has no such path and must match in size.
  if (depth && from.store().samples() != 0 && !sameSize) return D3DERR_INVALIDCALL;
  if (!Drawing()) return win32::S_OK;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  // Stencil travels with depth when the format holds both. The same flag tells the framebuffers
  // below to attach it, so that the mask and the attachments agree.
  const bool stencil = depth && opengl::InfoOf(MappingOf(from.store().format()).format).stencil;
  const GLenum mask = depth ? GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0) : GL_COLOR_BUFFER_BIT;
  // Both keep their top row first, so rectangles go across unflipped.
  const auto blit = [&](const opengl::Attachment& fromAttachment, const win32::RECT& r,
                        const opengl::Attachment& toAttachment, const win32::RECT& s, GLenum glFilter) {
    // The attachments go into two scratch framebuffers, one to read and one to draw, as depth or
    // as the single colour attachment to suit the mask.
    if (depth) {
      shared_->core->scratchSource().Bind(GL_READ_FRAMEBUFFER, nullptr, 0, fromAttachment, stencil);
      shared_->core->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, nullptr, 0, toAttachment, stencil);
    } else {
      shared_->core->scratchSource().Bind(GL_READ_FRAMEBUFFER, &fromAttachment, 1, {}, false);
      shared_->core->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, &toAttachment, 1, {}, false);
    }
    glBlitFramebuffer(r.left, r.top, r.right, r.bottom, s.left, s.top, s.right, s.bottom, mask, glFilter);
  };
  // A blit obeys the scissor test, so one left on by earlier drawing would cut the copy.
  glDisable(GL_SCISSOR_TEST);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // OpenGL refuses a linear filter for depth and stencil, and at equal size there is nothing to
  // filter, so linear is kept for colour copies that really stretch.
  const GLenum stretchFilter = depth || sameSize || filter != D3DTEXF_LINEAR ? GL_NEAREST : GL_LINEAR;
  if (from.store().samples() != 0 && !sameSize) {
    // OpenGL resolves only at the same size: resolve the source rectangle,
    // then stretch that.
    opengl::Texture resolved(MappingOf(from.store().format()).format, static_cast<unsigned>(a.right - a.left),
                             static_cast<unsigned>(a.bottom - a.top), 1);
    // The middle texture holds the source rectangle alone, so its coordinates start again at zero:
    // a source spanning 100 to 300 becomes 0 to 200.
    const win32::RECT whole{0, 0, a.right - a.left, a.bottom - a.top};
    const opengl::Attachment middle{resolved.name(), 0};
    blit(from.Attachment(), a, middle, whole, GL_NEAREST);
    blit(middle, whole, to.Attachment(), b, stretchFilter);
    // The texture is deleted at the end of this block and OpenGL may give its name to a new one,
    // so the core must drop what it keeps under that name first.
    shared_->core->ForgetTexture(resolved.name());
  } else {
    blit(from.Attachment(), a, to.Attachment(), b, stretchFilter);
  }
  // The direct OpenGL calls above went past the tracked state, which must be forgotten or later
  // drawing would take outdated values for current ones. ColorFill, Clear and Show end the same
  // way for this reason.
  shared_->core->state().Forget();
  return win32::S_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const win32::RECT* rect, D3DCOLOR colour) {
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  Surface& target = *AsSurface(surface);
  win32::RECT area{};
  if (target.store().gl() == nullptr || target.store().pool() != D3DPOOL_DEFAULT ||
      IsDepthFormat(target.store().format()) || !AreaOf(target, rect, &area)) {
    return D3DERR_INVALIDCALL;
  }
  if (!Drawing()) return win32::S_OK;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  const opengl::Attachment attachment = target.Attachment();
  shared_->core->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, &attachment, 1, {}, false);
  // The clear is confined by the scissor box, which is set to the requested area. The device's own
  // viewport and scissor rectangle play no part, unlike in Clear.
  glEnable(GL_SCISSOR_TEST);
  glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // A D3DCOLOR is laid out as alpha, red, green, blue from the top byte down, while OpenGL wants
  // red first: 0x80FF0000 becomes red 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
  const float value[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                          (colour >> 24) / 255.0f};
  glClearBufferfv(GL_COLOR, 0, value);
  shared_->core->state().Forget();
  return win32::S_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
  // A count of zero with no rectangles is valid and means the whole viewport; a count without an
  // array is not.
  if ((count != 0 && rects == nullptr) || flags == 0) return D3DERR_INVALIDCALL;
  Surface* depthSurface = DepthSurface();
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depthSurface == nullptr) return D3DERR_INVALIDCALL;
  if (!Drawing()) return win32::S_OK;
  GlScope scope(*shared_->core);
  if (!scope) return D3DERR_INVALIDCALL;
  opengl::Attachment colours[4];
  unsigned colourCount = 0;
  // Targets keep their slot numbers, and the count is one past the last slot in use: with targets
  // 0 and 2 bound it is 3, and slot 1 stays an empty attachment that the clearing loop skips.
  for (unsigned i = 0; i < 4; ++i) {
    if (targets_[i].get() != nullptr) {
      colours[i] = AsSurface(targets_[i].get())->Attachment();
      colourCount = i + 1;
    }
  }
  const bool hasStencil =
      depthSurface != nullptr && opengl::InfoOf(MappingOf(depthSurface->store().format()).format).stencil;
  shared_->core->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, colours, colourCount,
                                      depthSurface != nullptr ? depthSurface->Attachment() : opengl::Attachment{},
                                      hasStencil);
  // A clear covers the viewport (and the scissor rectangle when that test
  // is on), cut to each rectangle given.
  const D3DVIEWPORT9& v = state_.viewport;
  win32::RECT limit{static_cast<int>(v.X), static_cast<int>(v.Y), static_cast<int>(v.X + v.Width),
                    static_cast<int>(v.Y + v.Height)};
  if (state_.render[D3DRS_SCISSORTESTENABLE] != 0) {
    // The overlap of the two rectangles. If they do not meet, the result is empty or inverted, and
    // the loop below passes over it.
    limit = {std::max(limit.left, state_.scissor.left), std::max(limit.top, state_.scissor.top),
             std::min(limit.right, state_.scissor.right), std::min(limit.bottom, state_.scissor.bottom)};
  }
  std::vector<win32::RECT> areas;
  if (count == 0) areas.push_back(limit);
  for (DWORD i = 0; i < count; ++i) {
    // Each rectangle is cut to the limit: with a limit from 0 to 800, a rectangle from 700 to 900
    // clears 700 to 800.
    areas.push_back({std::max(limit.left, rects[i].x1), std::max(limit.top, rects[i].y1),
                     std::min(limit.right, rects[i].x2), std::min(limit.bottom, rects[i].y2)});
  }
  glEnable(GL_SCISSOR_TEST);
  // OpenGL clears obey the write masks, while a Direct3D clear does not heed the write states, so
  // colour, depth and stencil writes are all opened first.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const float value[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                          (colour >> 24) / 255.0f};
  const auto stencilValue = static_cast<GLint>(stencil & 0xFF);
  for (const win32::RECT& r : areas) {
    // An area cut down to nothing must be skipped, since glScissor raises an error on a negative
    // width or height and would leave the previous box in force for the clear.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if ((flags & D3DCLEAR_TARGET) != 0) {
      for (unsigned i = 0; i < colourCount; ++i) {
        if (colours[i].texture != 0) glClearBufferfv(GL_COLOR, static_cast<GLint>(i), value);
      }
    }
    const bool clearsDepth = (flags & D3DCLEAR_ZBUFFER) != 0;
    // Asking for a stencil clear on a depth format without stencil is passed over quietly; only a
    // missing depth surface is refused above.
    const bool clearsStencil = hasStencil && (flags & D3DCLEAR_STENCIL) != 0;
    if (clearsDepth && clearsStencil) {
      // Depth and stencil share one buffer in combined formats, so both are cleared in a single
      // call when both are asked for.
      glClearBufferfi(GL_DEPTH_STENCIL, 0, z, stencilValue);
    } else if (clearsDepth) {
      glClearBufferfv(GL_DEPTH, 0, &z);
    } else if (clearsStencil) {
      glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    }
  }
  shared_->core->state().Forget();
  return win32::S_OK;
}

// Present ----------------------------------------------------------------

HRESULT Device::Present(const win32::RECT* source, const win32::RECT* destination, win32::HWND window,
                        const void*) {
  // Both steps of loss answer DEVICELOST here; TestCooperativeLevel tells them apart.
  if (loss_ != Loss::None) return D3DERR_DEVICELOST;
  // Show reports nothing back, so a frame that had no window to go to still counts as presented.
  Show(source, destination, window);
  // The display's pace is kept even where the swap did not wait for it.
  if (parameters_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) pacer_.KeepPace(1);
  return win32::S_OK;
}

namespace {

// The swap replaces the whole drawable, also what the window's device
// context painted around the picture (the borders of a window larger than
// it): those fills are painted again first, and the picture goes over
// them. `x` and `y` turn client coordinates into the drawable's.
template <typename ToX, typename ToY>
void PaintWindowFills(win32::HWND window, const ToX& x, const ToY& y) {
  const std::vector<win32::SolidFill> fills = win32::SolidFillsOf(window);
  if (fills.empty()) return;
  // Each fill is a clear confined to its rectangle by the scissor box. The test is left on
  // afterwards, and Show turns it off again before its blit.
  glEnable(GL_SCISSOR_TEST);
  for (const win32::SolidFill& fill : fills) {
    const int left = x(fill.rect.left);
    // The conversion turns the picture over, so the rectangle's bottom edge has the smaller OpenGL
    // coordinate and serves as the box's origin.
    const int bottom = y(fill.rect.bottom);
    glScissor(left, bottom, std::max(0, x(fill.rect.right) - left), std::max(0, y(fill.rect.top) - bottom));
    // COLORREF: red in the low byte.
    glClearColor(static_cast<float>(fill.colour & 0xFF) / 255.0F, static_cast<float>(fill.colour >> 8 & 0xFF) / 255.0F,
                 static_cast<float>(fill.colour >> 16 & 0xFF) / 255.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

}  // namespace

void Device::Show(const win32::RECT* source, const win32::RECT* destination, win32::HWND window) {
  // The window given to this call comes first, then the device window from the parameters, then
  // the focus window.
  if (window == nullptr) window = parameters_.hDeviceWindow != nullptr ? parameters_.hDeviceWindow : focusWindow_;
  Surface* buffer = AsSurface(backBuffer_.get());
  SDL_Window* native = window != nullptr ? win32::NativeWindowOf(window) : nullptr;
  // A context that cannot draw into windows (one without a window system)
  // presents into nothing, as an unseen window would.
  if (native == nullptr || buffer == nullptr || buffer->store().gl() == nullptr) return;
  GlScope scope(*shared_->core);
  if (!scope) return;
  // The context is about to be bound to another drawable directly, so the record of what is
  // current is dropped first; it is dropped again after the swap, before the usual binding is
  // restored.
  opengl::ForgetCurrentContext();
  if (!shared_->core->gl()->MakeCurrentOn(native)) {
    // Even on failure the context is put back in its usual place, since later drawing expects it
    // there.
    opengl::UseContext(*shared_->core->gl());
    return;
  }
  int drawableWidth = 0;
  int drawableHeight = 0;
  // On a high-density display the drawable can have more pixels than the client area has units, so
  // the two sizes are kept apart and related by the conversions below.
  SDL_GL_GetDrawableSize(native, &drawableWidth, &drawableHeight);
  win32::RECT client{0, 0, drawableWidth, drawableHeight};
  win32::GetClientRect(window, &client);
  // Kept to at least 1 because both conversions divide by these sizes, and a minimised window can
  // have an empty client area.
  const int clientWidth = std::max(1, client.right - client.left);
  const int clientHeight = std::max(1, client.bottom - client.top);
  win32::RECT from{0, 0, static_cast<int>(parameters_.BackBufferWidth),
                   static_cast<int>(parameters_.BackBufferHeight)};
  if (source != nullptr) from = *source;
  win32::RECT to{0, 0, clientWidth, clientHeight};
  if (destination != nullptr) to = *destination;
  // Client pixels to drawable pixels; the window's top is GL's last row.
  const auto x = [&](int v) { return v * drawableWidth / clientWidth; };
  // With a client height of 600 and a drawable height of 1200, the top edge 0 becomes 1200, 150
  // becomes 900 and the bottom edge 600 becomes 0.
  const auto y = [&](int v) { return drawableHeight - v * drawableHeight / clientHeight; };
  // Made at the first present and used again for later ones; the destructor deletes it.
  if (presentFramebuffer_ == 0) glGenFramebuffers(1, &presentFramebuffer_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer->store().gl()->name(), 0);
  // Framebuffer 0 is the window's own, now that the context is current on it.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The fills painted next are clears, which obey the colour mask left by the last draw.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  PaintWindowFills(window, x, y);
  glDisable(GL_SCISSOR_TEST);
  // Compared in drawable pixels, since that is where the blit lands. The vertical difference is
  // taken top minus bottom because y runs upward there.
  const bool sameSize = from.right - from.left == x(to.right) - x(to.left) &&
                        from.bottom - from.top == y(to.top) - y(to.bottom);
  // The back buffer keeps its top row first, so its top is paired with the converted top of the
  // window, the larger coordinate. The blit therefore turns the picture upright as it copies.
  glBlitFramebuffer(from.left, from.top, from.right, from.bottom, x(to.left), y(to.top), x(to.right), y(to.bottom),
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  // Detached so that this long-lived framebuffer does not keep hold of a back buffer texture that
  // Reset may replace.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  // The interval belongs to the context and window now current, so it is set just before the swap.
  // Intervals other than immediate count as 1 here.
  SDL_GL_SetSwapInterval(parameters_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  SDL_GL_SwapWindow(native);
  opengl::ForgetCurrentContext();
  opengl::UseContext(*shared_->core->gl());
  shared_->core->state().Forget();
}

}  // namespace d3d9::gl
