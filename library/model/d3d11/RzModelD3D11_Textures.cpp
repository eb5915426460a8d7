/*
 * Fills the pixel shader's texture slots for a mesh. SetupTextures first sends the texture
 * transform, then collects a view and a sampling rule for each slot, and finally sets the samplers
 * and binds all the views in one call. Graph handles are resolved to views on each call, so a
 * deleted or replaced graph is noticed at the next draw. The outline pass touches slot 0 alone.
 */
#include "library/model/d3d11/RzModelD3D11_Textures.h"

#include <cmath>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

constexpr int kClampW = 3;
// The texture transform's stage argument: the one transform of every slot.
constexpr int kAllStages = -1;
constexpr int kLinearFilter = 0x15;
// Indexed by a texture's filter mode 0 to 2; entry 1 equals kLinearFilter and also serves modes
// outside that range.
constexpr int kFilterCodes[3] = {0, 0x15, 0x55};

const ModelTexture* TextureAt(const ModelMesh* mesh, int index) {
  const ModelHandleData* model = mesh->frame->model;
  // An index outside the base model's texture count yields null, which callers treat as no
  // texture.
  if (index < 0 || model->base == nullptr || index >= model->base->textureCount) return nullptr;
  return &model->textures[index];
}

// What one slot will receive. With neither a texture nor fixedLinear set, as for the white texture
// and the default ramps, SetSampler leaves the slot's sampler state unchanged.
struct SlotContent {
  d3d11::ID3D11ShaderResourceView* view = nullptr;
  const ModelTexture* texture = nullptr;  // whose sampling the slot takes
  bool fixedLinear = false;
};

void SetSampler(int slot, const SlotContent& content) {
  if (content.texture != nullptr) {
    Graphics_D3D11_StateCache_SetTextureAddressUVW(content.texture->addressU, content.texture->addressV, kClampW,
                                                   slot);
    const int mode = content.texture->filterMode;
    Graphics_D3D11_StateCache_SetSampleFilter(kFilterCodes[mode >= 0 && mode <= 2 ? mode : 1], slot);
  } else if (content.fixedLinear) {
    Graphics_D3D11_StateCache_SetTextureAddressUVW(kClampW, kClampW, kClampW, slot);
    Graphics_D3D11_StateCache_SetSampleFilter(kLinearFilter, slot);
  }
}

SlotContent ModelTextureOr(const ModelMesh* mesh, int index, bool whiteWhenMissing) {
  SlotContent content;
  content.texture = TextureAt(mesh, index);
  // White replaces only a missing texture entry. An entry whose graph has no view leaves the
  // slot's view null.
  if (content.texture != nullptr) {
    content.view = MDL_D3D11_GetModelTextureView(content.texture);
  } else if (whiteWhenMissing) {
    content.view = MDL_D3D11_GetWhiteTextureView();
  }
  return content;
}

// A toon ramp: the model texture, else for toon type 1 the default of its
// (negative) index, for toon type 2 the white texture.
SlotContent Ramp(const ModelMesh* mesh, int index, bool whiteForNegative) {
  // An index at or above 0 that is out of range gives an empty slot, since the default ramps serve
  // negative indices only.
  if (index >= 0) return ModelTextureOr(mesh, index, false);
  SlotContent content;
  content.view = whiteForNegative ? MDL_D3D11_GetWhiteTextureView()
                                  : MDL_D3D11_GetGraphTextureView(Model_GetDefaultTexture(index));
  return content;
}

void SetTextureTransform(const ModelMesh* mesh) {
  const ModelMaterial* material = mesh->material;
  const ModelTexture* diffuse = material->diffuseTextureCount > 0 ? TextureAt(mesh, material->diffuseTexture) : nullptr;
  // Scales within 0.0001 of 1 count as unscaled, so that the transform can stay off.
  const bool scaled = diffuse != nullptr &&
                      (std::fabs(diffuse->scaleU - 1.0f) > 0.0001f || std::fabs(diffuse->scaleV - 1.0f) > 0.0001f);
  const ModelFrame* frame = mesh->frame;
  // Sent without taking the front end's place: the next 2D or 3D draw puts
  // the front end's own transform back.
  if (frame->textureTransformOn == 0 && !scaled) {
    Graphics_Transform_SendTextureMatrix(0, nullptr, kAllStages);
    return;
  }
  Matrix4 matrix;
  for (int i = 0; i < 16; ++i) matrix.m[i] = frame->textureTransform[i];
  // With the frame's transform off, only the scale should act, so it starts from identity: scaleU
  // 2 then gives m[0] = 2.
  if (frame->textureTransformOn == 0) ModelMath_Mat4Identity(&matrix);
  if (scaled) {
    // Only the first diffuse texture's scale is used, yet the matrix is sent for all stages, so it
    // affects the other textures as well.
    matrix.m[0] *= diffuse->scaleU;
    matrix.m[5] *= diffuse->scaleV;
  }
  Graphics_Transform_SendTextureMatrix(1, &matrix, kAllStages);
}

}  // namespace

