#pragma once
// The objects behind the Direct3D 11 interfaces. Internal to
// platform/directx.
//
// Every object of a device shares its DeviceCore: the OpenGL context (none
// for a recording device) and the pipeline's own GL objects. An object
// deletes its GL objects in that context, which the core keeps alive as
// long as any object of the device lives.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/directx/com_ref.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/opengl/buffer.h"
#include "platform/opengl/context.h"
#include "platform/opengl/formats.h"
#include "platform/opengl/framebuffer.h"
#include "platform/opengl/program.h"
#include "platform/opengl/state.h"
#include "platform/opengl/texture.h"

namespace d3d11::detail {

using directx::ComRef;

inline constexpr win32::IID IID_ID3D11DeviceChild = {
    0x1841E5C8, 0x16B0, 0x489B, {0xBC, 0xC8, 0x44, 0xCF, 0xB0, 0xD5, 0xDE, 0xAE}};
inline constexpr win32::IID IID_ID3D11Device = {
    0xDB6F6DDB, 0xAC77, 0x4E88, {0x82, 0x53, 0x81, 0x9D, 0xF9, 0xBB, 0xF1, 0x40}};
inline constexpr win32::IID IID_ID3D11DeviceContext = {
    0xC0BFA96C, 0xE089, 0x44FB, {0x8E, 0xAF, 0x26, 0xF8, 0x79, 0x61, 0x90, 0xDA}};

class DeviceCore {
 public:
  explicit DeviceCore(std::shared_ptr<opengl::Context> gl);
  ~DeviceCore();
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;

  const std::shared_ptr<opengl::Context>& gl() const { return gl_; }
  bool drawing() const { return gl_ != nullptr; }
  std::recursive_mutex& mutex() { return mutex_; }
  HRESULT removed() const { return removed_; }
  void set_removed(HRESULT reason) { removed_ = reason; }
  std::string shaderMessage() const;
  void set_shaderMessage(std::string message);

  // The pipeline's GL objects; only behind a GlScope.
  opengl::ProgramCache& programs() { return programs_; }
  opengl::StateCache& state() { return state_; }
  opengl::Framebuffer& drawTarget() { return *drawTarget_; }
  opengl::Framebuffer& scratchTarget() { return *scratchTarget_; }
  opengl::Framebuffer& scratchSource() { return *scratchSource_; }
  GLuint vertexArray() const { return vertexArray_; }
  GLuint defaultSampler() const { return defaultSampler_; }
  // A texture about to be deleted leaves every framebuffer.
  void ForgetTexture(GLuint name);
  // Counts deleted textures, samplers and buffers, whose names OpenGL hands
  // out again.
  unsigned long long deletions() const { return deletions_; }
  void CountDeletion() { ++deletions_; }

 private:
  std::shared_ptr<opengl::Context> gl_;
  std::recursive_mutex mutex_;
  std::atomic<HRESULT> removed_{win32::S_OK};
  mutable std::mutex messageMutex_;
  std::string shaderMessage_;
  opengl::ProgramCache programs_;
  opengl::StateCache state_;
  std::unique_ptr<opengl::Framebuffer> drawTarget_;
  std::unique_ptr<opengl::Framebuffer> scratchTarget_;
  std::unique_ptr<opengl::Framebuffer> scratchSource_;
  GLuint vertexArray_ = 0;
  GLuint defaultSampler_ = 0;
  unsigned long long deletions_ = 0;
};
using CorePtr = std::shared_ptr<DeviceCore>;

// Holds the device's lock and its context current on this thread. False
// (and nothing may touch GL) for a recording device or a context that
// cannot be made current.
class GlScope {
 public:
  explicit GlScope(DeviceCore& core);
  explicit operator bool() const { return ok_; }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  bool ok_ = false;
};

// A state object that keeps its description.
template <typename Interface, typename Desc>
class StateObject : public win32::ComObject<Interface, IID_ID3D11DeviceChild> {
 public:
  explicit StateObject(const Desc& desc) : desc_(desc) {}
  void GetDesc(Desc* desc) override { *desc = desc_; }
  const Desc& desc() const { return desc_; }

