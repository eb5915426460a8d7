/*
 * Keeps the wanted device state as plain descriptions and values, and turns them into Direct3D
 * objects only when the whole state is sent. A setter changes the cache and then runs the full
 * re-send, which drops the old state objects, makes new ones and binds everything. Setting the
 * defaults fills the cache in the same way, re-sends it and then maps the 2D vertex buffer for a
 * new batch. The device must exist before the buffer is created, and the buffer before a batch can
 * start.
 */
#include "library/graphics/d3d11/RzGraphicsD3D11_StateCache.h"

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d9/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

D3D11StateCache g_D3D11StateCache = {};
d3d11::ID3D11Buffer* g_D3D11DrawVertexBuffer = nullptr;

namespace {

constexpr unsigned int kDrawVertexBufferBytes = 64 * 1024;
constexpr unsigned int kMaxAnisotropy = 16;
// The largest finite float; as minus and plus limits it leaves the samplers' mip level range
// unrestricted.
constexpr float kFloatMax = 3.402823466e38f;
// One bit per sample: with all of them set, the blend state's sample mask drops none.
constexpr unsigned int kAllSamples = 0xFFFFFFFFu;
constexpr unsigned int kWhite = 0xFFFFFFFFu;

// The state objects made from the cached descriptions at the last re-send.
struct D3D11StateObjects {
  // These objects are owned here and released before each re-send. The views, shader and input
  // layout in the cache are only borrowed: nothing here releases them.
  d3d11::ID3D11RasterizerState* rasterizer;
  d3d11::ID3D11DepthStencilState* depthStencil;
  d3d11::ID3D11BlendState* blend;
  d3d11::ID3D11SamplerState* samplers[16];
};
D3D11StateObjects g_StateObjects = {};

// Through the call layer's release of that kind, so the live counts balance.
template <typename Interface>
void ReleaseAndClear(Interface*& object, win32::ULONG (*release)(Interface*)) {
  // The null check and the clearing let a release run twice, or after a start that failed half
  // way, without releasing an object again.
  if (object != nullptr) release(object);
  object = nullptr;
}

// Filter codes of the front end's filter values 0, 1 and 2; -1 otherwise.
int FilterCode(int filter) {
  // The point filter's own code is 0, so an unknown value has to be reported as a negative number,
  // not as 0.
  switch (filter) {
    case 0:
      return d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT;
    case 1:
      return d3d11::D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    case 2:
      return d3d11::D3D11_FILTER_ANISOTROPIC;
    default:
      return -1;
  }
}

void FillDefaultDescriptions(D3D11StateCache& cache) {
  // Culling is off, so triangles of either winding are drawn; depth clipping and multisampling are
  // on, and the scissor test is off.
  cache.rasterizer = {d3d11::D3D11_FILL_SOLID, d3d11::D3D11_CULL_NONE, 0, 0, 0.0f, 0.0f, 1, 0, 1, 0};
  const d3d11::D3D11_DEPTH_STENCILOP_DESC keep = {d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_STENCIL_OP_KEEP,
                                                  d3d11::D3D11_STENCIL_OP_KEEP, d3d11::D3D11_COMPARISON_ALWAYS};
  // Depth test, depth writes and stencil all start off. The less-or-equal comparison takes effect
  // only once the depth test is enabled.
  cache.depthStencil = {0, d3d11::D3D11_DEPTH_WRITE_MASK_ZERO, d3d11::D3D11_COMPARISON_LESS_EQUAL, 0, 0xFF, 0xFF,
                        keep, keep};
  // With independent blending off, Direct3D reads only the first target's entry and applies it to
  // all targets; the loop still gives every entry defined values.
  cache.blend.AlphaToCoverageEnable = 0;
  cache.blend.IndependentBlendEnable = 0;
  for (auto& target : cache.blend.RenderTarget) {
    // Blending is disabled. The factors one and zero describe a plain overwrite: source * 1 +
    // destination * 0.
    target = {0,
              d3d11::D3D11_BLEND_ONE,
              d3d11::D3D11_BLEND_ZERO,
              d3d11::D3D11_BLEND_OP_ADD,
              d3d11::D3D11_BLEND_ONE,
              d3d11::D3D11_BLEND_ZERO,
              d3d11::D3D11_BLEND_OP_ADD,
              d3d11::D3D11_COLOR_WRITE_ENABLE_ALL};
  }
  for (auto& sampler : cache.samplers) {
    sampler = {d3d11::D3D11_FILTER_MIN_MAG_MIP_POINT,
               d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
               d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
               d3d11::D3D11_TEXTURE_ADDRESS_CLAMP,
               0.0f,
               kMaxAnisotropy,
               d3d11::D3D11_COMPARISON_ALWAYS,
               {0.0f, 0.0f, 0.0f, 0.0f},
               -kFloatMax,
               kFloatMax};
  }
}

void SetSamplerFilter(D3D11StateCache& cache, int filterCode) {
  for (auto& sampler : cache.samplers) sampler.Filter = filterCode;
}

void SetMaxAnisotropy(D3D11StateCache& cache, unsigned int anisotropy) {
  for (auto& sampler : cache.samplers) sampler.MaxAnisotropy = anisotropy;
}

void SetIdentityTextureTransform(D3D11StateCache& cache) {
  cache.textureTransformOn = 0;
  // In a 4x4 matrix stored flat, the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) cache.textureTransform[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void SetDefaultMaterial(D3D11StateCache& cache) {
  cache.material = {{0.8f, 0.8f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 0.0f},
                    {0.0f, 0.0f, 0.0f, 0.0f}, 20.0f};
  for (float& factor : cache.materialFactors) factor = 1.0f;
}

void SetDefaultFog(D3D11StateCache& cache) {
  cache.fogEnable = 0;
  cache.fogColour = 0;
  cache.fogMode = 0;
  cache.fogStart = 0.0f;
  cache.fogEnd = 1.0f;
  cache.fogDensity = 1.0f;
}

void SetScreenViewport(D3D11StateCache& cache) {
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // Covers the whole effective screen, with depth running from 0 to 1. It is a snapshot, so a
  // later size change needs the defaults set again.
  cache.viewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
}

// The 2D vertex batch starts empty in a freshly discarded buffer.
void StartBatch(D3D11StateCache& cache) {
  // The pointers are cleared before the map is tried, so after a failure a null batchStart says
  // that no memory is mapped.
  cache.batchVertexCount = 0;
  cache.batchStart = cache.batchWrite = nullptr;
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  if (g_D3D11DrawVertexBuffer == nullptr ||
      win32::FAILED(GraphicsApi_ID3D11DeviceContext_Map(g_D3D11DrawVertexBuffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0,
                                                       &mapped)))
    return;
  cache.batchStart = cache.batchWrite = static_cast<unsigned char*>(mapped.pData);
}

}  // namespace

