// The choice of pixel shader, blend, alpha test, factor colour and shader
// resources for the next 2D vertices.

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"

namespace RuZiv {

namespace {

// Alpha-test comparisons the setup makes itself: "greater" (also how "off"
// is sent, with reference -1) and the border test of the transition.
constexpr int kAlphaGreater = 5;
constexpr int kAlphaBorder = 7;
// Each texture group holds 56 shaders: 7 blend kinds times 8 switch combinations. A kind of 7 or
// more would run into the next group.
constexpr int kTexGroupSize = 56;
// Blend modes the setup turns mode 0 and 3 into.
constexpr int kBlendAlpha = 1;
constexpr int kBlendCopyIntoAlpha = 14;
constexpr int kBlendReverseSubtract = 16;

struct AlphaTest {
  bool on;
  int mode;
  int ref;
};

// The defaults describe an untextured draw with the alpha test off and no factor colour, so a
// branch fills in just what differs.
struct Choice {
  int textureMode = kD3D11BatchNoTexture;
  int group = 0;
  AlphaTest alpha{false, kAlphaGreater, -1};
  bool hasFactor = false;
  float factor[4] = {};
  int skip = 0;
};

AlphaTest FromSetting(const D3D11Draw2DSettings& s) { return {true, s.alphaTestMode, s.alphaTestRef}; }

// Modes other than 0 and 3 pass through unchanged. Mode 0 is resolved from the textures and the
// target: an untextured draw onto a target with alpha gives 14, while a texture with an alpha
// channel gives 1 whatever the target is.
int EffectiveBlendMode(const D3D11Draw2DSettings& s) {
  if (s.blendMode == 3) return kBlendReverseSubtract;
  if (s.blendMode != 0) return s.blendMode;
  int mode = Graphics_D3D11_TargetHasAlpha() != 0 ? kBlendCopyIntoAlpha : 0;
  if (s.drawTexture == nullptr) return mode;
  if (s.blendTexture == nullptr) return s.alphaChannel == 1 ? kBlendAlpha : mode;
  if (s.blendTextureKind == 1) return kBlendAlpha;
  return s.alphaTest == 1 || s.alphaChannel == 1 ? kBlendAlpha : mode;
}

// The factor colour of the border transition with a soft border: the
// border ramp's scale in blue and its offset in alpha.
void BorderRamp(int position, int range, float factor[4]) {
  int t = 0;
  int width = 0;
  int near = 0;
  float scale = 0.0f;
  // The range picks one of three ramp steepnesses. A narrow border (up to 64) gets scale 4 and a
  // longer travel, so that position 0 to 255 still carries the whole ramp across.
  if (range <= 64) {
    t = position * 1280 / 255, width = 1280, near = 64, scale = 4.0f;
  } else if (range <= 128) {
    t = position * 768 / 255, width = 768, near = 128, scale = 2.0f;
  } else {
    t = position * 512 / 255, width = 512, near = 255, scale = 1.0f;
  }
  // The offset falls from near at t = 0 to 0 at t = 256, then down to -255 at t = width. With
  // range 64, position 0 gives a = 64, position 51 gives t = 256 and a = 0, and position 255 gives
  // t = 1280 and a = -255, which is -1.0 in the factor.
  const int a = t <= 256 ? (256 - t) * near / 256 : -(255 - (width - t) * 255 / (width - 256));
  factor[0] = factor[1] = 0.0f;
  factor[2] = scale;
  factor[3] = static_cast<float>(a) / 255.0f;
}

// May set mode to 0, which changes the blend state sent later but not row or the shader kind, as
// the caller has read both from the mode before this call.
void ChooseBlendTexture(const D3D11Draw2DSettings& s, int& mode, const D3D11BlendModeRow& row, Choice& c) {
  c.textureMode = kD3D11BatchBlendTexture;
  // -1 means the caller set no alpha test, so the setup picks one that fits the blend.
  const bool automatic = s.alphaTestMode == -1;
  switch (s.blendTextureKind) {
    case 0:
      c.group = 1;
      if (!automatic) c.alpha = FromSetting(s);
      else if (s.alphaTest == 1 || row.blend.BlendEnable == 1 || s.alphaChannel == 1) c.alpha = {true, kAlphaGreater, 0};
      c.hasFactor = true;
      c.factor[0] = c.factor[1] = c.factor[2] = 1.0f;
      // The ratio travels in the factor's alpha: 128 becomes about 0.502.
      c.factor[3] = static_cast<float>(s.kind0Ratio) / 255.0f;
      break;
    case 1: {
      c.group = 2;
      const int p = s.kind1Position;
      c.skip = p == 255 ? 1 : 0;
      c.hasFactor = true;
      // A range of 0 or 1 is a hard border: the alpha test alone cuts the picture at the position,
      // so blending is switched off. Position 100 gives reference 100; position 0 gives 1 instead
      // of 0 when the alpha test or alpha channel is in use. A wider range leaves the alpha test
      // off and keeps the blend.
      if (s.kind1Range <= 1) {
        c.alpha = {true, kAlphaBorder, p == 0 && (s.alphaTest == 1 || s.alphaChannel == 1) ? 1 : p};
        mode = 0;
        c.factor[2] = 1.0f;
      } else {
        BorderRamp(p, s.kind1Range, c.factor);
      }
      break;
    }
    default:
      c.group = 3;
      if (!automatic) c.alpha = FromSetting(s);
      else if (row.blend.BlendEnable == 1) c.alpha = {true, kAlphaGreater, 0};
      break;
  }
}

// The shadow maps in use take resource and sampler slots 8 to 10, read
// with linear filtering and clamped at their edges; the resource count
// grows to cover the last one.
constexpr int kFirstShadowMapSlot = 8;
constexpr int kShadowMapAddressClamp = 3;

// Has to run after the draw's own textures are placed and before the resources are sent, since it
// adds to the same array and raises its count.
void BindShadowMaps(d3d11::ID3D11ShaderResourceView* resources[], int* resourceCount) {
  const GraphicsState& g = g_GraphicsState;
  if (g.shadowMapsInUse <= 0) return;
  for (int i = 0; i < kShadowMapSlots; ++i) {
    if (g.shadowMapSlots[i] <= 0) continue;
    const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g.shadowMapSlots[i], 0);
    if (map == nullptr) continue;
    // A map in the second entry alone lands in slot 9 and makes the count 10. The unused slots
    // before it go out as null because the caller zeroes the array.
    const int slot = kFirstShadowMapSlot + i;
    resources[slot] = map->resourceView;
    Graphics_D3D11_StateCache_SetTextureAddressUVW(kShadowMapAddressClamp, kShadowMapAddressClamp,
                                                   kShadowMapAddressClamp, slot);
    Graphics_D3D11_StateCache_SetSampleFilter(d3d11::D3D11_FILTER_MIN_MAG_MIP_LINEAR, slot);
    *resourceCount = slot + 1;
  }
}

// An unused test is still sent, as "greater" with reference -1, so that no earlier test stays in
// force. The 3D shader choice also reads a cached reference below 0 as "off".
void SendAlphaTest(const AlphaTest& alpha) {
  const D3D11StateCache& cache = g_D3D11StateCache;
  const int ref = alpha.on ? alpha.ref : -1;
  const int mode = alpha.on ? alpha.mode : kAlphaGreater;
  if (cache.alphaTestRef != ref) Graphics_D3D11_StateCache_SetAlphaTestRef(ref);
  if (cache.alphaTestMode != mode) Graphics_D3D11_StateCache_SetAlphaTestMode(mode);
}

}  // namespace

