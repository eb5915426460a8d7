#pragma once
// Direct3D 11, as far as the layer calls it so far: device creation, the
// fixed-function state objects, buffers that can be mapped, 2D textures
// filled by UpdateSubresource, and the immediate context's state setters.
//
// While Direct3D 11 is unavailable (the normal run, availability.h)
// D3D11CreateDevice fails with DXGI_ERROR_UNSUPPORTED. Available, it makes
// a recording device: state objects keep their descriptions, buffers and
// the top level of textures keep real memory, and the context keeps (with a reference) whatever was bound
// last, which RecordOf reads back.

#include <cstdint>
#include <vector>

#include "platform/directx/dxgi.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace d3d11 {

using win32::BOOL;
using win32::HRESULT;
using win32::UINT;
using UINT8 = std::uint8_t;

using D3D_FEATURE_LEVEL = int;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_11_0 = 0xB000;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_11_1 = 0xB100;
inline constexpr int D3D_DRIVER_TYPE_UNKNOWN = 0;
inline constexpr UINT D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1;
inline constexpr UINT D3D11_SDK_VERSION = 7;

inline constexpr int D3D11_FILL_SOLID = 3;
inline constexpr int D3D11_CULL_NONE = 1;
inline constexpr int D3D11_DEPTH_WRITE_MASK_ZERO = 0;
inline constexpr int D3D11_COMPARISON_LESS_EQUAL = 4;
inline constexpr int D3D11_COMPARISON_ALWAYS = 8;
inline constexpr int D3D11_STENCIL_OP_KEEP = 1;
inline constexpr int D3D11_BLEND_ZERO = 1;
inline constexpr int D3D11_BLEND_ONE = 2;
inline constexpr int D3D11_BLEND_OP_ADD = 1;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_ALL = 0xF;
inline constexpr int D3D11_FILTER_MIN_MAG_MIP_POINT = 0;
inline constexpr int D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15;
inline constexpr int D3D11_FILTER_ANISOTROPIC = 0x55;
inline constexpr int D3D11_TEXTURE_ADDRESS_CLAMP = 3;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4;
inline constexpr int D3D11_USAGE_DYNAMIC = 2;
inline constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
inline constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;
inline constexpr int D3D11_MAP_WRITE_DISCARD = 4;
inline constexpr int D3D11_USAGE_DEFAULT = 0;
inline constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
inline constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
inline constexpr UINT D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION = 16384;
inline constexpr int D3D11_RESOURCE_DIMENSION_BUFFER = 1;
inline constexpr int D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3;
inline constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
inline constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;

struct D3D11_RASTERIZER_DESC {
  int FillMode;
  int CullMode;
  BOOL FrontCounterClockwise;
  int DepthBias;
  float DepthBiasClamp;
  float SlopeScaledDepthBias;
  BOOL DepthClipEnable;
  BOOL ScissorEnable;
  BOOL MultisampleEnable;
  BOOL AntialiasedLineEnable;
};

struct D3D11_DEPTH_STENCILOP_DESC {
  int StencilFailOp;
  int StencilDepthFailOp;
  int StencilPassOp;
  int StencilFunc;
};

struct D3D11_DEPTH_STENCIL_DESC {
  BOOL DepthEnable;
  int DepthWriteMask;
  int DepthFunc;
  BOOL StencilEnable;
  UINT8 StencilReadMask;
  UINT8 StencilWriteMask;
  D3D11_DEPTH_STENCILOP_DESC FrontFace;
  D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_RENDER_TARGET_BLEND_DESC {
  BOOL BlendEnable;
  int SrcBlend;
  int DestBlend;
  int BlendOp;
  int SrcBlendAlpha;
  int DestBlendAlpha;
  int BlendOpAlpha;
  UINT8 RenderTargetWriteMask;
};

struct D3D11_BLEND_DESC {
  BOOL AlphaToCoverageEnable;
  BOOL IndependentBlendEnable;
  D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

struct D3D11_SAMPLER_DESC {
  int Filter;
  int AddressU;
  int AddressV;
  int AddressW;
  float MipLODBias;
  UINT MaxAnisotropy;
  int ComparisonFunc;
  float BorderColor[4];
  float MinLOD;
  float MaxLOD;
};

struct D3D11_VIEWPORT {
  float TopLeftX;
  float TopLeftY;
  float Width;
  float Height;
  float MinDepth;
  float MaxDepth;
};

struct D3D11_BUFFER_DESC {
  UINT ByteWidth;
  int Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
  UINT StructureByteStride;
};

struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  UINT MipLevels;
  UINT ArraySize;
  dxgi::DXGI_FORMAT Format;
  dxgi::DXGI_SAMPLE_DESC SampleDesc;
  int Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};

// Right, bottom and back are exclusive.
struct D3D11_BOX {
  UINT left;
  UINT top;
  UINT front;
  UINT right;
  UINT bottom;
  UINT back;
};

struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  UINT RowPitch;
  UINT DepthPitch;
};

class ID3D11RasterizerState : public win32::IUnknown {
 public:
  virtual void GetDesc(D3D11_RASTERIZER_DESC* desc) = 0;

