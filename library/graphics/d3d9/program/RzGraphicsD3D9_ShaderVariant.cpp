#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"

namespace RuZiv {

D3D9ShaderVariantSelection g_D3D9ShaderVariant;

namespace {

// The pixel variants tell spot lights (kind 3 here) from the others.
int PixelKind(int kind) { return kind == 3 ? 2 : kind != 0 ? 1 : 0; }

// Kinds outside 0-3 count as none.
int Kind(int kind) { return kind >= 0 && kind <= 3 ? kind : 0; }

// The variant blocks per group (shadow + 4 x shadow drawing) and per
// shadow state, in the layout of the model shader tables.
constexpr int kFogModes = 24;
constexpr int kThreeLightBlock = 20;
constexpr int kPixelGroupBlock = 9600;
constexpr int kSixLightShadowBlock = 40320;

}  // namespace

D3D9ShaderVariantSelection Graphics_D3D9_ShaderVariantOf(const D3D9ShaderVariantInputs& in) {
  const D3D9LightVariantTables& t = g_D3D9LightVariants;
  int k[6];
  for (int i = 0; i < 6; ++i) k[i] = Kind(in.lightKinds[i]);
  const int group = in.shadow + 4 * in.shadowDrawing;
  D3D9ShaderVariantSelection s{};
  s.vertexVariant = (t.three[(k[0] * 4 + k[1]) * 4 + k[2]] + (in.fog + group * kFogModes) * kThreeLightBlock) * 2;
  s.pixelVariant =
      (t.threePixel[(PixelKind(k[0]) * 3 + PixelKind(k[1])) * 3 + PixelKind(k[2])] + group * kPixelGroupBlock) * 2;
  s.fogShadow = in.fog + in.shadow * kFogModes;
  int six = 0;
  for (int i = 0; i < 6; ++i) six = six * 4 + k[i];
  s.sixLight = (t.six[six] + in.shadow * kSixLightShadowBlock) * 2;
  s.moreThanThreeLights = k[3] != 0 || k[4] != 0 || k[5] != 0 ? 1 : 0;
  return s;
}

void Graphics_D3D9_RefreshShaderVariantIndex() {
  if (g_D3D9ProgrammableShadersInUse == 0) return;
  const D3D9StateCache& cache = g_D3D9StateCache;
  D3D9ShaderVariantInputs in{};
  if (cache.lighting != 0) {
    for (int i = 0; i < 6; ++i) in.lightKinds[i] = cache.lightEnabled[i] ? cache.lights[i].Type : 0;
  }
  for (ObjectHandle slot : g_GraphicsState.shadowMapSlots) in.shadow |= slot > 0 ? 1 : 0;
  in.shadowDrawing = g_GraphicsState.shadowMapDrawing != 0 ? 1 : 0;
  in.fog = cache.fogEnable != 0 ? cache.fogKind : 0;
  g_D3D9ShaderVariant = Graphics_D3D9_ShaderVariantOf(in);
  // A light beyond the third counts even when its kind is none of the
  // table's.
  int lightsBeyondThree = 0;
  if (cache.lighting != 0)
    for (int i = 3; i < 6; ++i) lightsBeyondThree |= cache.lightEnabled[i] ? 1 : 0;
  g_D3D9ShaderVariant.moreThanThreeLights = lightsBeyondThree;
}

}  // namespace RuZiv