 private:
  Desc desc_;
};

// A sampler also has an OpenGL sampler object.
class SamplerState final : public StateObject<ID3D11SamplerState, D3D11_SAMPLER_DESC> {
 public:
  SamplerState(CorePtr core, const D3D11_SAMPLER_DESC& desc);
  ~SamplerState() override;
  GLuint name() const { return name_; }

 private:
  CorePtr core_;
  GLuint name_ = 0;
};

class Buffer final : public win32::ComObject<ID3D11Buffer, IID_ID3D11DeviceChild> {
 public:
  Buffer(CorePtr core, const D3D11_BUFFER_DESC& desc);
  ~Buffer() override;
  HRESULT Init(const void* initialData);
  void GetType(int* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_BUFFER; }
  void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = desc_; }
  const D3D11_BUFFER_DESC& desc() const { return desc_; }
  // Null for buffers kept in memory (staging, recording device).
  opengl::Buffer* gl() const { return gl_.get(); }
  void Write(std::size_t offset, const void* data, std::size_t size);
  void* Map(int mapType);
  void Unmap();
  bool mapped() const { return mapped_; }

 private:
  CorePtr core_;
  D3D11_BUFFER_DESC desc_;
  std::unique_ptr<opengl::Buffer> gl_;
  std::vector<unsigned char> memory_;
  bool mapped_ = false;
};

