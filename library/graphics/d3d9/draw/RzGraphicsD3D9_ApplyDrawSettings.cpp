// Handing the front end's draw state to the Direct3D 9 state cache before a
// draw adds its vertices, step by step in a fixed order (the shader-path
// choice reads the depth test set before it).
//
// The front end keeps no switches for specular, culling, anisotropy, the
// 2D alpha-test override, ignore-texture-colour, keep-target-alpha, the
// always-use-parameter rule or text drawing; their steps use the values it
// would hold (specular off, no culling, anisotropy 1, no override, all
// flags 0).

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/draw/RzGraphDrawAlpha.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

namespace f = d3d9_draw_flags;

constexpr int kFrontSpecularOff = 0;
constexpr int kFrontCullMode = 0;
constexpr int kFrontMaxAnisotropy = 1;
constexpr int kFrontAlwaysUseParameter = 0;
constexpr int kFrontTextDrawing = 0;
constexpr int kFrontIgnoreTextureColor = 0;
constexpr int kFrontKeepTargetAlpha = 0;
constexpr int kFrontAlphaTestFunction = -1;
constexpr int kFrontAlphaTestReference = 0;
constexpr int kClamp = d3d9::D3DTADDRESS_CLAMP;
// The stage argument that sets stages 0-3 together.
constexpr int kAllTransformedStages = -1;

bool Has(int flags, int bit) { return (flags & bit) != 0; }

// A render state no setter of the cache owns, sent when it differs.
void SendOwnRenderState(d3d9::DWORD state, d3d9::DWORD value) {
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fixedRenderStateSet[state] && cache.fixedRenderStates[state] == value)) return;
  D3D9StateCache_FlushPending();
  cache.fixedRenderStates[state] = value;
  cache.fixedRenderStateSet[state] = true;
  GraphicsApi_IDirect3DDevice9_SetRenderState(state, value);
  g_D3D9DrawSettingChanged = 1;
}

bool ShadersUsable() { return Graphics_D3D9_StandardShadersUsable(); }

void ResetUserShaders(int flags) {
  if (Has(flags, f::kKeepUserShader)) return;
  D3D9StateCache& cache = g_D3D9StateCache;
  Graphics_D3D9_StateCache_ResetVertexShader(1);
  const bool force = g_D3D9StateForceSet != 0;
  if ((g_D3D9StandardPixelShaderSet == 0 && (cache.pixelShader != nullptr || force)) ||
      (g_D3D9StandardPixelShaderSet != 0 && force)) {
    Graphics_D3D9_StateCache_SetPixelShader(nullptr, 0);
    g_D3D9StandardPixelShaderSet = 0;
    g_D3D9DrawSettingChanged = 1;
  }
  if (cache.indexBuffer != nullptr || force) cache.indexBuffer = nullptr;
  if (cache.vertexBuffer != nullptr || force) {
    cache.vertexBuffer = nullptr;
    cache.vertexStride = 0;
  }
}

// Through the 3D state's own switch, which also picks the shader variant
// for the lights that now count; what is batched is drawn first.
void SwitchDeviceLighting(int on) {
  if (D3D9StateCache_Unchanged(g_D3D9StateCache.lighting == on)) return;
  D3D9StateCache_FlushPending();
  Graphics_D3D9_SetLighting(on);
  g_D3D9DrawSettingChanged = 1;
}

d3d9::D3DCOLORVALUE ColourOf(const float rgba[4]) { return {rgba[0], rgba[1], rgba[2], rgba[3]}; }

d3d9::D3DMATERIAL9 DeviceMaterialOf(const MaterialSettings& m) {
  return {ColourOf(m.diffuse), ColourOf(m.ambient), ColourOf(m.specular), ColourOf(m.emissive), m.power};
}

// A lit draw gets the front end's lights (again only after they changed),
// its material when it changed, and the vertex colours standing for the
// material's unless the front end forbids it. An unlit draw, or one while
// the front end has lighting off, switches device lighting off.
void ApplyLighting(int flags) {
  GraphicsState& g = g_GraphicsState;
  if (!Has(flags, f::kLighting) || g.lightingOff != 0) {
    SwitchDeviceLighting(0);
    return;
  }
  if (g.lightsChanged != 0) {
    // Sending the lights switches lighting on unflushed.
    if (g_D3D9StateCache.lighting == 0) D3D9StateCache_FlushPending();
    Graphics_Light_ApplyAll();
  } else {
    SwitchDeviceLighting(1);
  }
  if (g.materialChanged != 0) {
    g.materialChanged = 0;
    const d3d9::D3DMATERIAL9 material = DeviceMaterialOf(g.material);
    Graphics_D3D9_StateCache_SetMaterial(&material);
  }
  const D3D9StateCache& cache = g_D3D9StateCache;
  const int diffuse = g.vertexDiffuseNotMaterial == 0 ? 1 : 0;
  const int specular = g.vertexSpecularNotMaterial == 0 ? 1 : 0;
  if (cache.useVertexDiffuse != diffuse) Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(diffuse);
  if (cache.useVertexSpecular != specular) Graphics_D3D9_StateCache_SetUseVertexSpecularColor(specular);
}

