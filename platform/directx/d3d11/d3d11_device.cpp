// The device: creation of resources, views, shaders and state objects, and
// D3D11CreateDevice with the choice of the device's kind.

#include <atomic>
#include <mutex>

#include "platform/directx/availability.h"
#include "platform/directx/hardware_context.h"
#include "platform/directx/d3d11/d3d11_formats.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11 {
namespace detail {
namespace {

// Read when a device is created, so a change affects devices made later and leaves existing ones
// as they are.
std::atomic<bool> g_recordingDevices{false};
std::mutex g_failureMutex;
std::string g_lastFailure;

// Shared opening of the creation methods. It nulls the output first, so a later error return
// leaves the caller with null and not a stale pointer. A removed device answers
// DXGI_ERROR_DEVICE_REMOVED whatever reason was set.
template <typename Interface>
HRESULT Begin(Interface** out, const DeviceCore& core) {
  if (out == nullptr) return win32::E_POINTER;
  *out = nullptr;
  return core.removed() != win32::S_OK ? dxgi::DXGI_ERROR_DEVICE_REMOVED : win32::S_OK;
}

// The draw code casts a bound state back to StateObject with the same Interface and Desc, so a
// pair made here must be the pair DescOf is asked for.
template <typename Interface, typename Desc>
HRESULT MakeState(const DeviceCore& core, const Desc* desc, Interface** state) {
  if (const HRESULT result = Begin(state, core); result != win32::S_OK) return result;
  if (desc == nullptr) return win32::E_INVALIDARG;
  *state = new StateObject<Interface, Desc>(*desc);
  return win32::S_OK;
}

// One sample passes for any format, even an unsupported one, so the format needs a check of its
// own. Counts of 2, 4 and 8 need the multisample render-target bit; 0, 3 or 16 fail before the
// format is looked at.
bool SampleCountAllowed(dxgi::DXGI_FORMAT format, UINT count) {
  if (count == 1) return true;
  if (count != 2 && count != 4 && count != 8) return false;
  return (FormatSupport(format) & D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET) != 0;
}

// One slice, or a cube: six square faces of one sample.
bool SlicesAllowed(const D3D11_TEXTURE2D_DESC& desc) {
  if ((desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) == 0) return desc.ArraySize <= 1;
  return desc.ArraySize == 6 && desc.Width == desc.Height && desc.Width <= D3D11_REQ_TEXTURECUBE_DIMENSION &&
         desc.SampleDesc.Count == 1;
}

// The dimension a shader-resource view of the texture takes: a view shows
// the resource as it is made.
int ResourceViewDimensionOf(const Texture2D& texture) {
  if (texture.cube()) return D3D11_SRV_DIMENSION_TEXTURECUBE;
  return texture.desc().SampleDesc.Count > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
}

}  // namespace

// The context is built from the member core_, the parameter having been moved from, so core_ must
// be declared before context_: members are initialised in declaration order.
Device::Device(CorePtr core, D3D_FEATURE_LEVEL level)
    : core_(std::move(core)), level_(level), context_(new ImmediateContext(core_)) {
  // Direct3D 11 filters across a cube's edges into the next face.
  GlScope scope(*core_);
  // This is state of the OpenGL context, not of a texture or sampler, so it is set once here and
  // not per draw.
  if (scope) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

// Drops only the device's own reference: a context handed out by GetImmediateContext lives until
// its holder releases it too.
Device::~Device() { context_->Release(); }

void Device::GetImmediateContext(ID3D11DeviceContext** context) {
  if (context == nullptr) return;
  context_->AddRef();
  *context = context_;
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                             ID3D11Buffer** buffer) {
  if (const HRESULT result = Begin(buffer, *core_); result != win32::S_OK) return result;
  if (desc == nullptr || desc->ByteWidth == 0) return win32::E_INVALIDARG;
  if (initialData != nullptr && initialData->pSysMem == nullptr) return win32::E_INVALIDARG;
  auto* made = new Buffer(core_, *desc);
  if (const HRESULT result = made->Init(initialData != nullptr ? initialData->pSysMem : nullptr);
      result != win32::S_OK) {
    // Init can fail after the object exists; releasing the first reference gets rid of it, and the
    // output is still null from Begin.
    made->Release();
    return result;
  }
  *buffer = made;
  return win32::S_OK;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) {
  return MakeState(*core_, desc, state);
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc,
                                        ID3D11DepthStencilState** state) {
  return MakeState(*core_, desc, state);
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) {
  return MakeState(*core_, desc, state);
}

// Not made by MakeState: a sampler needs the core, since it carries an OpenGL sampler name that
// BindTextures binds.
HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) {
  if (const HRESULT result = Begin(state, *core_); result != win32::S_OK) return result;
  if (desc == nullptr) return win32::E_INVALIDARG;
  *state = new SamplerState(core_, *desc);
  return win32::S_OK;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture2D** texture) {
  if (const HRESULT result = Begin(texture, *core_); result != win32::S_OK) return result;
  // The null test stands first because the others read desc. A multisampled texture must ask for
  // exactly one level: a count of 4 with MipLevels 0, Direct3D's request for a full chain, is
  // refused since 0 is not 1.
  if (desc == nullptr || desc->Width == 0 || desc->Height == 0 ||
      desc->Width > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION ||
      desc->Height > D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION || !SlicesAllowed(*desc) || !TextureAllowed(*desc) ||
      !SampleCountAllowed(desc->Format, desc->SampleDesc.Count) ||
      (desc->SampleDesc.Count > 1 && desc->MipLevels != 1)) {
    return win32::E_INVALIDARG;
  }
  // Immutable contents can't be written after creation, so they must come now.
  if (desc->Usage == D3D11_USAGE_IMMUTABLE && initialData == nullptr) return win32::E_INVALIDARG;
  auto* made = new Texture2D(core_, *desc, TextureFormatOf(desc->Format, desc->BindFlags));
  if (const HRESULT result = made->Init(initialData); result != win32::S_OK) {
    made->Release();
    return result;
  }
  *texture = made;
  return win32::S_OK;
}

HRESULT Device::CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture3D** texture) {
  if (const HRESULT result = Begin(texture, *core_); result != win32::S_OK) return result;
  constexpr UINT kMaxSide = D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION;
  // Volumes take only default or immutable usage, so dynamic and staging ones are refused. A side
  // of exactly kMaxSide is allowed.
  if (desc == nullptr || desc->Width == 0 || desc->Height == 0 || desc->Depth == 0 || desc->Width > kMaxSide ||
      desc->Height > kMaxSide || desc->Depth > kMaxSide || !VolumeAllowed(*desc) ||
      (desc->Usage != D3D11_USAGE_DEFAULT && desc->Usage != D3D11_USAGE_IMMUTABLE) ||
      (desc->Usage == D3D11_USAGE_IMMUTABLE && initialData == nullptr)) {
    return win32::E_INVALIDARG;
  }
  auto* made = new Texture3D(core_, *desc, TextureFormatOf(desc->Format, desc->BindFlags));
  if (const HRESULT result = made->Init(initialData); result != win32::S_OK) {
    made->Release();
    return result;
  }
  *texture = made;
  return win32::S_OK;
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** view) {
  if (const HRESULT result = Begin(view, *core_); result != win32::S_OK) return result;
  Texture2D* texture = AsTexture(resource);
  if (texture == nullptr || (texture->desc().BindFlags & D3D11_BIND_RENDER_TARGET) == 0)
    return win32::E_INVALIDARG;
  // Used when desc is null: the texture's own format and level 0. For a cube its TEXTURE2D
  // dimension fails the check further down, so a cube needs an explicit desc.
  D3D11_RENDER_TARGET_VIEW_DESC whole{
      texture->desc().Format,
      texture->desc().SampleDesc.Count > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D,
      {0}};
  const D3D11_RENDER_TARGET_VIEW_DESC& used = desc != nullptr ? *desc : whole;
  UINT level = 0;
  UINT face = 0;
  switch (used.ViewDimension) {
    case D3D11_RTV_DIMENSION_TEXTURE2D:
      level = used.Texture2D.MipSlice;
      break;
    // For example, ArraySize 1, FirstArraySlice 3 and MipSlice 1 on a cube give face 3, level 1;
    // an ArraySize of 6, the whole cube at once, is refused.
    case D3D11_RTV_DIMENSION_TEXTURE2DARRAY:
      // One slice at a time: a draw goes to one face.
      if (used.Texture2DArray.ArraySize != 1 || used.Texture2DArray.FirstArraySlice >= texture->desc().ArraySize)
        return win32::E_INVALIDARG;
      level = used.Texture2DArray.MipSlice;
      face = used.Texture2DArray.FirstArraySlice;
      break;
    case D3D11_RTV_DIMENSION_TEXTURE2DMS:
      break;
    default:
      return win32::E_INVALIDARG;
  }
  // A cube is drawn into face by face.
  if (level >= texture->desc().MipLevels ||
      (texture->cube() && used.ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2DARRAY)) {
    return win32::E_INVALIDARG;
  }
  *view = new RenderTargetView(texture, used, level, face);
  return win32::S_OK;
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** view) {
  if (const HRESULT result = Begin(view, *core_); result != win32::S_OK) return result;
  Texture2D* texture = AsTexture(resource);
  if (texture == nullptr || (texture->desc().BindFlags & D3D11_BIND_DEPTH_STENCIL) == 0)
    return win32::E_INVALIDARG;
  D3D11_DEPTH_STENCIL_VIEW_DESC whole{
      texture->desc().Format,
      texture->desc().SampleDesc.Count > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D,
      0,
      {0}};
  const D3D11_DEPTH_STENCIL_VIEW_DESC& used = desc != nullptr ? *desc : whole;
  // MipSlice is read only for the plain dimension; a multisampled view has no level to choose and
  // uses 0.
  const UINT level = used.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D ? used.Texture2D.MipSlice : 0;
  if (level >= texture->desc().MipLevels) return win32::E_INVALIDARG;
  *view = new DepthStencilView(texture, used, level);
  return win32::S_OK;
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource,
                                         const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** view) {
  if (const HRESULT result = Begin(view, *core_); result != win32::S_OK) return result;
  // At most one of the two casts succeeds. When neither does, as for a null resource or a buffer,
  // bindFlags stays 0 and the bind-flag test below returns E_INVALIDARG.
  Texture2D* texture = AsTexture(resource);
  Texture3D* volume = AsVolume(resource);
  D3D11_SHADER_RESOURCE_VIEW_DESC whole{};
  opengl::Texture* gl = nullptr;
  UINT bindFlags = 0;
  if (texture != nullptr) {
    whole = {texture->desc().Format, ResourceViewDimensionOf(*texture), {{0, texture->desc().MipLevels}}};
    gl = texture->gl();
    bindFlags = texture->desc().BindFlags;
  } else if (volume != nullptr) {
    whole = {volume->desc().Format, D3D11_SRV_DIMENSION_TEXTURE3D, {{0, volume->desc().MipLevels}}};
    gl = volume->gl();
    bindFlags = volume->desc().BindFlags;
  }
  if ((bindFlags & D3D11_BIND_SHADER_RESOURCE) == 0) return win32::E_INVALIDARG;
  // Every level is shown whatever the range asked for. The dimension must
  // be the resource's own, but with one sample stored a 2D texture reads
  // the same multisampled or not.
  const auto kindOf = [](int dimension) {
    return dimension == D3D11_SRV_DIMENSION_TEXTURE2DMS ? D3D11_SRV_DIMENSION_TEXTURE2D : dimension;
  };
  // A TEXTURE2DMS desc on a one-sample texture passes, both sides becoming TEXTURE2D; a
  // TEXTURECUBE desc on a plain texture, or a TEXTURE2D desc on a cube, fails.
  if (desc != nullptr && kindOf(desc->ViewDimension) != kindOf(whole.ViewDimension)) return win32::E_INVALIDARG;
  *view = new ShaderResourceView(resource, gl, desc != nullptr ? *desc : whole);
  return win32::S_OK;
}