int Graphics_D3D11_DrawVertexBuffer_Create() {
  if (g_D3D11Device == nullptr) return -1;
  // Dynamic usage with CPU write access is what permits the write-discard map that starts a batch.
  // An existing buffer must be released first, since the global pointer is overwritten.
  const d3d11::D3D11_BUFFER_DESC desc = {kDrawVertexBufferBytes, d3d11::D3D11_USAGE_DYNAMIC,
                                         d3d11::D3D11_BIND_VERTEX_BUFFER, d3d11::D3D11_CPU_ACCESS_WRITE, 0, 0};
  return win32::FAILED(GraphicsApi_ID3D11Device_CreateBuffer(&desc, nullptr, &g_D3D11DrawVertexBuffer)) ? -1 : 0;
}

void Graphics_D3D11_DrawVertexBuffer_Release() {
  // A non-null batchStart means the buffer is still mapped, so it is unmapped before its release.
  // The pointers are then cleared because they pointed into that mapping.
  if (g_D3D11DrawVertexBuffer != nullptr && g_D3D11StateCache.batchStart != nullptr)
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(g_D3D11DrawVertexBuffer, 0, 0);
  g_D3D11StateCache.batchStart = g_D3D11StateCache.batchWrite = nullptr;
  ReleaseAndClear(g_D3D11DrawVertexBuffer, GraphicsApi_ID3D11Buffer_Release);
}

void Graphics_D3D11_StateCache_Release() {
  ReleaseAndClear(g_StateObjects.rasterizer, GraphicsApi_ID3D11RasterizerState_Release);
  ReleaseAndClear(g_StateObjects.depthStencil, GraphicsApi_ID3D11DepthStencilState_Release);
  ReleaseAndClear(g_StateObjects.blend, GraphicsApi_ID3D11BlendState_Release);
  // The loop variable is a reference to the array's pointer, so the clearing reaches the stored
  // slot and not a copy.
  for (auto*& sampler : g_StateObjects.samplers) ReleaseAndClear(sampler, GraphicsApi_ID3D11SamplerState_Release);
}

