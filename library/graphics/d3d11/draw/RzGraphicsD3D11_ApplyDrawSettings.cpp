// Handing the front end's draw state over to the state cache before a 2D
// draw, and the common start of every 2D draw.
//
// The front end keeps no switches for specular, culling or anisotropy;
// their steps here use the values it would hold (specular not switched
// off, no culling, anisotropy 1), so each still puts the cache where a 2D
// draw needs it.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/draw/RzGraphDrawAlpha.h"

namespace RuZiv {

namespace {

namespace f = draw_flags;

constexpr int kFrontSpecularSwitch = 0;
constexpr int kFrontCullMode = 0;
constexpr int kFrontMaxAnisotropy = 1;
constexpr int kClamp = 3;

bool Has(int flags, int bit) { return (flags & bit) != 0; }

// A lit draw gets the front end's lights when it changed them (sending
// them switches lighting on too), else only the switch.
void ApplyLighting(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  if (Has(flags, f::kLighting) && g.lightingOff == 0) {
    if (g.lightsChanged != 0) {
      Graphics_Light_ApplyAll();
    } else if (cache.lightingOn == 0) {
      Graphics_D3D11_SetLighting(1);
    }
  } else if (cache.lightingOn != 0) {
    Graphics_D3D11_SetLighting(0);
  }
}

void ApplyMaterial() {
  GraphicsState& g = g_GraphicsState;
  if (g.materialChanged == 0) return;
  g.materialChanged = 0;
  Graphics_D3D11_StateCache_SetMaterial(&g.material);
}

// A vertex colour stands for the material's unless the front end forbids it.
void ApplyVertexColours() {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  const int diffuse = g.vertexDiffuseNotMaterial == 0 ? 1 : 0;
  const int specularColour = g.vertexSpecularNotMaterial == 0 ? 1 : 0;
  if (cache.useVertexDiffuse != diffuse) Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(diffuse);
  if (cache.useVertexSpecular != specularColour) Graphics_D3D11_StateCache_SetUseVertexSpecularColor(specularColour);
}

void ApplySpecular(int flags) {
  D3D11StateCache& cache = g_D3D11StateCache;
  const int specular = kFrontSpecularSwitch == 0 && Has(flags, f::kSpecular) ? 1 : 0;
  if (cache.specularOn != specular) Graphics_D3D11_StateCache_SetSpecularEnable(specular);
}

void ApplyDepth(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  const DepthSwitches& depth = Has(flags, f::kDepth3D) ? g.depth3D : g.screenDepth;
  d3d11::D3D11_DEPTH_STENCIL_DESC& desc = cache.depthStencilDesc;
  if (depth.enable != 0) {
    const int writeMask = depth.write != 0 ? d3d11::D3D11_DEPTH_WRITE_MASK_ALL : d3d11::D3D11_DEPTH_WRITE_MASK_ZERO;
    if (desc.DepthEnable == 0) Graphics_D3D11_StateCache_SetDepthEnable(1);
    if (desc.DepthWriteMask != writeMask) Graphics_D3D11_StateCache_SetDepthWriteEnable(depth.write);
    if (desc.DepthFunc != depth.function) Graphics_D3D11_StateCache_SetDepthFunc(depth.function);
    if (cache.rasterizerDesc.DepthBias != depth.bias) Graphics_D3D11_StateCache_SetDepthBias(depth.bias);
    return;
  }
  if (desc.DepthEnable != 0) Graphics_D3D11_StateCache_SetDepthEnable(0);
  if (desc.DepthWriteMask != d3d11::D3D11_DEPTH_WRITE_MASK_ZERO) {
    StateCache_FlushPending();
    desc.DepthWriteMask = d3d11::D3D11_DEPTH_WRITE_MASK_ZERO;
    cache.depthStencilChanged = 1;
    g_D3D11DrawSettingChanged = 1;
  }
}

void ApplyFillMode() {
  const GraphicsState& g = g_GraphicsState;
  if (g_D3D11StateCache.rasterizerDesc.FillMode != g.fillMode) Graphics_D3D11_StateCache_SetFillMode(g.fillMode);
}

void ApplyFog(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  const int fog = Has(flags, f::kFog) ? g.fog.on : 0;
  if (cache.fogOn != fog) Graphics_D3D11_SwitchFog(fog);
}

void AlphaFlags(int flags, int* alphaChannel, int* alphaTest) {
  Graphics_GraphDraw_AlphaFlags({Has(flags, f::kGraph), Has(flags, f::kTransparent), Has(flags, f::kAlphaChannel),
                                 Has(flags, f::kAlphaTest), Has(flags, f::kIntegerCoordinates)},
                                alphaChannel, alphaTest);
}

void Apply2D(int flags) {
  const GraphicsState& g = g_GraphicsState;
  int alphaChannel = 0;
  int alphaTest = 0;
  AlphaFlags(flags, &alphaChannel, &alphaTest);
  // The front end keeps the shader variant and keep-destination-alpha at 0.
  Graphics_D3D11_StateCache_SetShaderVariant2D(0);
  Graphics_D3D11_StateCache_SetKeepDestAlpha2D(0);
  Graphics_D3D11_StateCache_SetBlendMode2D(g.blendMode, alphaTest, alphaChannel);
  Graphics_D3D11_StateCache_SetAlphaTest2D(Graphics_D3D11_FrontAlphaTestMode(), Graphics_D3D11_FrontAlphaTestRef());
  const D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  const D3D11StateCache& cache = g_D3D11StateCache;
  if (s.shaderChoiceDirty != 0 || s.textureChanged != 0 || cache.pixelShaderStandard == 0)
    Graphics_D3D11_Shader_Normal2DDraw_Setup();
}

void ApplySampling() {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  if (cache.drawFilterKind != g.drawMode) Graphics_D3D11_SetFilter(g.drawMode);
  if (cache.maxAnisotropy != kFrontMaxAnisotropy) Graphics_D3D11_StateCache_SetMaxAnisotropy(kFrontMaxAnisotropy, -1);
}

int CullArgument(int cull) { return cull == d3d11::D3D11_CULL_BACK ? 1 : cull == d3d11::D3D11_CULL_FRONT ? 2 : 0; }

void ApplyCulling(int flags) {
  D3D11StateCache& cache = g_D3D11StateCache;
  if (Has(flags, f::kCulling)) {
    if (CullArgument(cache.rasterizerDesc.CullMode) != kFrontCullMode) Graphics_D3D11_StateCache_SetCullMode(kFrontCullMode);
    return;
  }
  if (cache.rasterizerDesc.CullMode == d3d11::D3D11_CULL_NONE) return;
  StateCache_FlushPending();
  cache.rasterizerDesc.CullMode = d3d11::D3D11_CULL_NONE;
  cache.rasterizerChanged = 1;
  g_D3D11DrawSettingChanged = 1;
}

// A model draw, or a new texture matrix, leaves the device's texture
// transform other than the front end's: it is sent again once.
void ApplyTextureTransform() {
  if (g_GraphicsTextureTransformSent != 0) return;
  const GraphicsState& g = g_GraphicsState;
  Graphics_D3D11_SetTextureAddressTransform(g.textureTransformOn, &g.textureMatrix);
  g_GraphicsTextureTransformSent = 1;
  g_D3D11DrawSettingChanged = 1;
}

void ApplyAddressing(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  const int slots = Has(flags, f::kStageAddressModes) ? kD3D11SamplerSlots : 4;
  for (int slot = 0; slot < slots; ++slot) {
    const int u = Has(flags, f::kStageAddressModes) ? g.textureAddressModes[slot][0] : kClamp;
    const int v = Has(flags, f::kStageAddressModes) ? g.textureAddressModes[slot][1] : kClamp;
    const d3d11::D3D11_SAMPLER_DESC& desc = cache.samplerDesc[slot];
    if (desc.AddressU == u && desc.AddressV == v) continue;
    if (u == v) {
      Graphics_D3D11_StateCache_SetTextureAddress(u, slot);
      continue;
    }
    if (desc.AddressU != u) Graphics_D3D11_StateCache_SetTextureAddressU(u, slot);
    if (desc.AddressV != v) Graphics_D3D11_StateCache_SetTextureAddressV(v, slot);
  }
}

// The steps in their order; the order matters (the 2D shader choice reads
// the depth test the step before it set). Tests read the order back from
// the call trace.
void Step(const char* name) {
  if (CallTrace_IsRecording()) CallTrace_Record(name);
}

}  // namespace

void Graphics_D3D11_ApplyDrawSettings(int flags) {
  if (!StateCache_HasDevice()) return;
  g_D3D11DrawSettingChanged = 0;
  g_GraphicsState.stateChanged = 0;
  Step("draw settings: lighting");
  ApplyLighting(flags);
  Step("draw settings: material");
  ApplyMaterial();
  Step("draw settings: vertex colours");
  ApplyVertexColours();
  Step("draw settings: specular");
  ApplySpecular(flags);
  Step("draw settings: depth");
  ApplyDepth(flags);
  Step("draw settings: fill mode");
  ApplyFillMode();
  Step("draw settings: fog");
  ApplyFog(flags);
  Step("draw settings: 2D blend and shader");
  if (!Has(flags, f::kNo2DTransfer)) Apply2D(flags);
  Step("draw settings: filter");
  ApplySampling();
  Step("draw settings: culling");
  ApplyCulling(flags);
  Step("draw settings: texture transform");
  ApplyTextureTransform();
  Step("draw settings: addressing");
  ApplyAddressing(flags);
  Step("draw settings: flags");
  g_D3D11Draw2DSettings.lastDrawFlags = flags;
}

int Graphics_D3D11_DrawSettingsNeeded(int flags) {
  return g_GraphicsState.stateChanged != 0 || g_D3D11DrawSettingChanged != 0 ||
                 g_D3D11Draw2DSettings.lastDrawFlags != flags
             ? 1
             : 0;
}

int Graphics_D3D11_Draw2D_Begin(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view, int flags) {
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  if (s.drawTexture != texture) Graphics_D3D11_StateCache_SetDrawTexture(texture, view);
  // Render-target changes and transfers unbind views from the pixel shader
  // behind the 2D settings' back: the setup binds them again.
  const D3D11StateCache& cache = g_D3D11StateCache;
  if (s.drawTexture != nullptr &&
      (cache.psResources[0] != s.drawView || (s.blendTexture != nullptr && cache.psResources[1] != s.blendView))) {
    s.textureChanged = 1;
    g_D3D11DrawSettingChanged = 1;
  }
  if (Graphics_D3D11_DrawSettingsNeeded(flags) != 0) Graphics_D3D11_ApplyDrawSettings(flags);
  return 0;
}

int Graphics_D3D11_FrontAlphaTestMode() { return -1; }
int Graphics_D3D11_FrontAlphaTestRef() { return 0; }

}  // namespace RuZiv
