#pragma once
// Direct3D 11 as the layer calls it, drawn with OpenGL (platform/opengl):
// the device and its immediate context, 2D textures and cube maps with
// their mip levels and views, volume (3D) textures to sample, buffers, shaders (GLSL source text, see opengl/program.h),
// input layouts, the fixed-function state objects and the draw calls.
//
// While Direct3D 11 is unavailable (availability.h) D3D11CreateDevice fails
// with DXGI_ERROR_UNSUPPORTED. Available, it makes a device on an OpenGL
// context of its own; where no context can be made, or the context's
// renderer is declined (hardware_context.h: a processor rasteriser on a
// default hardware path), it fails the same way and LastDeviceFailure says
// why. A test can ask for a recording device
// instead (UseRecordingDevices): no context, memory only, nothing drawn.
// Either kind of context keeps (with a reference) whatever was bound last,
// which RecordOf reads back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/directx/dxgi/dxgi.h"
#include "platform/directx/dxgi/dxgi_formats.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/windows/window_types.h"

namespace d3d11 {

using win32::BOOL;
using win32::HRESULT;
using win32::UINT;
using UINT8 = std::uint8_t;
using INT = int;
using SIZE_T = std::size_t;
using D3D11_RECT = win32::RECT;

using D3D_FEATURE_LEVEL = int;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_9_1 = 0x9100;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_9_2 = 0x9200;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_9_3 = 0x9300;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_10_0 = 0xA000;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_10_1 = 0xA100;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_11_0 = 0xB000;
inline constexpr D3D_FEATURE_LEVEL D3D_FEATURE_LEVEL_11_1 = 0xB100;
inline constexpr int D3D_DRIVER_TYPE_UNKNOWN = 0;
inline constexpr UINT D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1;
inline constexpr UINT D3D11_SDK_VERSION = 7;

inline constexpr int D3D11_FILL_WIREFRAME = 2;
inline constexpr int D3D11_FILL_SOLID = 3;
inline constexpr int D3D11_CULL_NONE = 1;
inline constexpr int D3D11_CULL_FRONT = 2;
inline constexpr int D3D11_CULL_BACK = 3;
inline constexpr int D3D11_DEPTH_WRITE_MASK_ZERO = 0;
inline constexpr int D3D11_DEPTH_WRITE_MASK_ALL = 1;
inline constexpr int D3D11_COMPARISON_NEVER = 1;
inline constexpr int D3D11_COMPARISON_LESS = 2;
inline constexpr int D3D11_COMPARISON_EQUAL = 3;
inline constexpr int D3D11_COMPARISON_LESS_EQUAL = 4;
inline constexpr int D3D11_COMPARISON_GREATER = 5;
inline constexpr int D3D11_COMPARISON_NOT_EQUAL = 6;
inline constexpr int D3D11_COMPARISON_GREATER_EQUAL = 7;
inline constexpr int D3D11_COMPARISON_ALWAYS = 8;
inline constexpr int D3D11_STENCIL_OP_KEEP = 1;
inline constexpr int D3D11_STENCIL_OP_ZERO = 2;
inline constexpr int D3D11_STENCIL_OP_REPLACE = 3;
inline constexpr int D3D11_STENCIL_OP_INCR_SAT = 4;
inline constexpr int D3D11_STENCIL_OP_DECR_SAT = 5;
inline constexpr int D3D11_STENCIL_OP_INVERT = 6;
inline constexpr int D3D11_STENCIL_OP_INCR = 7;
inline constexpr int D3D11_STENCIL_OP_DECR = 8;
inline constexpr int D3D11_BLEND_ZERO = 1;
inline constexpr int D3D11_BLEND_ONE = 2;
inline constexpr int D3D11_BLEND_SRC_COLOR = 3;
inline constexpr int D3D11_BLEND_INV_SRC_COLOR = 4;
inline constexpr int D3D11_BLEND_SRC_ALPHA = 5;
inline constexpr int D3D11_BLEND_INV_SRC_ALPHA = 6;
inline constexpr int D3D11_BLEND_DEST_ALPHA = 7;
inline constexpr int D3D11_BLEND_INV_DEST_ALPHA = 8;
inline constexpr int D3D11_BLEND_DEST_COLOR = 9;
inline constexpr int D3D11_BLEND_INV_DEST_COLOR = 10;
inline constexpr int D3D11_BLEND_SRC_ALPHA_SAT = 11;
inline constexpr int D3D11_BLEND_BLEND_FACTOR = 14;
inline constexpr int D3D11_BLEND_INV_BLEND_FACTOR = 15;
inline constexpr int D3D11_BLEND_OP_ADD = 1;
inline constexpr int D3D11_BLEND_OP_SUBTRACT = 2;
inline constexpr int D3D11_BLEND_OP_REV_SUBTRACT = 3;
inline constexpr int D3D11_BLEND_OP_MIN = 4;
inline constexpr int D3D11_BLEND_OP_MAX = 5;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_RED = 1;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_GREEN = 2;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_BLUE = 4;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_ALPHA = 8;
inline constexpr UINT8 D3D11_COLOR_WRITE_ENABLE_ALL = 0xF;
// Filters: bit 0 linear mip, bit 2 linear magnification, bit 4 linear
// minification, 0x40 anisotropic.
inline constexpr int D3D11_FILTER_MIN_MAG_MIP_POINT = 0;
inline constexpr int D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1;
inline constexpr int D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14;
inline constexpr int D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15;
inline constexpr int D3D11_FILTER_ANISOTROPIC = 0x55;
inline constexpr int D3D11_TEXTURE_ADDRESS_WRAP = 1;
inline constexpr int D3D11_TEXTURE_ADDRESS_MIRROR = 2;
inline constexpr int D3D11_TEXTURE_ADDRESS_CLAMP = 3;
inline constexpr int D3D11_TEXTURE_ADDRESS_BORDER = 4;
inline constexpr int D3D11_TEXTURE_ADDRESS_MIRROR_ONCE = 5;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4;
inline constexpr int D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5;
inline constexpr int D3D11_USAGE_DEFAULT = 0;
inline constexpr int D3D11_USAGE_IMMUTABLE = 1;
inline constexpr int D3D11_USAGE_DYNAMIC = 2;
inline constexpr int D3D11_USAGE_STAGING = 3;
inline constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
inline constexpr UINT D3D11_BIND_INDEX_BUFFER = 0x2;
inline constexpr UINT D3D11_BIND_CONSTANT_BUFFER = 0x4;
inline constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
inline constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
inline constexpr UINT D3D11_BIND_DEPTH_STENCIL = 0x40;
// A 2D texture of six array slices, the faces of a cube.
inline constexpr UINT D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4;
inline constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;
inline constexpr UINT D3D11_CPU_ACCESS_READ = 0x20000;
inline constexpr int D3D11_MAP_READ = 1;
inline constexpr int D3D11_MAP_WRITE = 2;
inline constexpr int D3D11_MAP_READ_WRITE = 3;
inline constexpr int D3D11_MAP_WRITE_DISCARD = 4;
inline constexpr int D3D11_MAP_WRITE_NO_OVERWRITE = 5;
inline constexpr UINT D3D11_CLEAR_DEPTH = 0x1;
inline constexpr UINT D3D11_CLEAR_STENCIL = 0x2;
inline constexpr UINT D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION = 16384;
inline constexpr UINT D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION = 2048;
inline constexpr UINT D3D11_REQ_TEXTURECUBE_DIMENSION = 16384;
inline constexpr int D3D11_RESOURCE_DIMENSION_BUFFER = 1;
inline constexpr int D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3;
inline constexpr int D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4;
inline constexpr int D3D11_RTV_DIMENSION_TEXTURE2D = 4;
inline constexpr int D3D11_RTV_DIMENSION_TEXTURE2DARRAY = 5;
inline constexpr int D3D11_RTV_DIMENSION_TEXTURE2DMS = 6;
inline constexpr int D3D11_DSV_DIMENSION_TEXTURE2D = 3;
inline constexpr int D3D11_DSV_DIMENSION_TEXTURE2DMS = 5;
inline constexpr int D3D11_SRV_DIMENSION_TEXTURE2D = 4;
inline constexpr int D3D11_SRV_DIMENSION_TEXTURE2DMS = 6;
inline constexpr int D3D11_SRV_DIMENSION_TEXTURE3D = 8;
inline constexpr int D3D11_SRV_DIMENSION_TEXTURECUBE = 9;
inline constexpr int D3D11_INPUT_PER_VERTEX_DATA = 0;
inline constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;
inline constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
inline constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 16;
inline constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
inline constexpr UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 16;
inline constexpr UINT D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
// What CheckFormatSupport reports.
inline constexpr UINT D3D11_FORMAT_SUPPORT_BUFFER = 0x1;
inline constexpr UINT D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER = 0x2;
inline constexpr UINT D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER = 0x4;
inline constexpr UINT D3D11_FORMAT_SUPPORT_TEXTURE2D = 0x20;
inline constexpr UINT D3D11_FORMAT_SUPPORT_TEXTURE3D = 0x40;
inline constexpr UINT D3D11_FORMAT_SUPPORT_TEXTURECUBE = 0x80;
inline constexpr UINT D3D11_FORMAT_SUPPORT_SHADER_SAMPLE = 0x100;
inline constexpr UINT D3D11_FORMAT_SUPPORT_MIP = 0x1000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_RENDER_TARGET = 0x4000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_BLENDABLE = 0x8000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_DEPTH_STENCIL = 0x10000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_CPU_LOCKABLE = 0x20000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_MULTISAMPLE_RESOLVE = 0x40000;
inline constexpr UINT D3D11_FORMAT_SUPPORT_MULTISAMPLE_RENDERTARGET = 0x100000;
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

struct D3D11_TEXTURE3D_DESC {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  dxgi::DXGI_FORMAT Format;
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

struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};

struct D3D11_INPUT_ELEMENT_DESC {
  const char* SemanticName;
  UINT SemanticIndex;
  dxgi::DXGI_FORMAT Format;
  UINT InputSlot;
  UINT AlignedByteOffset;
  int InputSlotClass;
  UINT InstanceDataStepRate;
};

// The views' descriptions hold the members of the real unions that the
// layer fills: the view dimension says which one is meant.
struct D3D11_TEX2D_RTV {
  UINT MipSlice;
};
// Slices FirstArraySlice .. + ArraySize of level MipSlice; a cube's faces
// are its slices.
struct D3D11_TEX2D_ARRAY_RTV {
  UINT MipSlice;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_RENDER_TARGET_VIEW_DESC {
  dxgi::DXGI_FORMAT Format;
  int ViewDimension;
  union {
    D3D11_TEX2D_RTV Texture2D;
    D3D11_TEX2D_ARRAY_RTV Texture2DArray;
  };
};

struct D3D11_TEX2D_DSV {
  UINT MipSlice;
};
struct D3D11_DEPTH_STENCIL_VIEW_DESC {
  dxgi::DXGI_FORMAT Format;
  int ViewDimension;
  UINT Flags;
  D3D11_TEX2D_DSV Texture2D;
};

struct D3D11_TEX2D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEX3D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEXCUBE_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  dxgi::DXGI_FORMAT Format;
  int ViewDimension;
  union {
    D3D11_TEX2D_SRV Texture2D;
    D3D11_TEX3D_SRV Texture3D;
    D3D11_TEXCUBE_SRV TextureCube;
  };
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

class ID3D11Texture3D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE3D_DESC* desc) = 0;

