// The graphs and sampling of a mesh's texture entries on Direct3D 9.
#include <cmath>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_MaterialParts.h"

namespace RuZiv {

namespace {

constexpr int kClamp = 3;
constexpr int kMagFilter = 16;
constexpr int kMinFilter = 17;
constexpr int kMipFilter = 18;

struct FilterRow {
  int min, mag, mip;
};
// Point; linear; anisotropic with linear mip levels.
constexpr FilterRow kFilters[3] = {{1, 1, 0}, {2, 2, 0}, {3, 2, 2}};
constexpr FilterRow kAllLinear = {2, 2, 2};

void SetFilterRow(int sampler, const FilterRow& row) {
  Graphics_D3D9_StateCache_SetSampleFilter(sampler, kMinFilter, row.min);
  Graphics_D3D9_StateCache_SetSampleFilter(sampler, kMagFilter, row.mag);
  Graphics_D3D9_StateCache_SetSampleFilter(sampler, kMipFilter, row.mip);
}

// A mode outside 0 to 2 falls back to row 1: mode 7 gives linear min and mag with no mip filter,
// and never reads past the table.
void SetFilter(int sampler, int mode) { SetFilterRow(sampler, kFilters[mode >= 0 && mode <= 2 ? mode : 1]); }

// A handle can be positive and still name a deleted graph, so the lookup decides.
bool GraphExists(ObjectHandle handle) { return handle > 0 && Graphics_Graph_Lookup(handle) != nullptr; }

}  // namespace

// A negative index gives null, so callers may pass an index that means "no entry" without testing
// it first. The model's array is bounded by the base's texture count.
const ModelTexture* ModelD3D9_TextureAt(const ModelMesh* mesh, int index) {
  const ModelHandleData* model = mesh->frame->model;
  if (index < 0 || model->base == nullptr || model->textures == nullptr || index >= model->base->textureCount)
    return nullptr;
  return &model->textures[index];
}

// The first source that applies wins: the model's override, the model's own loaded graph, the
// base's user override, then the base graph. An override counts by its flag alone, so an override
// of -1 hides the graphs behind it.
ObjectHandle ModelD3D9_GraphOf(const ModelTexture* texture) {
  if (texture == nullptr) return -1;
  if (texture->overrideSet != 0) return texture->overrideGraph;
  if (texture->loaded != 0) return texture->graph;
  const ModelBaseTexture* base = texture->base;
  if (base == nullptr) return -1;
  return base->userOverride != 0 ? base->userOverrideGraph : base->graph;
}

// Same order as ModelD3D9_GraphOf, but a loaded or base graph must still exist to be used. The
// last resort leaves the colour unchanged: white for mode 2, which multiplies, and black
// otherwise, since adding black changes nothing. A null entry still gives -1.
ObjectHandle ModelD3D9_SphereGraphOf(const ModelTexture* texture, int sphereMode) {
  if (texture == nullptr) return -1;
  if (texture->overrideSet != 0) return texture->overrideGraph;
  if (texture->loaded != 0 && GraphExists(texture->graph)) return texture->graph;
  const ModelBaseTexture* base = texture->base;
  if (base != nullptr && base->userOverride != 0) return base->userOverrideGraph;
  if (base != nullptr && GraphExists(base->graph)) return base->graph;
  return sphereMode == 2 ? ModelD3D9_WhiteTexture() : ModelD3D9_BlackTexture();
}

ObjectHandle ModelD3D9_WhiteTexture() {
  if (g_ModelSystem.whiteTexture == -1) Model_CreateDefaultTextures();
  return g_ModelSystem.whiteTexture;
}

// The white handle is tested for black as well, because one creation call stands for both.
ObjectHandle ModelD3D9_BlackTexture() {
  if (g_ModelSystem.whiteTexture == -1) Model_CreateDefaultTextures();
  return g_ModelSystem.blackTexture;
}

// A null entry leaves the sampler with whatever was set before.
void ModelD3D9_SetSampling(int sampler, const ModelTexture* texture) {
  if (texture == nullptr) return;
  Graphics_D3D9_StateCache_SetTextureAddressUVW(texture->addressU, texture->addressV, kClamp, sampler);
  SetFilter(sampler, texture->filterMode);
}

// Clamping is set even for a null entry; only the filter then stays as it was.
void ModelD3D9_SetClampedSampling(int sampler, const ModelTexture* texture) {
  Graphics_D3D9_StateCache_SetTextureAddressUVW(kClamp, kClamp, kClamp, sampler);
  if (texture != nullptr) SetFilter(sampler, texture->filterMode);
}

void ModelD3D9_SetLinearClampedSampling(int sampler) {
  Graphics_D3D9_StateCache_SetTextureAddressUVW(kClamp, kClamp, kClamp, sampler);
  SetFilterRow(sampler, kAllLinear);
}

bool ModelD3D9_DiffuseScaled(const ModelMesh* mesh, float* scaleU, float* scaleV) {
  const ModelMaterial* material = mesh->material;
  const ModelTexture* diffuse =
      material->diffuseTextureCount > 0 ? ModelD3D9_TextureAt(mesh, material->diffuseTexture) : nullptr;
  *scaleU = diffuse != nullptr ? diffuse->scaleU : 1.0f;
  *scaleV = diffuse != nullptr ? diffuse->scaleV : 1.0f;
  return std::fabs(*scaleU - 1.0f) > 0.0001f || std::fabs(*scaleV - 1.0f) > 0.0001f;
}

}  // namespace RuZiv
