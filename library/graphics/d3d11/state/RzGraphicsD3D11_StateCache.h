#pragma once
// The Direct3D 11 back end's record of the device state. Every device
// setting passes through it: a setter compares the requested value with
// the recorded one and returns at once when nothing changes; otherwise it
// flushes what is waiting to be drawn, records the value and either sends
// it straight away (shaders, buffers, views, targets, viewport, topology)
// or marks it for Graphics_D3D11_StateCache_ApplyChanges, which turns the
// recorded descriptions into immutable state objects before a draw. While
// g_D3D11StateForceSet is 1 every setter sends its value even when it is
// unchanged: that is how the whole state goes to the device again after a
// present, a start or a default reset.
//
// The fixed-function 3D settings (lights, material, fog, matrices, texture
// transform, vertex-colour use) are written into the memory copies of the
// standard constant buffers (RzGraphicsD3D11_StateCache_Buffers.h).

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/core/numeric/RzModelMath.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

inline constexpr int kD3D11SamplerSlots = 16;
inline constexpr int kD3D11TargetSlots = 8;
inline constexpr int kD3D11ConstantBufferSlots = 14;
inline constexpr int kD3D11ShaderResourceSlots = 128;
inline constexpr int kD3D11LightCount = 6;
inline constexpr int kD3D11BlendModeCount = 32;
// Entries of the fixed state-object tables: samplers by filter (18),
// address U, V, W (6 each) and anisotropy (1, 2 or 16); rasterizers by
// fill mode, cull mode, depth clip and multisampling; depth-stencil states
// by function and the depth enable and write switches; blend states by
// mode and the keep-destination-alpha switch.
inline constexpr int kD3D11SamplerTableSize = 18 * 6 * 6 * 6 * 3;
inline constexpr int kD3D11RasterizerTableSize = 64;
inline constexpr int kD3D11DepthStencilTableSize = 36;
inline constexpr int kD3D11BlendTableSize = kD3D11BlendModeCount * 2;
// The filter codes that have a table number, in table order.
inline constexpr int kD3D11TableFilterCount = 18;

struct D3D11StateCache {
  // ---- samplers ----
  d3d11::D3D11_SAMPLER_DESC samplerDesc[kD3D11SamplerSlots];
  int samplerChanged[kD3D11SamplerSlots];
  int samplerAnyChanged;
  d3d11::ID3D11SamplerState* sampler[kD3D11SamplerSlots];
  // Owned objects were made for an uncommon description and live only
  // while bound; the others belong to the fixed table.
  int samplerOwned[kD3D11SamplerSlots];
  // The front end's draw filter (0 point, 1 linear, 2 anisotropic), -1
  // once a slot was set on its own.
  int drawFilterKind;
  // The anisotropy of every slot, -1 once a slot was set on its own.
  int maxAnisotropy;

  // ---- rasterizer ----
  int rasterizerChanged;
  d3d11::D3D11_RASTERIZER_DESC rasterizerDesc;
  d3d11::ID3D11RasterizerState* rasterizer;
  int rasterizerOwned;

  // ---- depth-stencil ----
  int depthStencilChanged;
  d3d11::D3D11_DEPTH_STENCIL_DESC depthStencilDesc;
  d3d11::ID3D11DepthStencilState* depthStencil;
  int depthStencilOwned;

  // ---- blend ----
  // 0-31, or -1 for the custom description.
  int blendMode;
  int blendKeepDestAlpha;
  int blendChanged;
  d3d11::D3D11_BLEND_DESC blendDesc;
  d3d11::ID3D11BlendState* blend;
  int blendOwned;

  // ---- object tables (null until first use) ----
  d3d11::ID3D11SamplerState* samplerTable[kD3D11SamplerTableSize];
  d3d11::ID3D11RasterizerState* rasterizerTable[kD3D11RasterizerTableSize];
  d3d11::ID3D11DepthStencilState* depthStencilTable[kD3D11DepthStencilTableSize];
  d3d11::ID3D11BlendState* blendTable[kD3D11BlendTableSize];
  // Filter code (0-255) to its table number, -1 for codes without one.
  int filterNumber[256];
  int filterNumbersBuilt;