 protected:
  ~ID3D11Texture3D() = default;
};

// A view of one resource; GetResource adds a reference.
class ID3D11View : public win32::IUnknown {
 public:
  virtual void GetResource(ID3D11Resource** resource) = 0;

 protected:
  ~ID3D11View() = default;
};

class ID3D11RenderTargetView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) = 0;

 protected:
  ~ID3D11RenderTargetView() = default;
};
class ID3D11DepthStencilView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) = 0;

 protected:
  ~ID3D11DepthStencilView() = default;
};
class ID3D11ShaderResourceView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) = 0;

 protected:
  ~ID3D11ShaderResourceView() = default;
};
class ID3D11InputLayout : public win32::IUnknown {
 protected:
  ~ID3D11InputLayout() = default;
};
class ID3D11VertexShader : public win32::IUnknown {
 protected:
  ~ID3D11VertexShader() = default;
};
class ID3D11PixelShader : public win32::IUnknown {
 protected:
  ~ID3D11PixelShader() = default;
};
// Stages the stand-in does not draw with: the layer only unbinds them, and
// makes no such shader (creation answers E_NOTIMPL).
class ID3D11GeometryShader : public win32::IUnknown {
 protected:
  ~ID3D11GeometryShader() = default;
};
class ID3D11HullShader : public win32::IUnknown {
 protected:
  ~ID3D11HullShader() = default;
};
class ID3D11DomainShader : public win32::IUnknown {
 protected:
  ~ID3D11DomainShader() = default;
};
class ID3D11ComputeShader : public win32::IUnknown {
 protected:
  ~ID3D11ComputeShader() = default;
};
class ID3D11ClassInstance;
class ID3D11ClassLinkage;
class ID3D11DeviceContext;