// A 2D texture, or a cube of six faces (its array slices). Its images are
// numbered as Direct3D numbers subresources: level + levels x face.
class Texture2D final : public win32::ComObject<ID3D11Texture2D, IID_ID3D11DeviceChild> {
 public:
  Texture2D(CorePtr core, const D3D11_TEXTURE2D_DESC& desc, opengl::PixelFormat format);
  ~Texture2D() override;
  HRESULT Init(const D3D11_SUBRESOURCE_DATA* initialData);
  void GetType(int* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
  void GetDesc(D3D11_TEXTURE2D_DESC* desc) override { *desc = desc_; }
  const D3D11_TEXTURE2D_DESC& desc() const { return desc_; }
  opengl::PixelFormat format() const { return format_; }
  bool cube() const { return (desc_.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0; }
  unsigned subresources() const { return desc_.MipLevels * desc_.ArraySize; }
  unsigned LevelOf(unsigned subresource) const { return subresource % desc_.MipLevels; }
  unsigned FaceOf(unsigned subresource) const { return subresource / desc_.MipLevels; }
  // Null for textures kept in memory (staging, recording device).
  opengl::Texture* gl() const { return gl_.get(); }
  unsigned Width(unsigned level) const;
  unsigned Height(unsigned level) const;
  // Bytes of a packed row of `level` (of blocks) and the number of rows.
  std::size_t RowBytes(unsigned level) const;
  unsigned Rows(unsigned level) const;

  // A box of a subresource in pixels, rows from the top `rowPitch` bytes
  // apart.
  void Write(unsigned subresource, unsigned x, unsigned y, unsigned width, unsigned height, const void* data,
             std::size_t rowPitch);
  // The whole subresource, packed rows; false where it cannot be read back.
  bool Read(unsigned subresource, std::vector<std::uint8_t>* data) const;

  HRESULT Map(unsigned subresource, int mapType, D3D11_MAPPED_SUBRESOURCE* mapped);
  void Unmap(unsigned subresource);
  const std::uint8_t* TopLevelForTests(UINT* rowPitch);

 private:
  CorePtr core_;
  D3D11_TEXTURE2D_DESC desc_;
  opengl::PixelFormat format_;
  std::unique_ptr<opengl::Texture> gl_;
  // One block per subresource.
  std::vector<std::vector<std::uint8_t>> memory_;
  std::vector<std::uint8_t> mapScratch_;
  int mappedSubresource_ = -1;
  std::vector<std::uint8_t> readBack_;
};

// A volume to sample, slices from the front; OpenGL keeps it (a recording
// device keeps nothing).
class Texture3D final : public win32::ComObject<ID3D11Texture3D, IID_ID3D11DeviceChild> {
 public:
  Texture3D(CorePtr core, const D3D11_TEXTURE3D_DESC& desc, opengl::PixelFormat format);
  ~Texture3D() override;
  HRESULT Init(const D3D11_SUBRESOURCE_DATA* initialData);
  void GetType(int* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE3D; }
  void GetDesc(D3D11_TEXTURE3D_DESC* desc) override { *desc = desc_; }
  const D3D11_TEXTURE3D_DESC& desc() const { return desc_; }
  opengl::Texture* gl() const { return gl_.get(); }
  // A box of `level`: slices `slicePitch` bytes apart, of rows `rowPitch`
  // bytes apart; a box outside the level is ignored.
  void Write(unsigned level, const D3D11_BOX& box, const void* data, std::size_t rowPitch, std::size_t slicePitch);

 private:
  CorePtr core_;
  D3D11_TEXTURE3D_DESC desc_;
  opengl::PixelFormat format_;
  std::unique_ptr<opengl::Texture> gl_;
};

// A view of a 2D texture: the texture (referenced), its description and
// the level and face (a cube's array slice) it names.
template <typename Interface, typename Desc>
class View final : public win32::ComObject<Interface, IID_ID3D11DeviceChild> {
 public:
  View(Texture2D* texture, const Desc& desc, unsigned level, unsigned face = 0)
      : desc_(desc), level_(level), face_(face) {
    texture_.Reset(texture);
  }
  void GetResource(ID3D11Resource** resource) override {
    texture_.get()->AddRef();
    *resource = texture_.get();
  }
  void GetDesc(Desc* desc) override { *desc = desc_; }
  Texture2D* texture() const { return texture_.get(); }
  unsigned level() const { return level_; }
  unsigned face() const { return face_; }

 private:
  ComRef<Texture2D> texture_;
  Desc desc_;
  unsigned level_;
  unsigned face_;
};
using RenderTargetView = View<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC>;
using DepthStencilView = View<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC>;

// What a shader reads: a 2D texture, a cube or a volume (referenced) and
// its OpenGL texture, bound to that texture's own target.
class ShaderResourceView final : public win32::ComObject<ID3D11ShaderResourceView, IID_ID3D11DeviceChild> {
 public:
  ShaderResourceView(ID3D11Resource* resource, opengl::Texture* gl, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
      : gl_(gl), desc_(desc) {
    resource_.Reset(resource);
  }
  void GetResource(ID3D11Resource** resource) override {
    resource_.get()->AddRef();
    *resource = resource_.get();
  }
  void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override { *desc = desc_; }
  // Null for a texture kept in memory.
  opengl::Texture* gl() const { return gl_; }

 private:
  ComRef<ID3D11Resource> resource_;
  opengl::Texture* gl_;
  D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
};

// A shader: its GLSL compiled in the device's context (nothing for a
// recording device).
template <typename Interface>
class ShaderObject final : public win32::ComObject<Interface, IID_ID3D11DeviceChild> {
 public:
  ShaderObject(CorePtr core, std::unique_ptr<opengl::Shader> shader)
      : core_(std::move(core)), shader_(std::move(shader)) {}
  ~ShaderObject() override {
    if (!shader_) return;
    GlScope scope(*core_);
    if (!scope) return;
    core_->programs().Forget(*shader_);
    shader_.reset();
  }
  const opengl::Shader* shader() const { return shader_.get(); }

 private:
  CorePtr core_;
  std::unique_ptr<opengl::Shader> shader_;
};
using VertexShader = ShaderObject<ID3D11VertexShader>;
using PixelShader = ShaderObject<ID3D11PixelShader>;

struct InputElement {
  std::string name;  // semantic and index, as the vertex shader names it
  dxgi::DXGI_FORMAT format;
  UINT slot;
  UINT offset;
};

class InputLayout final : public win32::ComObject<ID3D11InputLayout, IID_ID3D11DeviceChild> {
 public:
  explicit InputLayout(std::vector<InputElement> elements) : elements_(std::move(elements)) {}
  const std::vector<InputElement>& elements() const { return elements_; }
  // The elements' attribute locations in `program` (-1: not read).
  const std::vector<GLint>& LocationsIn(const opengl::Program& program);

 private:
  std::vector<InputElement> elements_;
  std::map<unsigned long long, std::vector<GLint>> locations_;
};

class ImmediateContext;

class Device final : public win32::ComObject<ID3D11Device, IID_ID3D11Device> {
 public:
  Device(CorePtr core, D3D_FEATURE_LEVEL level);
  ~Device() override;
  HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                       ID3D11Buffer** buffer) override;
  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc,
                                  ID3D11DepthStencilState** state) override;
  HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                          ID3D11Texture2D** texture) override;
  HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                 ID3D11RenderTargetView** view) override;
  HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                 ID3D11DepthStencilView** view) override;
  HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                   ID3D11ShaderResourceView** view) override;
  HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                             ID3D11VertexShader** shader) override;
  HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                            ID3D11PixelShader** shader) override;
  HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* shaderCode,
                            SIZE_T shaderLength, ID3D11InputLayout** layout) override;
  HRESULT CheckFormatSupport(dxgi::DXGI_FORMAT format, UINT* support) override;
  HRESULT CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, UINT sampleCount, UINT* levels) override;
  HRESULT GetDeviceRemovedReason() override { return core_->removed(); }
  D3D_FEATURE_LEVEL GetFeatureLevel() override { return level_; }
  void GetImmediateContext(ID3D11DeviceContext** context) override;
  HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                          ID3D11Texture3D** texture) override;
  HRESULT CreateGeometryShader(const void*, SIZE_T, ID3D11ClassLinkage*,
                               ID3D11GeometryShader** shader) override {
    if (shader != nullptr) *shader = nullptr;
    return win32::E_NOTIMPL;
  }

  const CorePtr& core() const { return core_; }
  ImmediateContext* context() const { return context_; }

 private:
  // Compiles GLSL in the device's context; nothing for a recording device.
  HRESULT Compile(GLenum stage, const void* code, SIZE_T length, std::unique_ptr<opengl::Shader>* compiled);

  CorePtr core_;
  D3D_FEATURE_LEVEL level_;
  ImmediateContext* context_;
};