  // ---- pipeline ----
  d3d11::D3D11_VIEWPORT viewport;
  int topology;
  d3d11::ID3D11InputLayout* inputLayout;
  d3d11::ID3D11VertexShader* vertexShader;
  int vertexShaderStandard;
  d3d11::ID3D11GeometryShader* geometryShader;
  d3d11::ID3D11PixelShader* pixelShader;
  int pixelShaderStandard;
  d3d11::ID3D11Buffer* vertexBuffer;
  unsigned int vertexStride;
  d3d11::ID3D11Buffer* indexBuffer;
  dxgi::DXGI_FORMAT indexFormat;
  d3d11::ID3D11Buffer* vsConstantBuffers[kD3D11ConstantBufferSlots];
  d3d11::ID3D11Buffer* psConstantBuffers[kD3D11ConstantBufferSlots];
  d3d11::ID3D11ShaderResourceView* psResources[kD3D11ShaderResourceSlots];

  // ---- targets ----
  d3d11::ID3D11Texture2D* targetTexture[kD3D11TargetSlots];
  d3d11::D3D11_TEXTURE2D_DESC targetDesc[kD3D11TargetSlots];
  d3d11::ID3D11RenderTargetView* targetView[kD3D11TargetSlots];
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::D3D11_TEXTURE2D_DESC depthDesc;
  d3d11::ID3D11DepthStencilView* depthView;

  // ---- 3D state ----
  // Lights are written into the constant buffer in view space.
  Matrix4 viewMatrix;
  int fogOn;
  int fogKind;
  // 0x00RRGGBB.
  unsigned int fogColour;
  float fogStart;
  float fogEnd;
  float fogDensity;
  int lightingOn;
  LightRecord lights[kD3D11LightCount];
  int lightEnabled[kD3D11LightCount];
  int highestLight;
  MaterialSettings material;
  float globalAmbient[4];
  int specularOn;
  int useVertexDiffuse;
  int useVertexSpecular;
  int textureTransformOn;
  Matrix4 textureTransform;
  int alphaTestMode;
  int alphaTestRef;

  // The main swap chain's buffer, which the default state draws into.
  d3d11::ID3D11Texture2D* mainBufferTexture;
  d3d11::ID3D11RenderTargetView* mainBufferView;
};

extern D3D11StateCache g_D3D11StateCache;
// 1 while every setter must reach the device whatever the record holds.
extern int g_D3D11StateForceSet;
// Set by the setters that change what a draw needs; the 2D drawing reads
// and clears it before choosing its shaders.
extern int g_D3D11DrawSettingChanged;

// One row per blend mode: the pixel-shader kind the shader choice uses,
// the render-target blend and whether the 2D draw tests alpha by itself.
struct D3D11BlendModeRow {
  int pixelShaderKind;
  d3d11::D3D11_RENDER_TARGET_BLEND_DESC blend;
  int autoAlphaTest;
};
extern const D3D11BlendModeRow g_D3D11BlendModeTable[kD3D11BlendModeCount];

// ---- samplers, rasterizer, depth-stencil and blend (applied later) --------
//
// Every setter returns -1 without a device, else 0 unless said otherwise.

// Slot -1 (any negative) sets all 16.
int Graphics_D3D11_StateCache_SetSampleFilter(int filter, int slot);
int Graphics_D3D11_StateCache_SetTextureAddress(int mode, int slot);
int Graphics_D3D11_StateCache_SetTextureAddressU(int mode, int slot);
int Graphics_D3D11_StateCache_SetTextureAddressV(int mode, int slot);
int Graphics_D3D11_StateCache_SetTextureAddressW(int mode, int slot);
int Graphics_D3D11_StateCache_SetTextureAddressUVW(int modeU, int modeV, int modeW, int slot);
int Graphics_D3D11_StateCache_SetMaxAnisotropy(int value, int slot);
// The front end's draw filter 0, 1 or 2 on every slot; -1 for others.
int Graphics_D3D11_SetFilter(int kind);

