#pragma once
// Which model shader variant a Direct3D 11 draw needs: the nineteen
// families of model vertex and pixel shaders, each a run of slots in the
// model shader package's table, the index formula of each family, the two
// light numberings and the choice between the pair that counts lights and
// the pair keyed by the first three light slots. No device work here.

namespace RuZiv {

enum class ModelShaderFamily {
  LitVertexFirst,
  LitVertexSecond,
  LitPixelFirstToon1,
  LitPixelFirstToon2,
  LitPixelFirstStandard,
  LitPixelSecondToon1,
  LitPixelSecondToon2,
  LitPixelSecondStandard,
  UnlitVertex,
  UnlitPixelToon1,
  UnlitPixelToon2,
  UnlitPixelStandard,
  SpecialPixel,
  ShadowVertex,
  ShadowPixelToon1,
  ShadowPixelToon2,
  ShadowPixelStandard,
  OutlineVertex,
  OutlineShadowVertex,
};
inline constexpr int kModelShaderFamilyCount = 19;

// The first slots of the model package's table hold the vertex shader of
// each vertex form (tangent frame x 3 + skin class) that the input layouts
// are made with; the families follow from this slot, in the order above.
inline constexpr int kModelShaderFirstFamilySlot = 8;

struct ModelShaderFamilyInfo {
  const char* name;
  int entries;
  int firstSlot;  // in the model package's table
  bool vertex;
};
const ModelShaderFamilyInfo& ModelShader_Family(ModelShaderFamily family);

// The variant keys of one triangle list and pass.
struct ModelShaderKeys {
  int vc = 0;  // skin class 0-2
  int at = 0;  // alpha-test variant 0-1
  int sh = 0;  // shadow maps in use
  int f = 0;   // fog kind 0-3
  int t = 0;   // tangent frame
  int b2 = 0;  // second-texture blend 0-4
  int d2 = 0;
  int s1 = 0;
  int sp = 0;  // sphere-map code 0-2
  int n = 0;   // enabled lights among the six slots
  int keyA = 0;
  int keyB = 0;
  int materialType = 0;
};

// The light-slot triples: classes (0 none, 1 point or spot, 2 directional)
// numbered among the ten non-increasing triples, types (0 none, 1 point,
// 2 spot, 3 directional) among the twenty. A triple that does not fall
// from left to right gets 0.
int ModelShader_LightClassKey(int type0, int type1, int type2);
int ModelShader_LightTypeKey(int type0, int type1, int type2);

// The variant index within the family (not the package slot).
int ModelShader_Index(ModelShaderFamily family, const ModelShaderKeys& keys);

// What decides the families besides the keys.
struct ModelShaderSituation {
  bool outline = false;
  bool drawingShadowMap = false;
  bool lightingOn = false;
  // The front end's count of enabled lights.
  int enabledLights = 0;
};

struct ModelShaderChoice {
  ModelShaderFamily vertexFamily;
  int vertexIndex;
  ModelShaderFamily pixelFamily;
  int pixelIndex;
  int pair;  // 1 or 2: names the failure messages
};

// Steps 3.1-3.5 of the choice. `hasCode(family, index)` tells whether the
// package holds that variant; only the first pair asks it.
template <typename HasCode>
ModelShaderChoice ModelShader_Choose(const ModelShaderSituation& situation, const ModelShaderKeys& keys,
                                     HasCode hasCode);

// The pixel family of a material type among three (toon 1, toon 2, else).
ModelShaderFamily ModelShader_ByMaterial(int materialType, ModelShaderFamily toon1, ModelShaderFamily toon2,
                                         ModelShaderFamily standard);

template <typename HasCode>
ModelShaderChoice ModelShader_Choose(const ModelShaderSituation& situation, const ModelShaderKeys& keysIn,
                                     HasCode hasCode) {
  using F = ModelShaderFamily;
  ModelShaderKeys keys = keysIn;
  auto pick = [&keys](F vertex, F pixel, int pair) {
    return ModelShaderChoice{vertex, ModelShader_Index(vertex, keys), pixel, ModelShader_Index(pixel, keys), pair};
  };
  if (situation.outline) {
    if (situation.drawingShadowMap) return pick(F::OutlineShadowVertex, F::ShadowPixelStandard, 2);
    keys.b2 = 0;
    return pick(F::OutlineVertex, F::UnlitPixelStandard, 2);
  }
  if (situation.drawingShadowMap)
    return pick(F::ShadowVertex,
                ModelShader_ByMaterial(keys.materialType, F::ShadowPixelToon1, F::ShadowPixelToon2,
                                       F::ShadowPixelStandard),
                2);
  if (keys.materialType >= 3 && keys.materialType <= 8) {
    keys.f = 0;
    return pick(F::UnlitVertex, F::SpecialPixel, 2);
  }
  if (!situation.lightingOn)
    return pick(F::UnlitVertex,
                ModelShader_ByMaterial(keys.materialType, F::UnlitPixelToon1, F::UnlitPixelToon2,
                                       F::UnlitPixelStandard),
                2);
  const ModelShaderChoice second =
      pick(F::LitVertexSecond,
           ModelShader_ByMaterial(keys.materialType, F::LitPixelSecondToon1, F::LitPixelSecondToon2,
                                  F::LitPixelSecondStandard),
           2);
  if (keys.n <= 0 || situation.enabledLights <= 3) return second;
  const ModelShaderChoice first =
      pick(F::LitVertexFirst,
           ModelShader_ByMaterial(keys.materialType, F::LitPixelFirstToon1, F::LitPixelFirstToon2,
                                  F::LitPixelFirstStandard),
           1);
  if (hasCode(first.vertexFamily, first.vertexIndex) && hasCode(first.pixelFamily, first.pixelIndex)) return first;
  return second;
}

}  // namespace RuZiv