class ID3D11Device : public win32::IUnknown {
 public:
  // Initial data, when given, fills the whole buffer.
  virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                               ID3D11Buffer** buffer) = 0;
  virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
  virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc,
                                          ID3D11DepthStencilState** state) = 0;
  virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
  virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
  // Sides up to 16384, one array slice, or six with
  // D3D11_RESOURCE_MISC_TEXTURECUBE (a square cube of one sample; slice i
  // is face i: +x, -x, +y, -y, +z, -z). Initial data, when given, holds one
  // entry per subresource (mip level + levels x slice); without it the
  // memory starts zeroed. A sample count above 1 is accepted where
  // CheckMultisampleQualityLevels allows it, but one sample is stored:
  // resolving is a copy.
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                  ID3D11Texture2D** texture) = 0;
  // A null description views the whole resource in its own format. A
  // render-target view is of one level of a 2D texture, or one slice of
  // it (TEXTURE2DARRAY, an array size of 1): a cube's face. A
  // shader-resource view matches its resource: TEXTURE2D(MS) for 2D
  // textures, TEXTURECUBE for cubes (read by `samplerCube`), TEXTURE3D for
  // volumes (read by `sampler3D`).
  virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                         ID3D11RenderTargetView** view) = 0;
  virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                         ID3D11DepthStencilView** view) = 0;
  virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource,
                                           const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                           ID3D11ShaderResourceView** view) = 0;
  // The code is GLSL source text; a shader that does not compile fails with
  // E_FAIL and the driver's message (LastShaderMessage in d3d11_gl.h).
  virtual HRESULT CreateVertexShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                     ID3D11VertexShader** shader) = 0;
  virtual HRESULT CreatePixelShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                    ID3D11PixelShader** shader) = 0;
  // Per-vertex elements in the formats of CheckFormatSupport's vertex rows.
  virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count,
                                    const void* shaderCode, SIZE_T shaderLength,
                                    ID3D11InputLayout** layout) = 0;
  virtual HRESULT CheckFormatSupport(dxgi::DXGI_FORMAT format, UINT* support) = 0;
  virtual HRESULT CheckMultisampleQualityLevels(dxgi::DXGI_FORMAT format, UINT sampleCount, UINT* levels) = 0;
  // S_OK, or why the device was removed (a test's SetDeviceRemoved).
  virtual HRESULT GetDeviceRemovedReason() = 0;
  virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
  virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
  // Volumes to sample: sides up to 2048, default or immutable usage, bound
  // as shader resource only, formats with D3D11_FORMAT_SUPPORT_TEXTURE3D.
  // Initial data holds one entry per mip level, rows SysMemPitch and
  // slices SysMemSlicePitch bytes apart. A recording device keeps no
  // texels of a volume. No geometry stage: its creation answers E_NOTIMPL.
  virtual HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                  ID3D11Texture3D** texture) = 0;
  virtual HRESULT CreateGeometryShader(const void* code, SIZE_T length, ID3D11ClassLinkage* linkage,
                                       ID3D11GeometryShader** shader) = 0;

 protected:
  ~ID3D11Device() = default;
};

