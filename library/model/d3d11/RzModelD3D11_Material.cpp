#include "library/model/d3d11/RzModelD3D11_Material.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"

namespace RuZiv {

namespace {

const ModelHandleData* ModelOf(const ModelMesh* mesh) { return mesh->frame->model; }

// Steps 5-7 of the material, shared with the outline pass: the colour
// factor with opacity, the RGB constant and the blend mode.
void SetFactorConstantAndBlend(const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  const int param = mesh->blendParamOverride != -1 ? mesh->blendParamOverride : material->blendParam;
  const float factor[4] = {1.0f, 1.0f, 1.0f,
                           static_cast<float>(mesh->effective.opacity * static_cast<float>(param) / 255.0)};
  Graphics_D3D11_StateCache_SetFactorColor(factor);
  Graphics_DrawState_SetRgbConstant(material->rgbConstant[0], material->rgbConstant[1], material->rgbConstant[2]);
  const int keepAlpha = g_GraphicsState.targetHasAlpha;
  const bool premultiplied = ModelOf(mesh)->premultipliedAlpha != 0;
  if (g_GraphicsState.shadowMapDrawing != 0) {
    Graphics_D3D11_StateCache_SetBlendMode(0, keepAlpha);
  } else {
    const int mode = mesh->blendModeOverride != -1 ? mesh->blendModeOverride : material->blendMode;
    const int backEndMode = ModelD3D11_BlendModeFor(mode, premultiplied);
    if (backEndMode >= 0) Graphics_D3D11_StateCache_SetBlendMode(backEndMode, keepAlpha);
  }
  // Premultiplied colours fade with the opacity only where the blend takes
  // them as they are (a source factor of one): a blend by the source alpha
  // fades them already, and one that reads no alpha must not darken them.
  const int current = g_D3D11StateCache.blendMode;
  const bool takenAsTheyAre = current >= 0 && current < kD3D11BlendModeCount &&
                              g_D3D11BlendModeTable[current].blend.BlendEnable != 0 &&
                              g_D3D11BlendModeTable[current].blend.SrcBlend == d3d11::D3D11_BLEND_ONE;
  Graphics_D3D11_StateCache_SetModelPixelFlag(premultiplied && takenAsTheyAre ? 1 : 0);
}

void SetMaterial(const float diffuse[4], const float ambient[4], const float specular[4], const float emissive[4],
                 float power) {
  MaterialSettings settings{};
  for (int i = 0; i < 4; ++i) {
    settings.diffuse[i] = diffuse[i];
    settings.ambient[i] = ambient[i];
    settings.specular[i] = specular[i];
    settings.emissive[i] = emissive[i];
  }
  settings.power = power;
  // The front end sends its own material again at its next draw.
  g_GraphicsState.materialChanged = 1;
  g_D3D11DrawSettingChanged = 1;
  Graphics_D3D11_StateCache_SetMaterial(&settings);
}

}  // namespace

int ModelD3D11_BlendModeFor(int mode, bool premultiplied) {
  switch (mode) {
    case 0:
    case 4:
    case 10:
    case 11:
    case 14:
      return mode;
    case 1:
      return premultiplied ? 17 : 1;
    case 2:
      return premultiplied ? 18 : 2;
    case 3:
      return 16;
    default:
      return -1;
  }
}

bool MDL_D3D11_SetupMaterial(ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  const float* sources[4] = {material->diffuse, material->ambient, material->specular, material->emissive};
  float colours[4][4];
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 4; ++i) {
      const float scale = mesh->effective.hasColourScale != 0 ? mesh->effective.colourScale[c * 4 + i] : 1.0f;
      colours[c][i] = mesh->effective.hasColourScale != 0 ? sources[c][i] * scale : sources[c][i];
    }
  }
  if (colours[0][3] <= 1e-7f) return false;
  Graphics_D3D11_StateCache_SetAmbient(material->globalAmbient);
  SetMaterial(colours[0], colours[1], colours[2], colours[3], material->power);
  Graphics_D3D11_StateCache_SetCullMode(g_GraphicsState.shadowMapDrawing != 0 ? 0 : mesh->base->cull);
  SetFactorConstantAndBlend(mesh);
  const bool specular = mesh->base->usesVertexSpecular != 0 || colours[2][0] > 1e-5f || colours[2][1] > 1e-5f ||
                        colours[2][2] > 1e-5f;
  Graphics_D3D11_StateCache_SetSpecularEnable(specular ? 1 : 0);
  Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(mesh->base->usesVertexDiffuse);
  Graphics_D3D11_StateCache_SetUseVertexSpecularColor(mesh->base->usesVertexSpecular);
  return true;
}

void MDL_D3D11_SetupOutlineMaterial(ModelMesh* mesh, float width) {
  const ModelMaterial* material = mesh->material;
  const float diffuse[4] = {material->outlineColour[0], material->outlineColour[1], material->outlineColour[2], 1.0f};
  const float zero[4] = {0, 0, 0, 0};
  SetMaterial(diffuse, zero, zero, zero, 0.0f);
  // The outline vertex shaders push each vertex out along its normal by this.
  Graphics_D3D11_StateCache_SetModelVertexScalar(width);
  // Front faces culled: the enlarged back faces form the outline.
  Graphics_D3D11_StateCache_SetCullMode(2);
  SetFactorConstantAndBlend(mesh);
  Graphics_D3D11_StateCache_SetSpecularEnable(0);
}

}  // namespace RuZiv