void ApplySpecular(int flags) {
  const int specular = Has(flags, f::kSpecular) && kFrontSpecularOff == 0 ? 1 : 0;
  if (g_D3D9StateCache.specularEnable != specular) Graphics_D3D9_StateCache_SetSpecularEnable(specular);
}

void ApplyDepth(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D9StateCache& cache = g_D3D9StateCache;
  const DepthSwitches& depth = Has(flags, f::kDepth3D) ? g.depth3D : g.screenDepth;
  if (depth.enable != 0) {
    if (cache.depthEnable != depth.enable) Graphics_D3D9_StateCache_SetDepthEnable(depth.enable);
    if (cache.depthWriteEnable != depth.write) Graphics_D3D9_StateCache_SetDepthWriteEnable(depth.write);
    if (cache.depthFunc != depth.function) Graphics_D3D9_StateCache_SetDepthFunc(depth.function);
    if (cache.depthBias != depth.bias) Graphics_D3D9_StateCache_SetDepthBias(depth.bias);
    return;
  }
  if (cache.depthEnable != 0) Graphics_D3D9_StateCache_SetDepthEnable(0);
  if (!Has(flags, f::kDepth3D) && cache.depthWriteEnable != 0) Graphics_D3D9_StateCache_SetDepthWriteEnable(0);
}

void ApplyFillAndFog(int flags) {
  const GraphicsState& g = g_GraphicsState;
  if (g_D3D9StateCache.fillMode != g.fillMode) Graphics_D3D9_StateCache_SetFillMode(g.fillMode);
  SendOwnRenderState(d3d9::D3DRS_FOGENABLE, Has(flags, f::kFog) && g.fog.on != 0 ? 1u : 0u);
}

void AlphaFlags(int flags, int* alphaChannel, int* alphaTest) {
  Graphics_GraphDraw_AlphaFlags({Has(flags, f::kTextured), Has(flags, f::kTransparent), Has(flags, f::kImageAlphaChannel),
                                 Has(flags, f::kImageAlphaTest), Has(flags, f::kPixelAligned)},
                                alphaChannel, alphaTest);
}

void Transfer2D(int flags) {
  const GraphicsState& g = g_GraphicsState;
  const D3D9DrawSetting2D& s = g_D3D9DrawSetting2D;
  int alphaChannel = 0;
  int alphaTest = 0;
  AlphaFlags(flags, &alphaChannel, &alphaTest);
  const std::uint32_t tint = static_cast<std::uint32_t>(g.tint[0]) | static_cast<std::uint32_t>(g.tint[1]) << 8 |
                             static_cast<std::uint32_t>(g.tint[2]) << 16;
  const int diffuseColor = Has(flags, f::kUseVertexColor) || tint != 0xFFFFFFu || kFrontTextDrawing != 0 ? 1 : 0;
  const int diffuseAlpha = Has(flags, f::kUseVertexAlpha) || g.blendMode != 0 || kFrontAlwaysUseParameter != 0 ? 1 : 0;
  if (s.useDiffuseColor != diffuseColor) Graphics_D3D9_StateCache_SetUseDiffuseColor(diffuseColor);
  if (s.useDiffuseAlpha != diffuseAlpha) Graphics_D3D9_StateCache_SetUseDiffuseAlpha(diffuseAlpha);
  if (s.ignoreTextureColor != kFrontIgnoreTextureColor)
    Graphics_D3D9_StateCache_SetIgnoreTextureColor(kFrontIgnoreTextureColor);
  if (s.keepTargetAlpha != kFrontKeepTargetAlpha) Graphics_D3D9_StateCache_SetKeepTargetAlpha(kFrontKeepTargetAlpha);
  if (s.blendMode != g.blendMode || s.alphaTest != alphaTest || s.alphaChannel != alphaChannel)
    Graphics_D3D9_StateCache_SetBlendMode2D(g.blendMode, alphaTest, alphaChannel);
  if (s.alphaTestFunction != kFrontAlphaTestFunction || s.alphaTestReference != kFrontAlphaTestReference)
    Graphics_D3D9_StateCache_SetAlphaTestOverride(kFrontAlphaTestFunction, kFrontAlphaTestReference);
}

// Step 8: the full setup when something is dirty, else only the shader
// path brought in line with the draw.
void ChooseSetup(int flags) {
  const D3D9DrawSetting2D& s = g_D3D9DrawSetting2D;
  const bool specular3D = Has(flags, f::kDepth3D) && Has(flags, f::kSpecular) && kFrontSpecularOff == 0;
  if (!Has(flags, f::kKeepBlendState) && (s.settingDirty != 0 || s.textureDirty != 0)) {
    Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, specular3D ? 0 : 1);
    return;
  }
  if (!ShadersUsable()) return;
  if (g_D3D9StandardPixelShaderSet == 0 && !specular3D) {
    Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1);
  } else if (g_D3D9StandardPixelShaderSet != 0 && specular3D) {
    Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 0);
  }
}