HRESULT Device::CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage*,
                                   ID3D11VertexShader** shader) {
  if (const HRESULT result = Begin(shader, *core_); result != win32::S_OK) return result;
  if (code == nullptr || length == 0) return win32::E_INVALIDARG;
  // Stays null when the device doesn't draw; the shader object is made all the same, and
  // PrepareDraw refuses to draw with it.
  std::unique_ptr<opengl::Shader> compiled;
  if (const HRESULT result = Compile(GL_VERTEX_SHADER, code, length, &compiled); result != win32::S_OK)
    return result;
  *shader = new VertexShader(core_, std::move(compiled));
  return win32::S_OK;
}

HRESULT Device::CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage*,
                                  ID3D11PixelShader** shader) {
  if (const HRESULT result = Begin(shader, *core_); result != win32::S_OK) return result;
  if (code == nullptr || length == 0) return win32::E_INVALIDARG;
  std::unique_ptr<opengl::Shader> compiled;
  if (const HRESULT result = Compile(GL_FRAGMENT_SHADER, code, length, &compiled); result != win32::S_OK) {
    return result;
  }
  *shader = new PixelShader(core_, std::move(compiled));
  return win32::S_OK;
}

// S_OK comes with a null shader on a device that doesn't draw, so success alone doesn't mean there
// is an OpenGL shader. A failed compile leaves its log in the core for LastShaderMessage; a
// context that can't be made current fails without touching that message.
HRESULT Device::Compile(GLenum stage, const void* code, SIZE_T length,
                        std::unique_ptr<opengl::Shader>* compiled) {
  if (!core_->drawing()) return win32::S_OK;
  GlScope scope(*core_);
  if (!scope) return win32::E_FAIL;
  *compiled = std::make_unique<opengl::Shader>(stage, std::string(static_cast<const char*>(code), length));
  if ((*compiled)->ok()) return win32::S_OK;
  // The log is saved before reset destroys the shader it comes from, and the reset happens inside
  // the scope, while the context is current.
  core_->set_shaderMessage((*compiled)->log());
  compiled->reset();
  return win32::E_FAIL;
}

