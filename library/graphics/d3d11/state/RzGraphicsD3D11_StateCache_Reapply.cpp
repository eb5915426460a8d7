// The whole state at once: applying what changed before a draw, sending
// everything again after a present or a start, and the default state.

#include <cfloat>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"

namespace RuZiv {

namespace {

using namespace d3d11;
namespace cb = d3d11_cb;

// Brings the device context and the global state record back into agreement as a whole. The
// default state is first written into the record, partly as plain descriptions and partly through
// the setters, and ReapplyDeviceState then passes each recorded value back through its own setter.
// That round trip depends on g_D3D11StateForceSet, because a setter otherwise skips a value equal
// to the record. The record outlives the device, so ForgetBindings has to drop the old pointers,
// and the main buffer has to be recorded again before the defaults select it as the render target.
D3D11StateCache& Cache() { return g_D3D11StateCache; }

// The cull setter's argument for a recorded cull mode.
int CullArgument(int cull) { return cull == D3D11_CULL_BACK ? 1 : cull == D3D11_CULL_FRONT ? 2 : 0; }

// The position in each array is the constant buffer slot the shaders see. The common buffer takes
// slot 0 in both stages, while slots 1 to 3 hold different buffers for vertex and pixel shaders,
// so reordering one array changes what that stage reads. All the buffer records must exist by now,
// as they are dereferenced without a test.
void BindStandardConstantBuffers() {
  ID3D11Buffer* const vertex[4] = {g_D3D11CBCommon->buffer, g_D3D11CBBase->buffer,
                                   g_D3D11CBTexTransform->buffer, g_D3D11CBModel->buffer};
  ID3D11Buffer* const pixel[4] = {g_D3D11CBCommon->buffer, g_D3D11CBPixelBase->buffer,
                                  g_D3D11CBShadowMap->buffer, g_D3D11CBFilter->buffer};
  Graphics_D3D11_StateCache_SetVSConstantBuffers(0, 4, vertex);
  Graphics_D3D11_StateCache_SetPSConstantBuffers(0, 4, pixel);
}

// Fills the descriptions in the record directly instead of going through the setters, so nothing
// is flushed or sent here. The changed flags at the end stand in for what the setters would have
// noted.
void SetDefaultDescriptions(D3D11StateCache& cache) {
  // In field order: solid fill, no culling, clockwise front faces, no depth bias, depth clipping
  // on, scissor off, multisampling on, antialiased lines off.
  cache.rasterizerDesc = {D3D11_FILL_SOLID, D3D11_CULL_NONE, 0, 0, 0.0f, 0.0f, 1, 0, 1, 0};
  const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                           D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
  // Depth testing and depth writes both start off. The LESS_EQUAL comparison has no effect until a
  // caller enables the test.
  cache.depthStencilDesc = {
      0, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS_EQUAL, 0, 0xFF, 0xFF, keep, keep};
  cache.blendDesc.AlphaToCoverageEnable = 0;
  cache.blendDesc.IndependentBlendEnable = 0;
  // ONE and ZERO with ADD yield the source colour unchanged, which is also what disabled blending
  // gives. With IndependentBlendEnable at 0, Direct3D reads only the first entry, but the others
  // get defined values too.
  for (D3D11_RENDER_TARGET_BLEND_DESC& target : cache.blendDesc.RenderTarget)
    target = {0,
              D3D11_BLEND_ONE,
              D3D11_BLEND_ZERO,
              D3D11_BLEND_OP_ADD,
              D3D11_BLEND_ONE,
              D3D11_BLEND_ZERO,
              D3D11_BLEND_OP_ADD,
              D3D11_COLOR_WRITE_ENABLE_ALL};
  for (int slot = 0; slot < kD3D11SamplerSlots; ++slot) {
    // The limits of -FLT_MAX and FLT_MAX leave the mip level unrestricted. The anisotropy of 16
    // matters only once an anisotropic filter is chosen.
    cache.samplerDesc[slot] = {D3D11_FILTER_MIN_MAG_MIP_POINT,
                               D3D11_TEXTURE_ADDRESS_CLAMP,
                               D3D11_TEXTURE_ADDRESS_CLAMP,
                               D3D11_TEXTURE_ADDRESS_CLAMP,
                               0.0f,
                               16,
                               D3D11_COMPARISON_ALWAYS,
                               {0.0f, 0.0f, 0.0f, 0.0f},
                               -FLT_MAX,
                               FLT_MAX};
    cache.samplerChanged[slot] = 1;
  }
  cache.samplerAnyChanged = 1;
  cache.rasterizerChanged = cache.depthStencilChanged = cache.blendChanged = 1;
}

// Goes through the setters so that the constant buffers are written along with the record. The
// caller must have raised g_D3D11StateForceSet, or a default that happens to equal the record
// would be skipped and its constant left as it was.
void SetDefaultShading(D3D11StateCache& cache) {
  Graphics_D3D11_StateCache_SetSampleFilter(D3D11_FILTER_MIN_MAG_MIP_POINT, -1);
  cache.drawFilterKind = 0;
  Graphics_D3D11_StateCache_SetMaxAnisotropy(16, -1);
  Matrix4 identity{};
  ModelMath_Mat4Identity(&identity);
  Graphics_D3D11_SetTextureAddressTransform(0, &identity);
  Graphics_D3D11_SetLighting(1);
  const MaterialSettings material = {{0.8f, 0.8f, 0.8f, 1.0f}, {}, {0.8f, 0.8f, 0.8f, 0.0f}, {}, 20.0f};
  Graphics_D3D11_StateCache_SetMaterial(&material);
  Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(1);
  Graphics_D3D11_StateCache_SetUseVertexSpecularColor(1);
  Graphics_D3D11_StateCache_SetSpecularEnable(1);
  Graphics_D3D11_SwitchFog(0);
  Graphics_D3D11_SetFogRgb(0);
  Graphics_D3D11_SetFogKind(0);
  // The density has to be in the record before the range is set, because SetFogRange packs both
  // into one constant. With the range 0 to 1 the shaders get 1, -1, the density 1 and e.
  cache.fogDensity = 1.0f;
  Graphics_D3D11_StateCache_SetFogRange(0.0f, 1.0f);
  const float noAmbient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Graphics_D3D11_StateCache_SetAmbient(noAmbient);
  // The state cache outlives the device: lights an earlier run left on are
  // switched off, so that only the slots the front end fills are lit.
  for (int light = kD3D11LightCount - 1; light >= 0; --light) Graphics_D3D11_EnableLight(light, 0);
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // The viewport starts at the origin, covers the whole effective screen size and maps depth to
  // the full 0 to 1.
  const D3D11_VIEWPORT screen = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                                 0.0f, 1.0f};
  Graphics_D3D11_StateCache_SetViewport(&screen);
}

}  // namespace

