#pragma once
// What the material set-up, the texture stages and the fixed-function path
// of the Direct3D 9 model renderer share: the texture factor carrying
// opacity, the blend rows, and the graphs and sampling of a mesh's
// texture entries.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// Vertex shader registers the model shaders read (area 2).
inline constexpr int kModelD3D9OutlineWidthRegister = 42;
inline constexpr int kModelD3D9TexCoordRegister = 88;
// Pixel shader registers of toon materials (area 2): outline colour and
// 1 / outline width.
inline constexpr int kModelD3D9ToonRegister = 6;

// Opacity x the blend parameter in the top byte, white below.
std::uint32_t ModelD3D9_TextureFactorOf(const ModelMesh* mesh);
// The mesh's override when not -1, else the material's.
int ModelD3D9_BlendModeOf(const ModelMesh* mesh);
// Blend enable, factors and operation of a model blend mode; modes
// without a row leave the fields as they are. The outline pass has no
// premultiplied form and no rows for modes 3 and 14.
void ModelD3D9_SetBlend(D3D9DrawStateRecord* state, int mode, bool premultiplied, bool outline);

// The model's texture entry `index`, or null when out of range.
const ModelTexture* ModelD3D9_TextureAt(const ModelMesh* mesh, int index);
// The entry's user graph, else its own loaded graph, else the base
// texture's alternative graph, else the base texture's graph.
ObjectHandle ModelD3D9_GraphOf(const ModelTexture* texture);
// The sphere map's graph: an own graph that is not there is skipped, and
// a base graph that is not there becomes white (mode 2) or black.
ObjectHandle ModelD3D9_SphereGraphOf(const ModelTexture* texture, int sphereMode);
// The model layer's white and black textures, made first when missing.
ObjectHandle ModelD3D9_WhiteTexture();
ObjectHandle ModelD3D9_BlackTexture();
// Address U and V from the entry, W clamp, and the entry's filter.
void ModelD3D9_SetSampling(int sampler, const ModelTexture* texture);
// Clamp on all three axes with the entry's filter (linear without one).
void ModelD3D9_SetClampedSampling(int sampler, const ModelTexture* texture);
// Whether the diffuse layer-0 texture is scaled (either scale more than
// 0.0001 away from 1).
bool ModelD3D9_DiffuseScaled(const ModelMesh* mesh, float* scaleU, float* scaleV);

}  // namespace RuZiv