// The shader code passed along is ignored: LocationsIn finds the elements in the linked program at
// draw time.
HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void*, SIZE_T,
                                  ID3D11InputLayout** layout) {
  if (const HRESULT result = Begin(layout, *core_); result != win32::S_OK) return result;
  if (elements == nullptr || count == 0 || count > 32) return win32::E_INVALIDARG;
  std::vector<InputElement> made;
  UINT next[16] = {};
  for (UINT i = 0; i < count; ++i) {
    const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
    VertexFormat vertex;
    if (e.SemanticName == nullptr || e.InputSlot >= 16 || e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA ||
        !VertexFormatOf(e.Format, &vertex)) {
      return win32::E_INVALIDARG;
    }
    // A 12-byte element appended to slot 0 gets offset 0 and a following 8-byte one gets 12,
    // leaving 20 as the next. An explicit offset moves the mark too: 32 with 8 bytes makes the
    // next 40. Each slot counts separately, and the InputSlot test above keeps the index inside
    // next.
    const UINT offset =
        e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
    next[e.InputSlot] = offset + vertex.bytes;
    // The name is semantic and index joined, so TEXCOORD with index 1 becomes TEXCOORD1, and an
    // index of 0 is written out as well.
    made.push_back(
        {std::string(e.SemanticName) + std::to_string(e.SemanticIndex), e.Format, e.InputSlot, offset});
  }
  *layout = new InputLayout(std::move(made));
  return win32::S_OK;
}