// Only records the pointers and binds nothing. SetDefaultState later passes them to
// SetRenderTarget, so this call has to come first after a start.
void Graphics_D3D11_StateCache_SetMainBuffer(ID3D11Texture2D* texture, ID3D11RenderTargetView* view) {
  Cache().mainBufferTexture = texture;
  Cache().mainBufferView = view;
}

// Every step runs even when an earlier one has failed, so one bad state object does not hold back
// the others or the constants. The result is -1 if at least one step failed.
int Graphics_D3D11_StateCache_ApplyChanges() {
  int result = 0;
  if (Graphics_D3D11_StateCache_ApplySamplers() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyRasterizer() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyDepthStencil() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyBlend() < 0) result = -1;
  if (Graphics_D3D11_ConstantBuffers_UploadDirty() < 0) result = -1;
  return result;
}

// Applies changed state just as ApplyChanges does; despite the name it does not call
// StateCache_FlushPending.
int Graphics_D3D11_StateCache_Flush() { return Graphics_D3D11_StateCache_ApplyChanges(); }

// Unlike ApplyChanges, this draws what is waiting first and leaves the constant buffers alone.
// ReapplyDeviceState uploads those itself, after its setters have written them.
int Graphics_D3D11_StateCache_ApplyAll() {
  if (!StateCache_HasDevice()) return -1;
  StateCache_FlushPending();
  // The setters used here cover only the vertex, geometry and pixel stages. A hull or domain
  // shader left bound by other code would stay in effect and take part in every later draw, so
  // these stages are emptied outright.
  GraphicsApi_ID3D11DeviceContext_HSSetShader(nullptr, nullptr, 0);
  GraphicsApi_ID3D11DeviceContext_DSSetShader(nullptr, nullptr, 0);
  GraphicsApi_ID3D11DeviceContext_CSSetShader(nullptr, nullptr, 0);
  int result = 0;
  if (Graphics_D3D11_StateCache_ApplySamplers() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyRasterizer() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyDepthStencil() < 0) result = -1;
  if (Graphics_D3D11_StateCache_ApplyBlend() < 0) result = -1;
  return result;
}

