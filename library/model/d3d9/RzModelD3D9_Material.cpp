/*
 * Translates a mesh's material into fixed-function state, fields of the external draw-state record
 * and shader-variant digits. MDL_D3D9_SetupMaterial scales the colours, sends material and
 * culling, fills the record, then derives the specular switch that ShaderDigits needs.
 * MDL_D3D9_SetupOutlineMaterial does a shorter version of this with the outline colour and no
 * digits. Both get their blend factors from ModelD3D9_SetBlend and their opacity from
 * ModelD3D9_TextureFactorOf. The pixel flag has to be written after the RGB constant, since the
 * two share a register.
 */
#include "library/model/d3d9/RzModelD3D9_Material.h"

#include <cstdint>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"
#include "library/model/d3d9/RzModelD3D9_MaterialParts.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// Digits of the shader-variant indices (mixed radix; see the back end's
// decoding).
constexpr int kVertexSpecular = 1;
constexpr int kVertexTangent = 160;
constexpr int kPixelShadingType = 230400;

// A digit is worth its unit times 0 to radix - 1. With unit 160 and radix 2, the value 165 has
// digit 1, and removing it leaves 5.
int DigitOf(int value, int unit, int radix) { return (value / unit) % radix; }
void RemoveDigit(int* value, int unit, int radix) { *value -= DigitOf(*value, unit, radix) * unit; }

bool IsToon(int type) { return type == 1 || type == 2; }

d3d9::D3DCOLORVALUE ColourOf(const float c[4]) { return d3d9::D3DCOLORVALUE{c[0], c[1], c[2], c[3]}; }

void SetMaterial(const float diffuse[4], const float ambient[4], const float specular[4], const float emissive[4],
                 float power) {
  d3d9::D3DMATERIAL9 material{};
  material.Diffuse = ColourOf(diffuse);
  material.Ambient = ColourOf(ambient);
  material.Specular = ColourOf(specular);
  material.Emissive = ColourOf(emissive);
  material.Power = power;
  // The front end sends its own material again at its next 3D draw.
  g_GraphicsState.materialChanged = 1;
  g_D3D9DrawSettingChanged = 1;
  Graphics_D3D9_StateCache_SetMaterial(&material);
}

// Packs alpha, red, green, blue from the top byte down. Values are clamped to 0-255 and truncated,
// not rounded: (1, 0.5, 0, 1) becomes 0xFFFF7F00.
std::uint32_t ArgbOf(const float c[4]) {
  const auto byte = [](float v) {
    const float scaled = v * 255.0f;
    return static_cast<std::uint32_t>(scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : static_cast<int>(scaled));
  };
  return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// Adds the material's digits to indices that already carry the caller's. An addition is only right
// while the digit it goes to is still 0; otherwise it carries into the next digit and selects
// another shader.
void ShaderDigits(ModelD3D9ShaderIndices* idx, const ModelMaterial* material, bool specular) {
  const int type = material->base->type;
  // These types clear several incoming digits first. The tangent and specular digits are among
  // them, so the additions further down set them afresh instead of counting them twice.
  if (type >= 3 && type <= 8) {
    RemoveDigit(&idx->perPixelPixel, 2, 84);
    RemoveDigit(&idx->pixel, 2, 10);
    RemoveDigit(&idx->vertex, 3840, 3);
    RemoveDigit(&idx->vertex, 2, 20);
    RemoveDigit(&idx->vertex, 40, 4);
    RemoveDigit(&idx->vertex, kVertexTangent, 2);
    RemoveDigit(&idx->vertex, kVertexSpecular, 2);
    idx->pixel += type * kPixelShadingType;
  } else if (type == 1) {
    // With diffuse blend 2, specular blend 1 and specular on, but no maps or second texture, the
    // pixel index grows by 1920 + 160 + 80 + 1 = 2161.
    idx->pixel += 1920;
    idx->perPixelPixel += 161280;
    if (material->diffuseGradationBlend == 2) {
      idx->pixel += 160;
      idx->perPixelPixel += 1344;
    }
    if (material->specularGradationBlend == 1 && specular) {
      idx->pixel += 80;
      idx->perPixelPixel += 672;
    }
  } else if (type == 2) {
    idx->pixel += 2880;
    idx->perPixelPixel += 169344;
    // A negative texture number means no sphere map, and the mode is then ignored. Other modes
    // than 1 and 2 leave the digit at 0.
    if (material->sphereMapTexture >= 0) {
      if (material->sphereMapMode == 2) {
        idx->pixel += 320;
        idx->perPixelPixel += 2688;
      } else if (material->sphereMapMode == 1) {
        idx->pixel += 640;
        idx->perPixelPixel += 5376;
      }
    }
  }
  if (material->diffuseTextureCount > 1) {
    // Blend types other than add (1), multiply (2) and multiply twice (3)
    // blend by the layer's alpha, as type 0 does; taken as 0, their digit
    // stays within its five values instead of spilling into the shadow
    // digit above it.
    const int blend = material->secondTextureBlend >= 1 && material->secondTextureBlend <= 3
                          ? material->secondTextureBlend
                          : 0;
    // One is added because digit 0 already stands for a material without a second texture.
    // Multiply (2) thus adds 3 x 3840 = 11520 here and 3 x 16128 = 48384 below.
    idx->pixel += 3840 * (blend + 1);
    idx->perPixelPixel += 16128 * (blend + 1);
  }
  if (material->base->normalMapCount != 0) {
    idx->vertex += kVertexTangent;
    idx->pixel += 20;
    idx->perPixelVertex += 4;
    idx->perPixelPixel += 168;
  }
  if (specular) {
    idx->vertex += kVertexSpecular;
    idx->pixel += 1;
    idx->perPixelPixel += 1;
  }
  if (material->specularMapCount != 0) {
    idx->pixel += 40;
    idx->perPixelPixel += 336;
  }
}

// The front end's lighting switch again after a material that turned the
// fixed-function lighting off.
void RestoreLighting() {
  // The front end's own switch wins: when it has lighting off, an ordinary material must not turn
  // it back on.
  if (g_GraphicsState.lightingOff != 0) {
    Graphics_D3D9_SetLighting(0);
  } else {
    Graphics_DrawState_SwitchLighting(1);
  }
}

}  // namespace

