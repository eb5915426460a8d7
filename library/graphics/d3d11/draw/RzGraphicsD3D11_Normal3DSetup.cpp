// The shader pair of non-model 3D drawing: chosen from the blend kind, the
// alpha test, the fog mode, lighting and the kinds of the lights in use,
// made from the 3D package the first time a draw needs it.

#include <algorithm>
#include <functional>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Normal3DVariants.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

constexpr int kAlphaGreater = 5;
constexpr int kBlendAlpha = 1;
constexpr int kBlendCopyIntoAlpha = 14;
constexpr int kBlendReverseSubtract = 16;
constexpr int kFogModes = 4;

// The blend texture plays no part here, unlike in the 2D choice. For mode 0 a texture with an
// alpha channel comes before the target's own alpha.
int BlendRow(const D3D11Draw2DSettings& s) {
  if (s.blendMode == 3) return kBlendReverseSubtract;
  if (s.blendMode != 0) return s.blendMode;
  if (s.drawTexture != nullptr && s.alphaChannel == 1) return kBlendAlpha;
  return Graphics_D3D11_TargetHasAlpha() != 0 ? kBlendCopyIntoAlpha : 0;
}

}  // namespace

namespace {

// The kinds of the enabled lights, 0 after the last: the maps number
// non-increasing sequences (directional, spot, point).
void EnabledKinds(int kinds[kD3D11LightCount]) {
  const D3D11StateCache& cache = g_D3D11StateCache;
  int used = 0;
  for (int i = 0; i < kD3D11LightCount; ++i) {
    // Clearing inside the same loop is sound: used never exceeds i, so a kind is stored at an
    // entry already cleared and later passes clear only entries after it.
    kinds[i] = 0;
    if (cache.lightEnabled[i] != 0 && cache.lights[i].kind >= 1 && cache.lights[i].kind <= 3)
      kinds[used++] = cache.lights[i].kind;
  }
  std::sort(kinds, kinds + used, std::greater<int>());
}

// Reads the kinds as base-4 digits with the first one lowest: {3, 1, 0} gives (0 * 4 + 1) * 4 + 3
// = 7. Three kinds span 0 to 63, six span 0 to 4095.
int MapIndex(const int* kinds, int count) {
  int index = 0;
  for (int i = count - 1; i >= 0; --i) index = index * 4 + kinds[i];
  return index;
}

// A size of 0 marks a slot for which there is no code.
bool HasCode(int slot) { return g_D3D11Normal3DShaderCode[slot].size != 0; }

}  // namespace

int Graphics_D3D11_Normal3D_SixLightCombination() {
  int kinds[kD3D11LightCount];
  EnabledKinds(kinds);
  return g_D3D11LightVariants.sixMap[MapIndex(kinds, 6)];
}

// Takes the first three kinds after sorting, so with more lights enabled the highest kinds count.
int Graphics_D3D11_Normal3D_ThreeLightCombination() {
  int kinds[kD3D11LightCount];
  EnabledKinds(kinds);
  return g_D3D11LightVariants.threeMap[MapIndex(kinds, 3)];
}

// Only picks slots and creates nothing. It reads the alpha test and fog from the state cache and
// the opaque switch from the settings, so those must be up to date before the call.
D3D11Normal3DChoice Graphics_D3D11_Normal3D_Choose() {
  const D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  const D3D11StateCache& cache = g_D3D11StateCache;
  int row = BlendRow(s);
  if (row < 0 || row >= kD3D11BlendModeCount) row = 0;
  const int kind = g_D3D11BlendModeTable[row].pixelShaderKind;
  const int alphaKind = cache.alphaTestRef >= 0 && cache.alphaTestMode != kAlphaGreater ? 1 : 0;
  int fog = cache.fogOn != 0 ? cache.fogKind : 0;
  if (fog < 0 || fog >= kFogModes) fog = 0;
  D3D11Normal3DChoice choice{};
  const bool textured = s.drawTexture != nullptr;
  // With more than three lights applied, the per-pixel pair is tried first. If either half has no
  // code, both slots are chosen again below, so the two shaders always come from the same lighting
  // scheme.
  if (cache.lightingOn != 0 && g_GraphicsState.lights.appliedCount > 3) {
    // Lit per pixel when the package holds the pair.
    choice.vertexSlot = kD3D11Normal3DSixLightVertex + fog;
    choice.pixelSlot = kD3D11Normal3DSixLightPixel + Graphics_D3D11_Normal3D_SixLightCombination() * 28 +
                       (textured ? 14 : 0) + kind * 2 + alphaKind;
    if (HasCode(choice.vertexSlot) && HasCode(choice.pixelSlot)) return choice;
  }
  // Light combination 5 with fog mode 3 gives 14 + 5 * 8 + 3 = 57.
  choice.vertexSlot = cache.lightingOn != 0
                          ? kD3D11Normal3DLitVertex + Graphics_D3D11_Normal3D_ThreeLightCombination() * 8 + fog
                          : kD3D11Normal3DUnlitVertex + fog;
  if (!textured) {
    choice.pixelSlot = kD3D11Normal3DPlainPixel + kind * 2 + alphaKind;
  } else {
    const int variant = s.shaderVariant != 0 ? 1 : 0;
    // Kind 1 with the variant, not opaque and alpha kind 1 gives 2542 + 8 + 4 + 0 + 1 = 2555.
    choice.pixelSlot = kD3D11Normal3DTexturedPixel + kind * 8 + variant * 4 + s.opaqueSwitch3D * 2 + alphaKind;
  }
  return choice;
}