// Looks at the first draw target only, and gives 0 when that is no valid graph or has no original
// record.
int Graphics_D3D11_TargetHasAlpha() {
  const GraphHandleData* target = Graphics_Graph_Lookup(g_GraphicsState.drawTargets[0], 1);
  if (target == nullptr || target->original == nullptr) return 0;
  const GraphTextureRequest& r = target->original->request;
  return r.drawable != 0 && r.alphaChannel != 0 ? 1 : 0;
}

int Graphics_D3D11_Shader_Normal2DDraw_Setup() {
  // Without a device nothing is touched, so the change flags stay set and a later draw can try
  // again.
  if (!StateCache_HasDevice()) return -1;
  D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  const D3D11StateCache& cache = g_D3D11StateCache;
  s.textureChanged = 0;
  s.shaderChoiceDirty = 0;
  g_D3D11DrawSettingChanged = 1;

  int mode = EffectiveBlendMode(s);
  // The mode indexes the blend table below, so one outside it falls back to 0.
  if (mode < 0 || mode >= kD3D11BlendModeCount) mode = 0;
  // Depth testing rules out the opaque shader only when there is no blend texture.
  const int opaque =
      s.alphaTest == 0 && s.alphaChannel == 0 && (cache.depthStencilDesc.DepthEnable == 0 || s.blendTexture != nullptr)
          ? 1
          : 0;
  // Taken before ChooseBlendTexture can zero the mode: a hard border keeps the shader kind of its
  // first mode although it is drawn without blending.
  const D3D11BlendModeRow& row = g_D3D11BlendModeTable[mode];
  const int kind = row.pixelShaderKind;

  Choice c;
  d3d11::ID3D11ShaderResourceView* resources[kD3D11ShaderResourceSlots] = {};
  int resourceCount = 0;
  if (s.drawTexture == nullptr) {
    if (s.alphaTestMode != -1) c.alpha = FromSetting(s);
  } else if (s.blendTexture == nullptr) {
    c.textureMode = kD3D11BatchOneTexture;
    resources[0] = s.drawView;
    resourceCount = 1;
    // An explicit setting wins, then the graph's alpha test with reference 16, then the blend
    // row's own wish for a test with reference 0.
    if (s.alphaTestMode != -1) c.alpha = FromSetting(s);
    else if (s.alphaTest == 1) c.alpha = {true, kAlphaGreater, 16};
    else if (row.blend.BlendEnable == 1 && row.autoAlphaTest == 1) c.alpha = {true, kAlphaGreater, 0};
  } else {
    resources[0] = s.drawView;
    resources[1] = s.blendView;
    resourceCount = 2;
    ChooseBlendTexture(s, mode, row, c);
  }

  D3D11DrawBatch& batch = g_D3D11DrawBatch;
  // Normally empty already: every setter that changed a setting has drawn it.
  if (batch.start == nullptr || batch.vertexCount != 0) Graphics_D3D11_FlushBatch(-1, 0);
  // Writing restarts at the head of the buffer, which is right only because the flush above has
  // left no waiting vertices.
  batch.write = batch.start;
  batch.textureMode = c.textureMode;
  batch.skip = c.skip;

  BindShadowMaps(resources, &resourceCount);
  if (resourceCount > 0) Graphics_D3D11_StateCache_SetPSShaderResources(0, resourceCount, resources);
  SendAlphaTest(c.alpha);
  // The shaders come in two alpha-test forms: 0 serves "greater" and "off", 1 every other
  // comparison, such as the hard border's.
  const int alphaKind = c.alpha.on && c.alpha.mode != kAlphaGreater ? 1 : 0;
  s.alphaTestKind = alphaKind;
  if (c.hasFactor) Graphics_D3D11_StateCache_SetFactorColor(c.factor);
  if (cache.blendMode != mode || cache.blendKeepDestAlpha != s.keepDestAlpha)
    Graphics_D3D11_StateCache_SetBlendMode(mode, s.keepDestAlpha);

  d3d11::ID3D11PixelShader* shader = nullptr;
  if (c.textureMode == kD3D11BatchNoTexture) {
    shader = g_D3D11PixelShaderNoTex2D[kind * 2 + alphaKind];
  } else {
    const int variant = s.shaderVariant != 0 ? 1 : 0;
    // Group 2, kind 0, no variant, opaque and alpha kind 1 give 2 * 56 + 0 + 0 + 2 + 1 = 115.
    shader = g_D3D11PixelShaderTex2D[c.group * kTexGroupSize + kind * 8 + variant * 4 + opaque * 2 + alphaKind];
  }
  if (cache.pixelShader != shader) Graphics_D3D11_StateCache_SetPixelShader(shader, 1);
  return 0;
}

}  // namespace RuZiv