d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetGraphTextureView(ObjectHandle handle) {
  if (handle < 0) return nullptr;
  GraphHandleData* graph = Graphics_Graph_Lookup(handle);
  if (graph == nullptr) return nullptr;
  D3D11TextureData* data = Graphics_D3D11_FirstTileOf(graph);
  return data != nullptr ? data->resourceView : nullptr;
}

d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetModelTextureView(const ModelTexture* texture) {
  // The first source that is set decides, with no fallback: if the override's graph is gone, the
  // result is null even when the loaded graph still exists.
  if (texture->overrideSet != 0) return MDL_D3D11_GetGraphTextureView(texture->overrideGraph);
  if (texture->loaded != 0) return MDL_D3D11_GetGraphTextureView(texture->graph);
  const ModelBaseTexture* base = texture->base;
  if (base != nullptr && base->userOverride != 0) return MDL_D3D11_GetGraphTextureView(base->userOverrideGraph);
  return base != nullptr ? MDL_D3D11_GetGraphTextureView(base->graph) : nullptr;
}

d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetWhiteTextureView() {
  // Created on demand; if the handle is still negative afterwards, the lookup below returns null.
  if (g_ModelSystem.whiteTexture == -1) Model_CreateDefaultTextures();
  return MDL_D3D11_GetGraphTextureView(g_ModelSystem.whiteTexture);
}

int MDL_D3D11_SetupTextures(ModelMesh* mesh) {
  SetTextureTransform(mesh);
  const ModelMaterial* material = mesh->material;
  const ModelBaseMaterial* base = material->base;
  const bool toon = base->type == 1 || base->type == 2;
  // All slots start empty, and the empty ones are bound as null too, which removes views left by
  // the previous mesh.
  SlotContent slots[kModelTextureSlots];
  // Index -1 stands for a mesh without a diffuse texture and leads to the white texture.
  slots[0] = ModelTextureOr(mesh, material->diffuseTextureCount > 0 ? material->diffuseTexture : -1, true);
  if (base->normalMapCount != 0) slots[1] = ModelTextureOr(mesh, base->normalMapTexture, false);
  slots[2] = ModelTextureOr(mesh, material->specularMapCount != 0 ? material->specularMapTexture : -1, true);
  if (toon) {
    // For toon type 2 a negative index gives white; for type 1 it selects a default ramp.
    slots[3] = Ramp(mesh, material->diffuseGradationTexture, base->type == 2);
    slots[4] = Ramp(mesh, material->specularGradationTexture, false);
    if (material->sphereMapTexture >= 0) slots[5] = ModelTextureOr(mesh, material->sphereMapTexture, false);
    slots[6].view = g_D3D11RGBToMaxBrightnessVolumeView;
    slots[6].fixedLinear = true;
  }
  // Slot 7 is filled from two diffuse textures upwards, the same condition under which
  // ModelD3D11_ShaderKeys picks a second-texture blend.
  if (material->diffuseTextureCount > 1) slots[7] = ModelTextureOr(mesh, material->secondDiffuseTexture, false);
  for (int s = 0; s < kShadowMapSlots; ++s) {
    // The slots hold shadow-map handles: the view is of the texture the
    // map's depths were drawn into.
    const ObjectHandle handle = g_GraphicsState.shadowMapSlots[s];
    if (handle <= 0) continue;
    const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
    // Shadow maps follow from slot 8, so kShadowMapSlots must not exceed the three slots left of
    // the eleven. A handle that no longer resolves leaves a null view.
    slots[8 + s].view = map != nullptr ? map->resourceView : nullptr;
    slots[8 + s].fixedLinear = true;
  }
  d3d11::ID3D11ShaderResourceView* views[kModelTextureSlots];
  for (int s = 0; s < kModelTextureSlots; ++s) {
    SetSampler(s, slots[s]);
    views[s] = slots[s].view;
  }
  return Graphics_D3D11_StateCache_SetPSShaderResources(0, kModelTextureSlots, views);
}

void MDL_D3D11_SetupOutlineTextures() {
  d3d11::ID3D11ShaderResourceView* white = MDL_D3D11_GetWhiteTextureView();
  // Slots 1 to 10, the samplers and the texture transform keep whatever the previous setup left.
  Graphics_D3D11_StateCache_SetPSShaderResources(0, 1, &white);
}

}  // namespace RuZiv
