/*
 * Makes the shaders and input layout for one triangle list current. Material, light, fog and
 * shadow-map state become variant keys, ModelShader_Choose picks a vertex and a pixel variant from
 * them, and each variant's shader object is created on first use and kept in a global table for
 * later draws. The keys are read from the state cache, so lights and fog must be set there before
 * the setup runs.
 */
#include "library/model/d3d11/RzModelD3D11_ShaderSetup.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ModelShaders.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"

namespace RuZiv {

namespace {

// No range check: the index must lie within the family's entries.
int Slot(ModelShaderFamily family, int index) { return ModelShader_Family(family).firstSlot + index; }

bool HasCode(ModelShaderFamily family, int index) {
  const int slot = Slot(family, index);
  // The range test comes before the table read, so an index outside the family never reaches the
  // code table.
  return index >= 0 && index < ModelShader_Family(family).entries && g_D3D11ModelShaderCode[slot].code != nullptr;
}

// Slot i's type when enabled, else 0 (1 point, 2 spot, 3 directional).
int LightType(int slot) {
  const D3D11StateCache& cache = g_D3D11StateCache;
  return cache.lightEnabled[slot] != 0 ? cache.lights[slot].kind : 0;
}

// The second texture's blend as a variant key 1-4 (modes 0-3 + 1). A mode
// outside 0-3 blends by the texture's alpha, as mode 0 does: the
// Direct3D 9 renderer's stages treat it so.
int SecondTextureBlendKey(int mode) { return mode >= 0 && mode <= 3 ? mode + 1 : 1; }

}  // namespace

ModelShaderKeys ModelD3D11_ShaderKeys(const ModelMesh* mesh, int listType) {
  const ModelMaterial* material = mesh->material;
  const ModelBaseMaterial* base = material->base;
  ModelShaderKeys k;
  // List type 3 is skinned on the CPU into the class-0 vertex layout, so it shares the shaders and
  // layout of class 0.
  k.vc = listType == 3 ? 0 : listType;
  k.at = material->alphaTestEnable != 0 ? Graphics_D3D11_IsCustomAlphaTest(1, material->alphaTestComparison) : 0;
  k.sh = g_GraphicsState.shadowMapsInUse != 0 ? 1 : 0;
  k.f = g_D3D11StateCache.fogOn != 0 ? g_D3D11StateCache.fogKind : 0;
  k.t = base->normalMapCount > 0 ? 1 : 0;
  k.materialType = base->type;
  k.b2 = material->diffuseTextureCount < 2 ? 0 : SecondTextureBlendKey(material->secondTextureBlend);
  k.d2 = material->diffuseGradationBlend == 2 ? 1 : 0;
  k.s1 = material->specularGradationBlend == 1 ? 1 : 0;
  // The sphere-map codes run opposite to the modes: mode 1 gives 2, mode 2 gives 1, and a missing
  // texture or another mode gives 0.
  k.sp = material->sphereMapTexture < 0 ? 0 : material->sphereMapMode == 1 ? 2 : material->sphereMapMode == 2 ? 1 : 0;
  // Counts the back end's slots, whereas the situation carries the front end's own count;
  // ModelShader_Choose tests both.
  for (int slot = 0; slot < kD3D11LightCount; ++slot) k.n += g_D3D11StateCache.lightEnabled[slot] != 0 ? 1 : 0;
  k.keyA = ModelShader_LightClassKey(LightType(0), LightType(1), LightType(2));
  k.keyB = ModelShader_LightTypeKey(LightType(0), LightType(1), LightType(2));
  return k;
}

ModelShaderSituation ModelD3D11_ShaderSituation(int outline) {
  ModelShaderSituation s;
  s.outline = outline != 0;
  s.drawingShadowMap = g_GraphicsState.shadowMapDrawing != 0;
  s.lightingOn = g_D3D11StateCache.lightingOn != 0;
  s.enabledLights = g_GraphicsState.activeLightCount;
  return s;
}

int MDL_D3D11_ShaderSetup(ModelMesh* mesh, int listType, int outline) {
  if (Graphics_D3D11_ShaderCode_ExpandModel() == 0) return 0;
  const ModelMaterial* material = mesh->material;
  // A reference of -1 stands for alpha testing being off.
  Graphics_D3D11_StateCache_SetAlphaTestRef(material->alphaTestEnable != 0 ? material->alphaTestRef : -1);
  const ModelShaderKeys keys = ModelD3D11_ShaderKeys(mesh, listType);
  // The choice works on its own copy of the keys, so the tangent-frame and skin-class values used
  // for the input layout below stay as computed.
  const ModelShaderChoice choice = ModelShader_Choose(ModelD3D11_ShaderSituation(outline), keys, HasCode);

  // For a lit standard material with one directional light in slot 0 and all other keys 0, the
  // light keys are 10 and 4: vertex slot 56 + 10 = 66, pixel slot 1966 + 2 * 4 = 1974.
  const int vertexSlot = Slot(choice.vertexFamily, choice.vertexIndex);
  // A reference into the table, so a shader created below is stored there and the next draw with
  // this variant skips creation.
  d3d11::ID3D11VertexShader*& vertex = g_D3D11ModelVariantVertexShaders[vertexSlot];
  if (vertex == nullptr &&
      (g_D3D11ModelShaderCode[vertexSlot].code == nullptr ||
       Graphics_D3D11_VertexShaderArray_Create(&g_D3D11ModelShaderCode[vertexSlot], &vertex, 1) != 0)) {
    Log_Printf(choice.pair == 1 ? u"MDL_D3D11_ShaderSetup で頂点シェーダーの作成に失敗しました その１\n"
                                : u"MDL_D3D11_ShaderSetup で頂点シェーダーの作成に失敗しました その２\n");
    return 0;
  }
  Graphics_D3D11_StateCache_SetVertexShader(vertex, 0);
  // A geometry shader left by an earlier draw would otherwise still run between the vertex and
  // pixel stages.
  if (g_D3D11StateCache.geometryShader != nullptr) Graphics_D3D11_StateCache_ResetGeometryShader();

  const int pixelSlot = Slot(choice.pixelFamily, choice.pixelIndex);
  d3d11::ID3D11PixelShader*& pixel = g_D3D11ModelVariantPixelShaders[pixelSlot];
  if (pixel == nullptr &&
      (g_D3D11ModelShaderCode[pixelSlot].code == nullptr ||
       Graphics_D3D11_PixelShaderArray_Create(&g_D3D11ModelShaderCode[pixelSlot], &pixel, 1) != 0)) {
    Log_Printf(choice.pair == 1 ? u"MDL_D3D11_ShaderSetup でピクセルシェーダーの作成に失敗しました その１\n"
                                : u"MDL_D3D11_ShaderSetup でピクセルシェーダーの作成に失敗しました その２\n");
    // The new vertex shader is already current at this point; the caller must skip the draw on 0.
    return 0;
  }
  Graphics_D3D11_StateCache_SetPixelShader(pixel, 0);

  // A layout that cannot be made stays empty and is set as it is.
  if (g_D3D11InputLayoutModel[keys.t][keys.vc] == nullptr) Graphics_D3D11_InputLayout_Model_Create(keys.t, keys.vc);
  Graphics_D3D11_StateCache_SetInputLayout(g_D3D11InputLayoutModel[keys.t][keys.vc]);
  return 1;
}

}  // namespace RuZiv