// The state objects and constant buffers go first, then the recorded bindings. The sampler,
// rasterizer, depth and blend descriptions are not reset here, only the objects built from them.
void Graphics_D3D11_StateCache_Release() {
  Graphics_D3D11_StateCache_ReleaseSamplers();
  Graphics_D3D11_StateCache_ReleaseRasterizers();
  Graphics_D3D11_StateCache_ReleaseDepthStencils();
  Graphics_D3D11_StateCache_ReleaseBlends();
  Graphics_D3D11_ConstantBuffers_Release();
  Graphics_D3D11_StateCache_ForgetBindings();
}

// Clears pointers without releasing them and without touching the context. Plain values such as
// the topology, the viewport and the descriptions stay, so they can be sent to the next device.
void Graphics_D3D11_StateCache_ForgetBindings() {
  // The device's objects go with it: nothing recorded stays bound.
  D3D11StateCache& cache = Cache();
  cache.inputLayout = nullptr;
  cache.vertexShader = nullptr;
  cache.geometryShader = nullptr;
  cache.pixelShader = nullptr;
  cache.vertexShaderStandard = cache.pixelShaderStandard = 0;
  cache.vertexBuffer = nullptr;
  cache.indexBuffer = nullptr;
  // The loop variable is a reference to the pointer; a plain copy would leave the array entries as
  // they were.
  for (auto*& buffer : cache.vsConstantBuffers) buffer = nullptr;
  for (auto*& buffer : cache.psConstantBuffers) buffer = nullptr;
  for (auto*& view : cache.psResources) view = nullptr;
  for (int slot = 0; slot < kD3D11TargetSlots; ++slot) {
    cache.targetTexture[slot] = nullptr;
    cache.targetView[slot] = nullptr;
    cache.targetDesc[slot] = D3D11_TEXTURE2D_DESC{};
  }
  cache.depthTexture = nullptr;
  cache.depthView = nullptr;
  cache.depthDesc = D3D11_TEXTURE2D_DESC{};
  cache.mainBufferTexture = nullptr;
  cache.mainBufferView = nullptr;
}

// Reads each value from the record and hands it to the setter that owns it. The results of the
// single calls are not gathered: once a device exists the function returns 0.
int Graphics_D3D11_ReapplyDeviceState() {
  if (!StateCache_HasDevice()) return -1;
  D3D11StateCache& cache = Cache();
  // Nearly every argument below comes from the record itself, so each comparison would find it
  // unchanged. Without this flag the setters would return early and the device would receive
  // nothing.
  g_D3D11StateForceSet = 1;
  g_D3D11DrawSettingChanged = 1;
  Graphics_D3D11_SwitchFog(cache.fogOn);
  Graphics_D3D11_StateCache_SetViewport(&cache.viewport);
  const D3D11Draw2DSettings& draw2D = g_D3D11Draw2DSettings;
  // The draw texture comes from the 2D settings, not from the state cache.
  Graphics_D3D11_StateCache_SetDrawTexture(draw2D.drawTexture, draw2D.drawView);
  Graphics_D3D11_StateCache_ApplyAll();
  Graphics_D3D11_SetFilter(cache.drawFilterKind);
  Graphics_D3D11_Shader_Normal2DDraw_Setup();
  Graphics_D3D11_StateCache_SetDepthEnable(cache.depthStencilDesc.DepthEnable);
  Graphics_D3D11_StateCache_SetDepthWriteEnable(cache.depthStencilDesc.DepthWriteMask);
  Graphics_D3D11_StateCache_SetDepthFunc(cache.depthStencilDesc.DepthFunc);
  Graphics_D3D11_StateCache_SetDepthBias(cache.rasterizerDesc.DepthBias);
  Graphics_D3D11_StateCache_SetFillMode(cache.rasterizerDesc.FillMode);
  // The setter counts differently from Direct3D: 0 is none, 1 is back and 2 is front.
  // D3D11_CULL_NONE has the value 1, so passing the recorded mode straight through would turn no
  // culling into back-face culling.
  Graphics_D3D11_StateCache_SetCullMode(CullArgument(cache.rasterizerDesc.CullMode));
  // The copy keeps the setter's argument apart from the record while the setter runs.
  const MaterialSettings material = cache.material;
  Graphics_D3D11_StateCache_SetMaterial(&material);
  Graphics_D3D11_StateCache_SetSpecularEnable(cache.specularOn);
  Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(cache.useVertexDiffuse);
  Graphics_D3D11_StateCache_SetUseVertexSpecularColor(cache.useVertexSpecular);
  Graphics_D3D11_StateCache_SetPrimitiveTopology(cache.topology);
  Graphics_D3D11_StateCache_SetInputLayout(cache.inputLayout);
  Graphics_D3D11_StateCache_SetVertexShader(cache.vertexShader, cache.vertexShaderStandard);
  Graphics_D3D11_StateCache_SetIndexBuffer(cache.indexBuffer, cache.indexFormat);
  Graphics_D3D11_StateCache_SetGeometryShader(cache.geometryShader);
  Graphics_D3D11_StateCache_SetPixelShader(cache.pixelShader, cache.pixelShaderStandard);
  Graphics_D3D11_StateCache_SetVertexBuffer(cache.vertexBuffer, cache.vertexStride);
  Graphics_D3D11_StateCache_ApplyRenderTargets();
  // Sent straight to the context once the targets are bound, so the recorded viewport has the last
  // word whatever the calls above did.
  GraphicsApi_ID3D11DeviceContext_RSSetViewports(1, &cache.viewport);
  // Everything is marked first because the upload sends only dirty buffers. A buffer untouched
  // since the last upload would otherwise keep whatever the device side holds.
  Graphics_D3D11_ConstantBuffers_MarkAllDirty();
  Graphics_D3D11_ConstantBuffers_UploadDirty();
  BindStandardConstantBuffers();
  // Has to drop before returning, or every later setter would flush and send values that have not
  // changed.
  g_D3D11StateForceSet = 0;
  return 0;
}