HRESULT Device::CheckFormatSupport(dxgi::DXGI_FORMAT format, UINT* support) {
  if (support == nullptr) return win32::E_INVALIDARG;
  *support = FormatSupport(format);
  return *support != 0 ? win32::S_OK : win32::E_FAIL;
}

// An unsupported format or count is no error: it answers S_OK with 0 levels. FormatSupport is
// asked first because SampleCountAllowed accepts one sample of any format. A supported combination
// has 1 level, so quality 0 is the only one.
HRESULT Device::CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, UINT sampleCount, UINT* levels) {
  if (levels == nullptr) return win32::E_INVALIDARG;
  *levels = FormatSupport(format) != 0 && SampleCountAllowed(format, sampleCount) ? 1 : 0;
  return win32::S_OK;
}

}  // namespace detail

// Adapter, driver type, software module and flags are ignored. The device and context outputs are
// nulled before any check, while featureLevel is written only once nothing more can be refused.
HRESULT D3D11CreateDevice(dxgi::IDXGIAdapter*, int, win32::HMODULE, UINT,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** context) {
  if (device != nullptr) *device = nullptr;
  if (context != nullptr) *context = nullptr;
  if (sdkVersion != D3D11_SDK_VERSION) return win32::E_INVALIDARG;
  if (!directx::IsAvailable(directx::Interface::Direct3D11)) return dxgi::DXGI_ERROR_UNSUPPORTED;
  D3D_FEATURE_LEVEL chosen = 0;
  // The caller's order decides: the first 11_1 or 11_0 wins, so a list of 11_0 then 11_1 gives
  // 11_0. Other levels are passed over, and a list with neither leaves chosen at 0 and ends in
  // E_INVALIDARG.
  for (UINT i = 0; featureLevels != nullptr && i < featureLevelCount && chosen == 0; ++i) {
    if (featureLevels[i] == D3D_FEATURE_LEVEL_11_1 || featureLevels[i] == D3D_FEATURE_LEVEL_11_0) {
      chosen = featureLevels[i];
    }
  }
  if (featureLevels == nullptr || featureLevelCount == 0) chosen = D3D_FEATURE_LEVEL_11_1;
  if (chosen == 0) return win32::E_INVALIDARG;
  std::shared_ptr<opengl::Context> gl;
  // A recording device keeps gl null, so its scopes test false and the work they guard is skipped.
  if (!detail::g_recordingDevices) {
    std::string whyNot;
    gl = directx::CreateHardwareContext(directx::Interface::Direct3D11, &whyNot);
    // Locked only after the context is made, so LastDeviceFailure doesn't wait for that. Success
    // stores an empty string.
    std::lock_guard<std::mutex> lock(detail::g_failureMutex);
    detail::g_lastFailure = gl ? std::string() : whyNot;
    if (!gl) return dxgi::DXGI_ERROR_UNSUPPORTED;
  }
  if (featureLevel != nullptr) *featureLevel = chosen;
  auto* made = new detail::Device(std::make_shared<detail::DeviceCore>(std::move(gl)), chosen);
  if (context != nullptr) made->GetImmediateContext(context);
  if (device != nullptr) {
    *device = made;
  } else {
    // With no device wanted its first reference is dropped; a context asked for survives on the
    // reference GetImmediateContext added.
    made->Release();
  }
  return win32::S_OK;
}