void ApplySampling(int flags) {
  const GraphicsState& g = g_GraphicsState;
  D3D9StateCache& cache = g_D3D9StateCache;
  const int shade = Has(flags, f::kGouraud) ? d3d9::D3DSHADE_GOURAUD : d3d9::D3DSHADE_FLAT;
  if (cache.shadeMode != shade) Graphics_D3D9_StateCache_SetShadeMode(shade);
  if (cache.filterMode != g.drawMode) Graphics_D3D9_SetFilter(g.drawMode);
  if (cache.maxAnisotropyAll != kFrontMaxAnisotropy) Graphics_D3D9_StateCache_SetMaxAnisotropy(kFrontMaxAnisotropy, -1);
}

void ApplyCulling(int flags) {
  D3D9StateCache& cache = g_D3D9StateCache;
  if (Has(flags, f::kCulling)) {
    if (cache.cullMode != kFrontCullMode) Graphics_D3D9_StateCache_SetCullMode(kFrontCullMode);
    return;
  }
  if (cache.cullMode == 0) return;
  D3D9StateCache_FlushPending();
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
  cache.cullMode = 0;
  g_D3D9DrawSettingChanged = 1;
}

// A model draw, a new texture matrix or a fresh draw state leaves the
// device's texture transform other than the front end's: it is sent again
// once, to stages 0-3 as the front end sets it.
void ApplyTextureTransform() {
  if (g_GraphicsTextureTransformSent != 0) return;
  const GraphicsState& g = g_GraphicsState;
  Graphics_D3D9_SetTextureAddressTransform(g.textureTransformOn, &g.textureMatrix, kAllTransformedStages);
  g_GraphicsTextureTransformSent = 1;
  g_D3D9DrawSettingChanged = 1;
}

void ApplyAddressing(int flags) {
  const GraphicsState& g = g_GraphicsState;
  const D3D9StateCache& cache = g_D3D9StateCache;
  if (Has(flags, f::kTextureAddress)) {
    for (int stage = 0; stage < 8; ++stage) {
      const int u = g.textureAddressModes[stage][0];
      const int v = g.textureAddressModes[stage][1];
      if (cache.samplerStates[stage][d3d9::D3DSAMP_ADDRESSU] != static_cast<d3d9::DWORD>(u))
        Graphics_D3D9_StateCache_SetTextureAddressU(u, stage);
      if (cache.samplerStates[stage][d3d9::D3DSAMP_ADDRESSV] != static_cast<d3d9::DWORD>(v))
        Graphics_D3D9_StateCache_SetTextureAddressV(v, stage);
    }
    return;
  }
  for (int stage = 0; stage < 4; ++stage) {
    if (cache.samplerStates[stage][d3d9::D3DSAMP_ADDRESSU] != kClamp ||
        cache.samplerStates[stage][d3d9::D3DSAMP_ADDRESSV] != kClamp)
      Graphics_D3D9_StateCache_SetTextureAddress(kClamp, stage);
  }
}

// Tests read the steps' order back from the call trace.
void Step(const char* name) {
  if (CallTrace_IsRecording()) CallTrace_Record(name);
}

}  // namespace

void Graphics_D3D9_ApplyDrawSettings(int flags) {
  if (!D3D9StateCache_HasDevice()) return;
  Step("draw settings: flags cleared");
  g_D3D9DrawSettingChanged = 0;
  g_GraphicsState.stateChanged = 0;
  Step("draw settings: user shaders");
  ResetUserShaders(flags);
  Step("draw settings: lighting");
  ApplyLighting(flags);
  Step("draw settings: specular");
  ApplySpecular(flags);
  Step("draw settings: depth");
  ApplyDepth(flags);
  Step("draw settings: fill mode and fog");
  ApplyFillAndFog(flags);
  Step("draw settings: 2D settings");
  if (!Has(flags, f::kKeepBlendState)) Transfer2D(flags);
  Step("draw settings: setup");
  ChooseSetup(flags);
  Step("draw settings: shade, filter, anisotropy");
  ApplySampling(flags);
  // The draw's filter went to every sampler, the shadow maps' too, which
  // the setup had filtered linearly: they get that back now, after it.
  Step("draw settings: shadow-map filters");
  Graphics_D3D9_DrawState_RefilterShadowMaps();
  Step("draw settings: culling");
  ApplyCulling(flags);
  Step("draw settings: texture transform");
  ApplyTextureTransform();
  Step("draw settings: addressing");
  ApplyAddressing(flags);
  Step("draw settings: last flags");
  g_D3D9DrawSetting2D.lastDrawFlags = flags;
}

int Graphics_D3D9_DrawSettingsNeeded(int flags) {
  return g_D3D9DrawSettingChanged != 0 || g_GraphicsState.stateChanged != 0 ||
                 g_D3D9DrawSetting2D.lastDrawFlags != flags
             ? 1
             : 0;
}

}  // namespace RuZiv