 protected:
  ~ID3D11RasterizerState() = default;
};

class ID3D11DepthStencilState : public win32::IUnknown {
 public:
  virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) = 0;

 protected:
  ~ID3D11DepthStencilState() = default;
};

class ID3D11BlendState : public win32::IUnknown {
 public:
  virtual void GetDesc(D3D11_BLEND_DESC* desc) = 0;

 protected:
  ~ID3D11BlendState() = default;
};

class ID3D11SamplerState : public win32::IUnknown {
 public:
  virtual void GetDesc(D3D11_SAMPLER_DESC* desc) = 0;

 protected:
  ~ID3D11SamplerState() = default;
};

class ID3D11Resource : public win32::IUnknown {
 public:
  virtual void GetType(int* dimension) = 0;

 protected:
  ~ID3D11Resource() = default;
};

class ID3D11Buffer : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;

 protected:
  ~ID3D11Buffer() = default;
};

class ID3D11Texture2D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;

 protected:
  ~ID3D11Texture2D() = default;
};

// Objects that later parts of the back end create; only null is bound so far.
class ID3D11RenderTargetView : public win32::IUnknown {
 protected:
  ~ID3D11RenderTargetView() = default;
};
class ID3D11DepthStencilView : public win32::IUnknown {
 protected:
  ~ID3D11DepthStencilView() = default;
};
class ID3D11InputLayout : public win32::IUnknown {
 protected:
  ~ID3D11InputLayout() = default;
};
class ID3D11VertexShader : public win32::IUnknown {
 protected:
  ~ID3D11VertexShader() = default;
};
class ID3D11ShaderResourceView : public win32::IUnknown {
 protected:
  ~ID3D11ShaderResourceView() = default;
};
class ID3D11ClassInstance;

class ID3D11Device : public win32::IUnknown {
 public:
  // Initial data is not supported (E_INVALIDARG); the memory starts zeroed.
  virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const void* initialData, ID3D11Buffer** buffer) = 0;
  virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
  virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc,
                                          ID3D11DepthStencilState** state) = 0;
  virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
  virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
  // Formats of the list in dxgi.h; sides up to 16384. Initial data is not
  // supported (E_INVALIDARG); the memory starts zeroed.
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const void* initialData,
                                  ID3D11Texture2D** texture) = 0;

 protected:
  ~ID3D11Device() = default;
};

class ID3D11DeviceContext : public win32::IUnknown {
 public:
  virtual void RSSetState(ID3D11RasterizerState* state) = 0;
  virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
  virtual void OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT sampleMask) = 0;
  virtual void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
  virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
  virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                  ID3D11DepthStencilView* depthView) = 0;
  virtual void IASetPrimitiveTopology(int topology) = 0;
  virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
  virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
  // Buffers made with CPU write access only.
  virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, int mapType, UINT flags,
                      D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
  virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
  // Textures only; every call is recorded, and writes into the top level
  // (subresource 0) land in the texture's memory.
  virtual void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                                 UINT rowPitch, UINT depthPitch) = 0;
  // Unbinds everything.
  virtual void ClearState() = 0;
  virtual void Flush() = 0;

 protected:
  ~ID3D11DeviceContext() = default;
};

// The device gets the first feature level asked for (the stand-in supports
// 11_1 and 11_0) and reports it.
HRESULT D3D11CreateDevice(dxgi::IDXGIAdapter* adapter, int driverType, win32::HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** context);

// One UpdateSubresource call.
struct TextureUpload {
  const void* texture = nullptr;
  UINT subresource = 0;
  // False: the whole subresource.
  bool hasBox = false;
  D3D11_BOX box{};
};

// What a recording context has bound, with the state objects' descriptions
// copied out ("has" is false while nothing or null is bound).
struct ContextRecord {
  bool hasRasterizer = false;
  D3D11_RASTERIZER_DESC rasterizer{};
  bool hasDepthStencil = false;
  D3D11_DEPTH_STENCIL_DESC depthStencil{};
  bool hasBlend = false;
  D3D11_BLEND_DESC blend{};
  bool hasSampler[16] = {};
  D3D11_SAMPLER_DESC samplers[16]{};
  std::vector<D3D11_VIEWPORT> viewports;
  UINT renderTargetCount = 0;
  const void* renderTargets[8] = {};
  const void* depthView = nullptr;
  int topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  const void* inputLayout = nullptr;
  const void* vertexShader = nullptr;
  const void* shaderResources[16] = {};
  // Maps so far, the type of the last one, and the buffer it mapped.
  int mapCount = 0;
  int lastMapType = 0;
  const void* lastMapped = nullptr;
  bool mapped = false;
  std::vector<TextureUpload> uploads;
};
ContextRecord RecordOf(ID3D11DeviceContext* context);
// The top level of a recording device's texture and its row pitch (4x4
// blocks count as one row of blocks).
const std::uint8_t* TextureMemory(ID3D11Texture2D* texture, UINT* rowPitch);

}  // namespace d3d11