std::uint32_t ModelD3D9_TextureFactorOf(const ModelMesh* mesh) {
  // An override of 0 counts as a real value; only -1 falls back to the material.
  const int param = mesh->blendParamOverride != -1 ? mesh->blendParamOverride : mesh->material->blendParam;
  const auto alpha = static_cast<std::uint32_t>(static_cast<int>(mesh->effective.opacity * static_cast<float>(param)));
  // Opacity 0.5 with parameter 255 truncates to 127 and gives 0x7FFFFFFF. The mask keeps the low
  // eight bits and does not clamp, so the product has to stay within 0-255: 256 would come out as
  // alpha 0.
  return (alpha & 0xFFu) << 24 | 0x00FFFFFFu;
}

int ModelD3D9_BlendModeOf(const ModelMesh* mesh) {
  return mesh->blendModeOverride != -1 ? mesh->blendModeOverride : mesh->material->blendMode;
}

void ModelD3D9_SetBlend(D3D9DrawStateRecord* state, int mode, bool premultiplied, bool outline) {
  using namespace d3d9;
  // Premultiplied colours already contain their alpha, and multiplying by it again would darken
  // them. The outline colour is not premultiplied, so it keeps source alpha.
  const int sourceAlpha = premultiplied && !outline ? D3DBLEND_ONE : D3DBLEND_SRCALPHA;
  auto set = [state](int enable, int source, int destination, int operation) {
    state->alphaBlendEnable = enable;
    state->sourceBlend = source;
    state->destinationBlend = destination;
    state->blendOperation = operation;
  };
  switch (mode) {
    case 0: {
      // Blending is off; the factors are the back end's own for an
      // unblended draw, so the device need not change them.
      const D3D9BlendModeRow& row = g_D3D9BlendModeTable[0];
      set(0, row.source, row.destination, row.operation);
      break;
    }
    case 1:
      set(1, sourceAlpha, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
      break;
    case 2:
      set(1, sourceAlpha, D3DBLEND_ONE, D3DBLENDOP_ADD);
      break;
    case 3:
      // The outline pass has no subtracting mode.
      if (!outline) set(1, sourceAlpha, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT);
      break;
    // Zero times the source plus the destination times the source colour: the picture is
    // multiplied by the drawn colour, and alpha plays no part.
    case 4:
    case 11:
      set(1, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD);
      break;
    // Same as mode 1 except that the source factor stays source alpha for premultiplied models
    // too.
    case 10:
      set(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
      break;
    case 14:
      if (!outline) set(1, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD);
      break;
    default:
      break;
  }
}

bool MDL_D3D9_SetupMaterial(int* vertexIndex, int* pixelIndex, int* perPixelVertexIndex, int* perPixelPixelIndex,
                            D3D9DrawStateRecord* state, ModelMesh* mesh, int* specularOut) {
  const ModelMaterial* material = mesh->material;
  const ModelBaseMaterial* base = material->base;
  const float* sources[4] = {material->diffuse, material->ambient, material->specular, material->emissive};
  const bool scaled = mesh->effective.hasColourScale != 0;
  float colours[4][4];
  for (int c = 0; c < 4; ++c) {
    // The scale holds sixteen floats in the order of `sources`: 0-3 diffuse, 4-7 ambient, 8-11
    // specular, 12-15 emissive.
    for (int i = 0; i < 4; ++i) colours[c][i] = scaled ? sources[c][i] * mesh->effective.colourScale[c * 4 + i] : sources[c][i];
  }
  // The alpha is tested after scaling, so a colour scale of 0 hides a mesh whose material is
  // opaque. Neither the indices nor the specular result are written in that case.
  if (colours[0][3] <= 1e-7f) return false;

  // The front end keeps no global ambient colour of its own: the back
  // end's is the one the lights read.
  Graphics_D3D9_StateCache_SetAmbient(ArgbOf(material->globalAmbient));
  SetMaterial(colours[0], colours[1], colours[2], colours[3], material->power);
  const bool shadowDrawing = g_GraphicsState.shadowMapDrawing != 0;
  // Shadow map drawing replaces the mesh's cull setting with 0 here and its blend mode with 0
  // below, which turns blending off.
  Graphics_D3D9_StateCache_SetCullMode(shadowDrawing ? 0 : mesh->base->cull);
  Graphics_DrawState_SetRgbConstant(material->rgbConstant[0], material->rgbConstant[1], material->rgbConstant[2]);

  state->alphaTestEnable = material->alphaTestEnable;
  state->alphaFunction = material->alphaTestComparison;
  state->alphaReference = material->alphaTestRef;
  state->separateAlphaBlendEnable = 0;
  state->sourceBlendAlpha = state->destinationBlendAlpha = state->blendOperationAlpha = -1;
  state->textureFactor = ModelD3D9_TextureFactorOf(mesh);
  const bool premultiplied = mesh->frame->model->premultipliedAlpha != 0;
  // Must come before the pixel flag, whose condition reads the enable and source factor back from
  // the record. A premultiplied mesh in mode 10 has source alpha there, so its flag stays off.
  ModelD3D9_SetBlend(state, shadowDrawing ? 0 : ModelD3D9_BlendModeOf(mesh), premultiplied, false);
  // The RGB constant's register also holds the premultiplied flag, which
  // the back end's colour scale writes as 0: the flag goes back, set where
  // the blend takes the premultiplied colours as they are.
  ModelD3D9_WritePixelFlag(premultiplied && state->alphaBlendEnable != 0 &&
                           state->sourceBlend == d3d9::D3DBLEND_ONE);

  const bool shaders = g_D3D9ProgrammableShadersInUse != 0;
  const bool fixedToon = !shaders && IsToon(base->type);
  // Looks at the scaled specular colour and ignores its alpha. Vertex specular alone is enough to
  // switch it on, even when the material's colour is black.
  bool specular = mesh->base->usesVertexSpecular != 0 || colours[2][0] > 1e-5f || colours[2][1] > 1e-5f ||
                  colours[2][2] > 1e-5f;
  // Cleared before the result is stored, so the device switch, the caller and the shader digits
  // agree.
  if (fixedToon) specular = false;
  *specularOut = specular ? 1 : 0;
  Graphics_D3D9_StateCache_SetSpecularEnable(*specularOut);
  Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(fixedToon ? 1 : mesh->base->usesVertexDiffuse);
  Graphics_D3D9_StateCache_SetUseVertexSpecularColor(fixedToon ? 1 : mesh->base->usesVertexSpecular);

  // Lighting is set one way or the other for every mesh that gets this far, because the mesh or
  // outline drawn before may have left it off.
  if (base->type >= 1 && base->type <= 8) {
    Graphics_D3D9_SetLighting(0);
  } else {
    RestoreLighting();
  }

  ModelD3D9ShaderIndices indices{*vertexIndex, *pixelIndex, *perPixelVertexIndex, *perPixelPixelIndex};
  ShaderDigits(&indices, material, specular);
  *vertexIndex = indices.vertex;
  *pixelIndex = indices.pixel;
  *perPixelVertexIndex = indices.perPixelVertex;
  *perPixelPixelIndex = indices.perPixelPixel;
  return true;
}

void MDL_D3D9_SetupOutlineMaterial(D3D9DrawStateRecord* state, ModelMesh* mesh, float width) {
  const ModelMaterial* material = mesh->material;
  // Alpha is fixed at 1; the mesh's opacity reaches the outline through the texture factor
  // instead.
  const float diffuse[4] = {material->outlineColour[0], material->outlineColour[1], material->outlineColour[2], 1.0f};
  const float zero[4] = {0, 0, 0, 0};
  SetMaterial(diffuse, zero, zero, zero, 0.0f);
  // The outline vertex shaders push each vertex out along its normal by this.
  const float widths[4] = {width, width, width, width};
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 2, kModelD3D9OutlineWidthRegister, widths, 1, 0);
  // Front faces culled: the enlarged back faces form the outline.
  Graphics_D3D9_StateCache_SetCullMode(2);
  Graphics_DrawState_SetRgbConstant(material->rgbConstant[0], material->rgbConstant[1], material->rgbConstant[2]);
  ModelD3D9_WritePixelFlag(false);
  state->alphaTestEnable = material->alphaTestEnable;
  state->alphaFunction = material->alphaTestComparison;
  state->alphaReference = material->alphaTestRef;
  state->textureFactor = ModelD3D9_TextureFactorOf(mesh);
  // Modes 3 and 14 have no outline row, so for them the blend fields keep whatever the record held
  // on entry.
  ModelD3D9_SetBlend(state, ModelD3D9_BlendModeOf(mesh), false, true);
  state->stageCount = 1;
  Graphics_D3D9_StateCache_SetSpecularEnable(0);
  Graphics_D3D9_SetLighting(0);
}

}  // namespace RuZiv