int Graphics_D3D11_StateCache_SetDepthEnable(int on);
int Graphics_D3D11_StateCache_SetDepthWriteEnable(int on);
int Graphics_D3D11_StateCache_SetDepthFunc(int comparison);
int Graphics_D3D11_StateCache_SetDepthBias(int bias);
int Graphics_D3D11_StateCache_SetFillMode(int mode);
// 1 culls back faces, 2 front faces, anything else none.
int Graphics_D3D11_StateCache_SetCullMode(int mode);
// Mode 0-31, or -1 for the custom description in the record.
int Graphics_D3D11_StateCache_SetBlendMode(int mode, int keepDestAlpha);

// Turn the changed descriptions into state objects and bind them; -1 when
// one cannot be made (logged; the device keeps what it had).
int Graphics_D3D11_StateCache_ApplySamplers();
int Graphics_D3D11_StateCache_ApplyRasterizer();
int Graphics_D3D11_StateCache_ApplyDepthStencil();
int Graphics_D3D11_StateCache_ApplyBlend();
// The four above, then every dirty standard constant buffer.
int Graphics_D3D11_StateCache_ApplyChanges();
// The model renderer's name for ApplyChanges.
int Graphics_D3D11_StateCache_Flush();
// Clears the hull, domain and compute shaders and applies the four kinds
// of state objects.
int Graphics_D3D11_StateCache_ApplyAll();

// Each releases its bound object when owned and every table entry.
void Graphics_D3D11_StateCache_ReleaseSamplers();
void Graphics_D3D11_StateCache_ReleaseRasterizers();
void Graphics_D3D11_StateCache_ReleaseDepthStencils();
void Graphics_D3D11_StateCache_ReleaseBlends();
// All four, the standard constant buffers' device objects, and the record
// of bound objects.
void Graphics_D3D11_StateCache_Release();
// Only the record of bound objects (shaders, buffers, views, targets,
// depth, layout), for when the objects behind them are released.
void Graphics_D3D11_StateCache_ForgetBindings();

// ---- pipeline: sent at once, no flush unless said ---------------------------

int Graphics_D3D11_StateCache_SetPrimitiveTopology(int topology);
int Graphics_D3D11_StateCache_SetInputLayout(d3d11::ID3D11InputLayout* layout);
// `standard` marks one of the back end's own shaders.
int Graphics_D3D11_StateCache_SetVertexShader(d3d11::ID3D11VertexShader* shader, int standard);
int Graphics_D3D11_StateCache_SetPixelShader(d3d11::ID3D11PixelShader* shader, int standard);
int Graphics_D3D11_StateCache_ResetVertexShader(int keepStandard);
int Graphics_D3D11_StateCache_SetGeometryShader(d3d11::ID3D11GeometryShader* shader);
int Graphics_D3D11_StateCache_ResetGeometryShader();
int Graphics_D3D11_StateCache_SetVertexBuffer(d3d11::ID3D11Buffer* buffer, unsigned int stride);
int Graphics_D3D11_StateCache_SetIndexBuffer(d3d11::ID3D11Buffer* buffer, dxgi::DXGI_FORMAT format);
// -1 when first + count passes 14.
int Graphics_D3D11_StateCache_SetVSConstantBuffers(int first, int count, d3d11::ID3D11Buffer* const* buffers);
int Graphics_D3D11_StateCache_SetPSConstantBuffers(int first, int count, d3d11::ID3D11Buffer* const* buffers);
int Graphics_D3D11_StateCache_SetPSShaderResources(int first, int count,
                                                   d3d11::ID3D11ShaderResourceView* const* views);