// Bound state in one place, so that ClearState and the record see it all.
struct Bindings {
  ComRef<ID3D11RasterizerState> rasterizer;
  ComRef<ID3D11DepthStencilState> depthStencil;
  UINT stencilRef = 0;
  ComRef<ID3D11BlendState> blend;
  float blendFactor[4] = {1, 1, 1, 1};
  ComRef<ID3D11SamplerState> pixelSamplers[16];
  ComRef<ID3D11SamplerState> vertexSamplers[16];
  std::vector<D3D11_VIEWPORT> viewports;
  std::vector<D3D11_RECT> scissors;
  UINT renderTargetCount = 0;
  ComRef<ID3D11RenderTargetView> renderTargets[8];
  ComRef<ID3D11DepthStencilView> depthView;
  int topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  ComRef<ID3D11InputLayout> inputLayout;
  ComRef<ID3D11Buffer> vertexBuffers[16];
  UINT strides[16] = {};
  UINT offsets[16] = {};
  ComRef<ID3D11Buffer> indexBuffer;
  dxgi::DXGI_FORMAT indexFormat = 0;
  UINT indexOffset = 0;
  ComRef<ID3D11VertexShader> vertexShader;
  ComRef<ID3D11PixelShader> pixelShader;
  ComRef<ID3D11Buffer> vertexConstants[16];
  ComRef<ID3D11Buffer> pixelConstants[16];
  ComRef<ID3D11ShaderResourceView> pixelResources[16];
  ComRef<ID3D11ShaderResourceView> vertexResources[16];
};