// Returns 1 for success and 0 for failure, unlike the 2D setup, which returns 0 and -1.
int Graphics_D3D11_Shader_Normal3DDraw_Setup() {
  if (Graphics_D3D11_ShaderCode_ExpandNormal3D() == 0) return 0;
  const D3D11Draw2DSettings& s = g_D3D11Draw2DSettings;
  const D3D11StateCache& cache = g_D3D11StateCache;
  const int opaque = s.alphaChannel == 0 && s.alphaTest == 0 && cache.depthStencilDesc.DepthEnable == 0 ? 1 : 0;
  // Must come before the choice, which reads this switch for textured pixel shaders.
  Graphics_D3D11_StateCache_SetOpaqueSwitch3D(opaque);
  const D3D11Normal3DChoice choice = Graphics_D3D11_Normal3D_Choose();

  // A reference into the shader table, so a shader made here is kept for later draws. After a
  // failure the entry is null again and the next draw retries.
  d3d11::ID3D11VertexShader*& vertex = g_D3D11Normal3DVertexShaders[choice.vertexSlot];
  if (vertex == nullptr) {
    const D3D11ShaderCode& code = g_D3D11Normal3DShaderCode[choice.vertexSlot];
    if (code.size == 0 || GraphicsApi_ID3D11Device_CreateVertexShader(code.code, static_cast<d3d11::SIZE_T>(code.size),
                                                                      nullptr, &vertex) != win32::S_OK) {
      vertex = nullptr;
      Log_Add(u"Graphics_D3D11_Shader_Normal3DDraw_Setup で頂点シェーダーの作成に失敗しました\n");
      return 0;
    }
  }
  // Slots number the vertex shaders first, while the pixel shader table starts at 0, so the vertex
  // count is taken off. The code table keeps the full slot number.
  const int pixelIndex = choice.pixelSlot - kD3D11Normal3DVertexSlots;
  d3d11::ID3D11PixelShader*& pixel = g_D3D11Normal3DPixelShaders[pixelIndex];
  if (pixel == nullptr) {
    const D3D11ShaderCode& code = g_D3D11Normal3DShaderCode[choice.pixelSlot];
    if (code.size == 0 || GraphicsApi_ID3D11Device_CreatePixelShader(code.code, static_cast<d3d11::SIZE_T>(code.size),
                                                                     nullptr, &pixel) != win32::S_OK) {
      pixel = nullptr;
      Log_Add(u"Graphics_D3D11_Shader_Normal3DDraw_Setup でピクセルシェーダーの作成に失敗しました\n");
      return 0;
    }
  }
  // Nothing is bound until both shaders exist, so a failed creation leaves the previous pair in
  // place.
  Graphics_D3D11_StateCache_SetVertexShader(vertex, 0);
  // The pair works without a geometry shader; one left from an earlier draw would otherwise still
  // process the primitives.
  Graphics_D3D11_StateCache_SetGeometryShader(nullptr);
  if (cache.pixelShader != pixel || g_D3D11StateForceSet != 0) Graphics_D3D11_StateCache_SetPixelShader(pixel, 0);
  return 1;
}

}  // namespace RuZiv