class ID3D11DeviceContext : public win32::IUnknown {
 public:
  virtual void RSSetState(ID3D11RasterizerState* state) = 0;
  virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;
  virtual void OMSetBlendState(ID3D11BlendState* state, const float blendFactor[4], UINT sampleMask) = 0;
  virtual void PSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
  virtual void VSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) = 0;
  virtual void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) = 0;
  virtual void RSSetScissorRects(UINT count, const D3D11_RECT* rects) = 0;
  virtual void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                  ID3D11DepthStencilView* depthView) = 0;
  virtual void IASetPrimitiveTopology(int topology) = 0;
  virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
  virtual void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers,
                                  const UINT* strides, const UINT* offsets) = 0;
  virtual void IASetIndexBuffer(ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format, UINT offset) = 0;
  virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void VSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
  virtual void PSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) = 0;
  virtual void PSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
  virtual void VSSetShaderResources(UINT startSlot, UINT count, ID3D11ShaderResourceView* const* views) = 0;
  virtual void Draw(UINT vertexCount, UINT startVertex) = 0;
  virtual void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) = 0;
  // Clears the whole view, whatever the scissor and write masks.
  virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const float colour[4]) = 0;
  virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth,
                                     UINT8 stencil) = 0;
  // Dynamic buffers with WRITE_DISCARD or WRITE_NO_OVERWRITE, dynamic
  // textures with WRITE_DISCARD, staging resources with READ, WRITE or
  // READ_WRITE (as their CPU access allows). Texture rows come top first.
  virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, int mapType, UINT flags,
                      D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
  virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
  // Texture uploads are recorded (RecordOf). For buffers the box's left and
  // right give the bytes; a volume's box takes its front and back slices,
  // `depthPitch` bytes apart.
  virtual void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                 const void* data, UINT rowPitch, UINT depthPitch) = 0;
  virtual void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) = 0;
  virtual void CopySubresourceRegion(ID3D11Resource* destination, UINT destinationSubresource, UINT x, UINT y,
                                     UINT z, ID3D11Resource* source, UINT sourceSubresource,
                                     const D3D11_BOX* box) = 0;
  // One sample is stored, so this is a copy.
  virtual void ResolveSubresource(ID3D11Resource* destination, UINT destinationSubresource,
                                  ID3D11Resource* source, UINT sourceSubresource,
                                  dxgi::DXGI_FORMAT format) = 0;
  virtual void GenerateMips(ID3D11ShaderResourceView* view) = 0;
  // Unbinds everything.
  virtual void ClearState() = 0;
  virtual void Flush() = 0;
  // Stages without shaders here (see ID3D11GeometryShader): only null can
  // have been made, so these bind nothing.
  virtual void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;
  virtual void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const* instances, UINT count) = 0;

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