class ImmediateContext final : public win32::ComObject<ID3D11DeviceContext, IID_ID3D11DeviceContext> {
 public:
  explicit ImmediateContext(CorePtr core) : core_(std::move(core)) {}
  void RSSetState(ID3D11RasterizerState* state) override { bound_.rasterizer.Reset(state); }
  void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) override;
  void OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT sampleMask) override;
  void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) override;
  void VSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) override;
  void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
  void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override;
  void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                          ID3D11DepthStencilView* depthView) override;
  void IASetPrimitiveTopology(int topology) override { bound_.topology = topology; }
  void IASetInputLayout(ID3D11InputLayout* layout) override { bound_.inputLayout.Reset(layout); }
  void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                          const UINT* offsets) override;
  void IASetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format, UINT offset) override;
  void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override {
    bound_.vertexShader.Reset(shader);
  }
  void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override {
    bound_.pixelShader.Reset(shader);
  }
  void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) override;
  void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) override;
  void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) override;
  void VSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) override;
  void Draw(UINT vertexCount, UINT startVertex) override;
  void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) override;
  void ClearRenderTargetView(ID3D11RenderTargetView* view, const float colour[4]) override;
  void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth, UINT8 stencil) override;
  HRESULT Map(ID3D11Resource* resource, UINT subresource, int mapType, UINT flags,
              D3D11_MAPPED_SUBRESOURCE* mapped) override;
  void Unmap(ID3D11Resource* resource, UINT subresource) override;
  void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                         UINT rowPitch, UINT depthPitch) override;
  void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;
  void CopySubresourceRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y, UINT z,
                             ID3D11Resource* source, UINT sourceSubresource, const D3D11_BOX* box) override;
  void ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource, ID3D11Resource* source,
                          UINT sourceSubresource, dxgi::DXGI_FORMAT format) override;
  void GenerateMips(ID3D11ShaderResourceView* view) override;
  void ClearState() override;
  void Flush() override;
  void GSSetShader(ID3D11GeometryShader*, ID3D11ClassInstance* const*, UINT) override {}
  void HSSetShader(ID3D11HullShader*, ID3D11ClassInstance* const*, UINT) override {}
  void DSSetShader(ID3D11DomainShader*, ID3D11ClassInstance* const*, UINT) override {}
  void CSSetShader(ID3D11ComputeShader*, ID3D11ClassInstance* const*, UINT) override {}

  ContextRecord Record() const;

 private:
  // Sets up the pipeline for a draw; false when nothing can be drawn.
  bool PrepareDraw(GlScope& scope);
  void BindTextures();
  // The bound render targets and depth view in the draw framebuffer.
  void BindDrawTargets();
  void BindConstantBuffers();
  void BindVertexInput(const opengl::Program& program);
  void CopyTextureRegion(Texture2D* destination, unsigned destinationSubresource, UINT x, UINT y,
                         Texture2D* source, unsigned sourceSubresource, const D3D11_BOX* box);
  bool ReadBox(Texture2D* source, unsigned sourceSubresource, UINT left, UINT top, UINT width, UINT height,
               Texture2D* destination, unsigned destinationSubresource, UINT x, UINT y);

  CorePtr core_;
  Bindings bound_;
  int mapCount_ = 0;
  int lastMapType_ = 0;
  const void* lastMapped_ = nullptr;
  bool mapped_ = false;
  std::vector<TextureUpload> uploads_;
  std::vector<DrawCall> draws_;
  GLuint enabledAttributes_ = 0;
  // What each texture unit has bound, and to which target, so that draws
  // only bind changes.
  GLuint boundTextures_[32] = {};
  GLenum boundTargets_[32] = {};
  GLuint boundSamplers_[32] = {};
  // What each uniform block binding holds (vertex slots, then pixel ones
  // from kPixelBlockBase).
  GLuint boundBlocks_[32] = {};
  unsigned long long deletionsSeen_ = ~0ull;
};

// Whether the resource is a texture, and the object behind it.
Texture2D* AsTexture(ID3D11Resource* resource);
Texture3D* AsVolume(ID3D11Resource* resource);
Buffer* AsBuffer(ID3D11Resource* resource);

}  // namespace d3d11::detail