void UseRecordingDevices(bool recording) { detail::g_recordingDevices = recording; }

void RestoreDeviceSwitches() {
  detail::g_recordingDevices = false;
  detail::RestoreFormatSupport();
}

// While the reason differs from S_OK, creations that go through Begin fail, and draws and clears
// return early. The device must be one made by D3D11CreateDevice, as the cast isn't checked.
void SetDeviceRemoved(ID3D11Device* device, HRESULT reason) {
  if (device != nullptr) static_cast<detail::Device*>(device)->core()->set_removed(reason);
}

std::string LastDeviceFailure() {
  std::lock_guard<std::mutex> lock(detail::g_failureMutex);
  return detail::g_lastFailure;
}

const std::uint8_t* TextureMemory(ID3D11Texture2D* texture, UINT* rowPitch) {
  return static_cast<detail::Texture2D*>(texture)->TopLevelForTests(rowPitch);
}

ContextRecord RecordOf(ID3D11DeviceContext* context) {
  if (context == nullptr) return {};
  return static_cast<detail::ImmediateContext*>(context)->Record();
}

// 0 is OpenGL's name for no texture; it answers both a null pointer and a texture with no OpenGL
// one behind it.
unsigned GlTextureName(ID3D11Texture2D* texture) {
  if (texture == nullptr) return 0;
  opengl::Texture* gl = static_cast<detail::Texture2D*>(texture)->gl();
  return gl != nullptr ? gl->name() : 0;
}

// The shared pointer lets the caller keep the context alive past the device; a recording device
// gives null.
std::shared_ptr<opengl::Context> ContextOf(ID3D11Device* device) {
  if (device == nullptr) return nullptr;
  return static_cast<detail::Device*>(device)->core()->gl();
}

// Gives the log of the last failed compile, or of a shader pair that failed in PrepareDraw; a
// later success doesn't clear it.
std::string LastShaderMessage(ID3D11Device* device) {
  if (device == nullptr) return {};
  return static_cast<detail::Device*>(device)->core()->shaderMessage();
}

}  // namespace d3d11