// One Draw call: what it drew into and read from (the views' addresses).
struct DrawCall {
  const void* renderTarget = nullptr;
  const void* shaderResources[3] = {};
  const void* pixelShader = nullptr;
  UINT vertexCount = 0;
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
  // The latest Draw calls (not indexed draws), oldest first.
  std::vector<DrawCall> draws;
};
ContextRecord RecordOf(ID3D11DeviceContext* context);
// The top level of a texture and its row pitch (4x4 blocks count as one
// row of blocks): a recording device's memory, or a copy read back from
// OpenGL (valid until the next call for the same texture).
const std::uint8_t* TextureMemory(ID3D11Texture2D* texture, UINT* rowPitch);

// Test switches. Each holds until it is set again; RestoreDeviceSwitches
// puts all back to the normal run's answers.
//
// Devices made from now on are recording devices (no OpenGL context).
void UseRecordingDevices(bool recording);
// CheckFormatSupport stops reporting `bits` for `format` (all bits: the
// format is gone), and creation refuses what it would need them for.
void TakeAwayFormatSupport(dxgi::DXGI_FORMAT format, UINT bits);
void RestoreDeviceSwitches();
// The device is removed from now on: GetDeviceRemovedReason answers
// `reason`, creation and Map answer DXGI_ERROR_DEVICE_REMOVED and draws do
// nothing.
void SetDeviceRemoved(ID3D11Device* device, HRESULT reason);

// Why the last D3D11CreateDevice made no device on OpenGL (one line; empty
// after a success).
std::string LastDeviceFailure();

}  // namespace d3d11