// Resets the cache to the defaults, sends it and opens an empty batch. It returns 0 even without a
// device: the cache is then filled, but nothing is sent or mapped.
int Graphics_D3D11_InitDefaultState() {
  D3D11StateCache& cache = g_D3D11StateCache;
  cache.forceSet = 1;
  FillDefaultDescriptions(cache);
  Graphics_State_ClampUnsetAddressModes();
  cache.filter = 0;
  // Has to follow the default descriptions, which overwrite every sampler whole and would undo a
  // filter set earlier.
  SetSamplerFilter(cache, FilterCode(0));
  SetMaxAnisotropy(cache, kMaxAnisotropy);
  SetIdentityTextureTransform(cache);
  SetDefaultMaterial(cache);
  SetDefaultFog(cache);
  for (float& component : cache.globalAmbient) component = 0.0f;
  SetScreenViewport(cache);
  for (float& constant : cache.pixelConstants) constant = 0.0f;
  // The screen's buffer and depth view come with the swap chain; until
  // then slot 0 is unbound.
  cache.renderTarget0 = nullptr;
  // Only the cache's pointers are dropped here; whoever made the views still has to release them.
  cache.depthView = nullptr;
  cache.spare[0] = cache.spare[1] = 0;
  cache.topology = d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
  cache.inputLayout = nullptr;
  cache.vertexShader = nullptr;
  cache.blendTexture = nullptr;
  cache.drawTexture = nullptr;
  cache.blendAlphaFlags[0] = cache.blendAlphaFlags[1] = 0;
  cache.forceSet = 0;
  Graphics_D3D11_ReapplyDeviceState();
  // The colour and the batch are not part of the re-send: they serve the writing of 2D vertices
  // and are no device state.
  cache.drawColour = kWhite;
  StartBatch(cache);
  return 0;
}

int Graphics_D3D11_ReapplyDeviceState() {
  if (g_D3D11Device == nullptr || g_D3D11DeviceContext == nullptr) return -1;
  const D3D11StateCache& cache = g_D3D11StateCache;
  // Each re-send makes a fresh set of objects, so the previous set must go first or its pointers
  // would be overwritten and leak. Direct3D holds its own references to what is bound, so the old
  // objects stay valid on the context until replaced.
  Graphics_D3D11_StateCache_Release();
  D3D11StateObjects& objects = g_StateObjects;
  GraphicsApi_ID3D11Device_CreateRasterizerState(&cache.rasterizer, &objects.rasterizer);
  GraphicsApi_ID3D11Device_CreateDepthStencilState(&cache.depthStencil, &objects.depthStencil);
  GraphicsApi_ID3D11Device_CreateBlendState(&cache.blend, &objects.blend);
  // All 16 sampler slots of the pixel shader stage are filled, each from its own description.
  for (int i = 0; i < 16; ++i) GraphicsApi_ID3D11Device_CreateSamplerState(&cache.samplers[i], &objects.samplers[i]);
  const float noBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GraphicsApi_ID3D11DeviceContext_RSSetState(objects.rasterizer);
  GraphicsApi_ID3D11DeviceContext_OMSetDepthStencilState(objects.depthStencil, 0);
  GraphicsApi_ID3D11DeviceContext_OMSetBlendState(objects.blend, noBlendFactor, kAllSamples);
  GraphicsApi_ID3D11DeviceContext_PSSetSamplers(0, 16, objects.samplers);
  GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &cache.viewport);
  d3d11::ID3D11RenderTargetView* const targets[1] = {cache.renderTarget0};
  GraphicsApi_ID3D11DeviceContext_OMSetRenderTargets(1, targets, cache.depthView);
  GraphicsApi_ID3D11DeviceContext_IASetPrimitiveTopology(cache.topology);
  GraphicsApi_ID3D11DeviceContext_IASetInputLayout(cache.inputLayout);
  GraphicsApi_ID3D11DeviceContext_VSSetShader(cache.vertexShader, nullptr, 0);
  // The array order fixes the slots: the drawn texture is in slot 0 and the blend texture in slot
  // 1. A null entry unbinds its slot.
  d3d11::ID3D11ShaderResourceView* const textures[2] = {cache.drawTexture, cache.blendTexture};
  GraphicsApi_ID3D11DeviceContext_PSSetShaderResources(0, 2, textures);
  return 0;
}

int Graphics_D3D11_RestoreDeviceState() {
  if (g_D3D11Device == nullptr) return -1;
  g_D3D11StateCache.forceSet = 1;
  Graphics_D3D11_ReapplyDeviceState();
  // Cleared again so that setters go back to skipping values equal to the cache.
  g_D3D11StateCache.forceSet = 0;
  return 0;
}

int Graphics_D3D11_SetFilter(int filter) {
  const int code = FilterCode(filter);
  // An unknown filter is refused before the cache is touched, so the earlier filter stays in
  // force.
  if (code < 0) return -1;
  D3D11StateCache& cache = g_D3D11StateCache;
  // Skipping an unchanged filter saves a full re-send; forceSet overrides the shortcut.
  if (cache.filter == filter && cache.forceSet == 0) return 0;
  cache.filter = filter;
  SetSamplerFilter(cache, code);
  // Without a device the choice is only remembered, which counts as success; the next re-send
  // applies it.
  if (g_D3D11Device == nullptr) return 0;
  // Direct3D state objects cannot be altered once made, so a new filter needs new samplers, and
  // the full re-send builds them.
  return Graphics_D3D11_ReapplyDeviceState() < 0 ? -1 : 0;
}

}  // namespace RuZiv
