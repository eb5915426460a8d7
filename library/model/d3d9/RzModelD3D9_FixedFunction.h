#pragma once
// The Direct3D 9 model renderer's fixed-function path: a triangle list
// skinned on the CPU into a vertex image in system memory, lit in software
// for toon materials, and drawn with DrawIndexedPrimitiveUP; and the toon
// outline drawn from a second image of expanded positions. Lists without a
// complete buffer chunk, lists whose shader variant the device lacks, and
// every free-bone list come this way.

#include <cstdint>

#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelRecords.h"
#include "library/model/d3d9/RzModelD3D9_Material.h"

namespace RuZiv {

// The fixed vertex image: per list vertex position, normal, diffuse and
// specular ARGB, then the mesh's n coordinate sets (u, v, 1, 1) and two
// spare sets the toon lighting writes; stride (n + 4) x 16.
inline constexpr int kModelD3D9FixedPositionOffset = 0;
inline constexpr int kModelD3D9FixedNormalOffset = 12;
inline constexpr int kModelD3D9FixedDiffuseOffset = 24;
inline constexpr int kModelD3D9FixedSpecularOffset = 28;
inline constexpr int kModelD3D9FixedFirstSetOffset = 32;
// The outline image: position and ARGB colour, 16 bytes a vertex.
inline constexpr int kModelD3D9OutlineStride = 16;
inline constexpr std::uint32_t kModelD3D9OutlineFvf = 0x42;

// The fixed image's stride and vertex format code for a mesh with `sets`
// coordinate sets.
int ModelD3D9_FixedStride(int sets);
std::uint32_t ModelD3D9_FixedFvf(int sets);
// The coordinate sets the list's fixed image is made for: the mesh's, at
// least one.
int ModelD3D9_FixedImageSets(const ModelBaseTriangleList* list);

// True when the list has the image or it was made; false when the
// allocation fails. The base is where the normals are (the frame's normal
// records); a rigid list's positions and normals are written once here.
bool MDL_D3D9_CreateFixedVertexImage(const ModelBaseHandleData* base, ModelBaseTriangleList* list);
// A rigid list's records start as position + normal x `width`.
bool MDL_D3D9_CreateOutlineVertexImage(const ModelBaseHandleData* base, ModelBaseTriangleList* list, float width);
// Software toon lighting of the fixed image's vertices: colours and the
// toon coordinate sets, from the back end's lights and material. `world`
// is the frame's matrix for rigid lists, null for skinned lists (their
// image is in world space). The mesh gives the shading type, the sphere
// map and the vertex-colour switches.
void MDL_D3D9_LightFixedVertices(const ModelMesh* mesh, ModelBaseTriangleList* list, int normalise,
                                 const Matrix4* world);
// Scales (r, g, b) so that its largest component becomes 1; (1, 1, 1) for
// black or grey.
void MDL_D3D9_ScaleToMaxBrightness(float r, float g, float b, float* outR, float* outG, float* outB);

// Draws list `list` of the mesh's base through the fixed-function path
// (main pass). `marker` is the mesh draw's stage-state marker; the stages
// are applied when it is not already fixed-function. False when the list
// could not be drawn (no vertex image): it is tried again at its next draw.
bool MDL_D3D9_DrawFixedList(ModelMesh* mesh, int list, D3D9DrawStateRecord* state, int specular,
                            ModelD3D9StageMarker* marker);
// The outline of list `list` through the fixed-function path, pushed out
// by `width` (already adjusted for the screen).
bool MDL_D3D9_DrawFixedOutline(ModelMesh* mesh, int list, D3D9DrawStateRecord* state, float width,
                               ModelD3D9StageMarker* marker);

}  // namespace RuZiv
