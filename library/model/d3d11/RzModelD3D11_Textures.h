#pragma once
// A mesh's textures on Direct3D 11: the texture-coordinate transform and
// the eleven pixel-shader slots (diffuse, normal map, specular map, the
// toon ramps, sphere map, maximum-brightness volume, second diffuse and
// the three shadow maps), each with its addressing and filter.

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

inline constexpr int kModelTextureSlots = 11;

// The view of a graph's first texture, or null when the graph is gone.
d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetGraphTextureView(ObjectHandle graph);
// The user graph, else the own loaded graph, else the base texture's
// override graph, else its graph.
d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetModelTextureView(const ModelTexture* texture);
// The model layer's white texture, made first when missing.
d3d11::ID3D11ShaderResourceView* MDL_D3D11_GetWhiteTextureView();

// The eleven views (null for empty slots) and their samplers; the
// state cache's answer for the views.
int MDL_D3D11_SetupTextures(ModelMesh* mesh);
// Slot 0 the white texture.
void MDL_D3D11_SetupOutlineTextures();

}  // namespace RuZiv