// Adds the 2D blend mode and draw settings to the device state. The force flag is raised a second
// time because ReapplyDeviceState leaves it at 0.
int Graphics_D3D11_ReapplyFullState() {
  if (!StateCache_HasDevice()) return -1;
  Graphics_D3D11_ReapplyDeviceState();
  const D3D11Draw2DSettings& draw2D = g_D3D11Draw2DSettings;
  g_D3D11StateForceSet = 1;
  Graphics_D3D11_StateCache_SetBlendMode2D(draw2D.blendMode, draw2D.alphaTest, draw2D.alphaChannel);
  Graphics_D3D11_ApplyDrawSettings(0);
  g_D3D11StateForceSet = 0;
  return 0;
}

int Graphics_D3D11_RestoreDeviceState() { return Graphics_D3D11_ReapplyFullState(); }

int Graphics_D3D11_SetDefaultState() {
  if (!StateCache_HasDevice()) return -1;
  ImageFilter_ResetShaderHandles();
  D3D11StateCache& cache = Cache();
  g_D3D11StateForceSet = 1;
  SetDefaultDescriptions(cache);
  Graphics_State_ClampUnsetAddressModes();
  SetDefaultShading(cache);
  // The offsets are in bytes and the write counts floats, hence the division by 4: a range of 64
  // bytes would be 16 zeros.
  const float noConstants[(cb::k2DConstantsEnd - cb::k2DConstantsStart) / 4] = {};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBPixelBase, cb::k2DConstantsStart, noConstants,
                                         (cb::k2DConstantsEnd - cb::k2DConstantsStart) / 4);
  Graphics_D3D11_StateCache_SetRenderTarget(cache.mainBufferTexture, cache.mainBufferView, 0);
  Graphics_D3D11_StateCache_SetBlendMode(0, 0);
  // No draw or blend texture: the next 2D draw binds its own.
  Graphics_D3D11_StateCache_SetDrawTexture(nullptr, nullptr);
  Graphics_D3D11_StateCache_SetBlendTexture(nullptr, nullptr, 0, 0);
  Graphics_D3D11_StateCache_SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  g_D3D11StateForceSet = 0;
  // The steps above mostly settle what the record says; this pass sends it all, raising and
  // dropping the force flag by itself.
  Graphics_D3D11_ReapplyDeviceState();
  // The reset comes last because the calls above can still flush the batch.
  Graphics_D3D11_DrawBatch_Reset();
  return 0;
}

int Graphics_D3D11_InitDefaultState() { return Graphics_D3D11_SetDefaultState(); }

}  // namespace RuZiv