// Slot 0-7 (others -1); flushes. Slot 0 with a texture also sets the
// viewport to the view's mip level when that is smaller than the texture.
int Graphics_D3D11_StateCache_SetRenderTarget(d3d11::ID3D11Texture2D* texture,
                                              d3d11::ID3D11RenderTargetView* view, int slot);
int Graphics_D3D11_StateCache_SetDepthStencilBuffer(d3d11::ID3D11Texture2D* texture,
                                                    d3d11::ID3D11DepthStencilView* view);
// Sends the 8 targets and the depth view, but only when every bound one
// has the size of the first bound target.
int Graphics_D3D11_StateCache_ApplyRenderTargets();
int Graphics_D3D11_StateCache_SetViewport(const d3d11::D3D11_VIEWPORT* viewport);
int Graphics_D3D11_StateCache_SetViewportRect(float x1, float y1, float x2, float y2);

// ---- 3D state: written into the standard constant buffers ------------------

int Graphics_D3D11_SetWorldMatrix(const Matrix4* matrix);
int Graphics_D3D11_SetViewMatrix(const Matrix4* matrix);
int Graphics_D3D11_StateCache_SetProjectionMatrix(const Matrix4* matrix);
int Graphics_D3D11_StateCache_SetViewportMatrix(const Matrix4* matrix);
// The front end's projection for the current mode; the argument is not
// used (it is there for the dispatch).
int Graphics_D3D11_SetProjectionMatrix(int ignored);
int Graphics_D3D11_RefreshProjectionMatrix();
int Graphics_D3D11_SetLight(int index, const LightRecord* light);
int Graphics_D3D11_EnableLight(int index, int on);
int Graphics_D3D11_StateCache_SetMaterial(const MaterialSettings* material);
int Graphics_D3D11_StateCache_SetAmbient(const float colour[4]);
int Graphics_D3D11_StateCache_RefreshLightColors();
int Graphics_D3D11_StateCache_SetSpecularEnable(int on);
int Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(int on);
int Graphics_D3D11_StateCache_SetUseVertexSpecularColor(int on);
int Graphics_D3D11_SetTextureAddressTransform(int on, const Matrix4* matrix);
int Graphics_D3D11_StateCache_RefreshTextureTransform();
int Graphics_D3D11_SwitchFog(int on);
int Graphics_D3D11_SetFogKind(int kind);
int Graphics_D3D11_SetLighting(int on);
int Graphics_D3D11_SetFogRgb(unsigned int colour);
int Graphics_D3D11_StateCache_SetFogRange(float start, float end);
int Graphics_D3D11_StateCache_RefreshFogParam();
int Graphics_D3D11_SetFogRange(float start, float end);
// Sends the front end's fog switch when it differs from the record.
int Graphics_D3D11_ApplyFogEnable();
int Graphics_D3D11_StateCache_SetAlphaTestMode(int mode);
int Graphics_D3D11_StateCache_SetAlphaTestRef(int ref);
int Graphics_D3D11_StateCache_SetFactorColor(const float colour[4]);
int Graphics_D3D11_StateCache_SetModelPixelFlag(int on);
int Graphics_D3D11_StateCache_SetModelVertexScalar(float value);

// ---- whole state ------------------------------------------------------------

// The swap chain tells the cache its buffer (null when it goes); the
// default state makes it render target 0.
void Graphics_D3D11_StateCache_SetMainBuffer(d3d11::ID3D11Texture2D* texture,
                                             d3d11::ID3D11RenderTargetView* view);

// Sends everything recorded again (after a present and at start-up).
int Graphics_D3D11_ReapplyDeviceState();
// The dispatch's re-send: ReapplyDeviceState and the 2D draw settings.
int Graphics_D3D11_ReapplyFullState();
int Graphics_D3D11_RestoreDeviceState();
// The back end's default device state, then a full re-send.
int Graphics_D3D11_SetDefaultState();
int Graphics_D3D11_InitDefaultState();

}  // namespace RuZiv
