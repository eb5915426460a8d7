// Drawing a triangle list through the fixed-function pipeline from its
// vertex images in system memory, main pass and outline.
#include <cstring>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelMath3x4.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "library/model/d3d9/RzModelD3D9_FixedParts.h"
#include "library/model/d3d9/RzModelD3D9_FixedSkinning.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"

namespace RuZiv {

namespace {

// Toon types are the ones whose vertices get an extra lighting step in the main pass.
bool IsToon(const ModelMesh* mesh) {
  const int type = mesh->material->base->type;
  return type == 1 || type == 2;
}

// Turns a number within the mesh into one within the base: with a first list of 12, l = 2 is list
// 14. The range of l is not checked.
ModelBaseTriangleList* ListOf(const ModelMesh* mesh, int l) {
  return &mesh->frame->model->base->triangleLists[mesh->base->firstTriangleList + l];
}

// The model's position copy of the list, holding the shape-applied
// positions, or null.
const void* PositionCopy(const ModelMesh* mesh, int l) {
  // Both tests are needed: the base mesh may have no shapes, or this model's mesh may have no
  // lists of its own. The copy returned below can itself be null.
  if (mesh->base->hasShapes == 0 || mesh->firstTriangleList == nullptr) return nullptr;
  return mesh->firstTriangleList[l].systemCopy;
}

Matrix4 FrameMatrix(const ModelFrame* frame) {
  Matrix4 m;
  ModelMath_FrameMatrixToMat4(&m, frame);
  return m;
}

void SendFrameMatrix(const Matrix4& m) {
  Graphics_Transform_SendWorldMatrix(&m);
  // The device now holds a frame matrix, so the next SendIdentityOnce has to send again.
  g_ModelSystem.worldIsIdentity = 0;
}

// The skinned image is in world space.
void SendIdentityOnce() {
  // The flag spares the transform when several world-space lists follow each other. Code that
  // sends another world matrix must clear it, or such a list would be drawn with that matrix.
  if (g_ModelSystem.worldIsIdentity != 0) return;
  g_ModelSystem.worldIsIdentity = 1;
  Matrix4 identity;
  ModelMath_Mat4Identity(&identity);
  Graphics_Transform_SendWorldMatrix(&identity);
}

void ResetShaders() {
  Graphics_D3D9_StateCache_ResetVertexShader(0);
  Graphics_D3D9_StateCache_ResetPixelShader(0);
}

// Draws straight from system memory. The stride and the vertex format must both describe the
// image, since Direct3D takes them on trust.
void Draw(const ModelIndexGroup& indices, int vertexCount, const void* image, int stride, std::uint32_t fvf) {
  // Less than one triangle is left out. Further down the division drops a remainder: 8 indices
  // give 2 triangles.
  if (indices.indices == nullptr || indices.count < 3) return;
  Graphics_D3D9_StateCache_SetVertexShader(nullptr, 0);
  Graphics_D3D9_StateCache_SetPixelShader(nullptr, 0);
  // DrawIndexedPrimitiveUP leaves the device with no index buffer and no stream 0. Setting both to
  // null through the cache first keeps the cached state equal to the device's.
  Graphics_D3D9_StateCache_SetIndexBuffer(nullptr);
  Graphics_D3D9_StateCache_SetVertexBuffer(nullptr, 0);
  Graphics_D3D9_StateCache_SetFVF(fvf);
  GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(d3d9::D3DPT_TRIANGLELIST, 0,
                                                      static_cast<win32::UINT>(vertexCount),
                                                      static_cast<win32::UINT>(indices.count / 3), indices.indices,
                                                      d3d9::D3DFMT_INDEX16, image, static_cast<win32::UINT>(stride));
  ++g_GraphicsState.frameDrawCalls;
}

// Overwrites just the three position floats of each vertex and leaves the rest of the record
// alone. With a null copy the image keeps the positions it has.
void CopyShapedPositions(ModelBaseTriangleList* list, const void* copy) {
  if (copy == nullptr) return;
  for (int i = 0; i < list->vertexCount; ++i)
    std::memcpy(ModelD3D9_FixedVertex(list, i) + kModelD3D9FixedPositionOffset, ModelD3D9_PositionIn(*list, copy, i),
                12);
}

}  // namespace

// Sets the world matrix and stages, makes sure the vertex image exists, brings its positions up to
// date, lights it for toon materials and draws it. A rigid list stays in model space and is moved
// by the frame matrix; a skinned one is written in world space and drawn with the identity.
// Returns false only when there is no image.
bool MDL_D3D9_DrawFixedList(ModelMesh* mesh, int l, D3D9DrawStateRecord* state, int specular,
                            ModelD3D9StageMarker* marker) {
  const ModelFrame* frame = mesh->frame;
  const ModelBaseHandleData* base = frame->model->base;
  ModelBaseTriangleList* list = ListOf(mesh, l);
  // Copy-draw mode has no fixed-function form: its rigid lists are drawn
  // once, unmoved, like a skinned list without skinning.
  const bool rigid = list->vertexType == 0 && base->copyDrawMode == 0;
  Matrix4 world;
  if (rigid) {
    world = FrameMatrix(frame);
    SendFrameMatrix(world);
  }
  // The marker carries over from list to list, so the stages are set again only when the previous
  // list used the shader path or none were set yet.
  if (*marker != kModelD3D9StagesFixedFunction) {
    MDL_D3D9_SetupTextureStages(specular, state, mesh, 0);
    *marker = kModelD3D9StagesFixedFunction;
  }
  ResetShaders();
  if (!rigid) SendIdentityOnce();
  // Without its image the list is skipped; the next draw tries again.
  if (!MDL_D3D9_CreateFixedVertexImage(base, list)) return false;
  const void* shaped = PositionCopy(mesh, l);
  if (rigid) {
    CopyShapedPositions(list, shaped);
    // The vertices are still in model space, so the lighting gets the frame matrix along with
    // them; the other branch passes null.
    if (IsToon(mesh)) MDL_D3D9_LightFixedVertices(mesh, list, ModelD3D9_FrameNeedsNormalising(world), &world);
  } else {
    if (list->vertexType != 0) {
      // Skinning takes the shaped positions as its source, so they are not copied into the image
      // first.
      ModelD3D9_SkinIntoImage(frame, base, list, shaped);
    } else {
      CopyShapedPositions(list, shaped);
    }
    if (IsToon(mesh)) MDL_D3D9_LightFixedVertices(mesh, list, ModelD3D9_BonesNeedNormalising(frame, list), nullptr);
  }
  Draw(list->mainIndices, list->vertexCount, list->d3d9SystemVertices, list->d3d9SystemVertexStride,
       ModelD3D9_FixedFvf(ModelD3D9_FixedImageSets(list)));
  return true;
}

// Draws a second, smaller image: each vertex pushed outward along its normal by width, in one flat
// colour. It uses the outline indices, so the main image is read here but not altered by the push.
bool MDL_D3D9_DrawFixedOutline(ModelMesh* mesh, int l, D3D9DrawStateRecord* state, float width,
                               ModelD3D9StageMarker* marker) {
  const ModelFrame* frame = mesh->frame;
  const ModelBaseHandleData* base = frame->model->base;
  ModelBaseTriangleList* list = ListOf(mesh, l);
  // The same choice of space as in the main pass, because the outline is derived from the same
  // image.
  if (list->vertexType == 0 && base->copyDrawMode == 0) {
    SendFrameMatrix(FrameMatrix(frame));
  } else {
    SendIdentityOnce();
  }
  if (*marker != kModelD3D9StagesFixedFunction) {
    MDL_D3D9_SetupPlainTextureStages(mesh, state, 0);
    *marker = kModelD3D9StagesFixedFunction;
  }
  ResetShaders();
  if (!MDL_D3D9_CreateFixedVertexImage(base, list)) return false;
  if (!MDL_D3D9_CreateOutlineVertexImage(base, list, mesh->material->outlineWidths[0])) return false;
  // Skinned again rather than taken from the main pass: an outline-only
  // model has no main pass to leave its skinned positions behind.
  if (list->vertexType != 0) ModelD3D9_SkinIntoImage(frame, base, list, PositionCopy(mesh, l));
  const float* c = mesh->material->outlineColour;
  // Clamps to 0..255 and cuts off the fraction: 0.5 gives 127.5 and so 127, and 1.2 gives 255.
  const auto byte = [](float v) {
    const float scaled = v * 255.0f;
    return static_cast<std::uint32_t>(scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : static_cast<int>(scaled));
  };
  // Direct3D 9 packs a vertex colour as alpha, red, green, blue from the top byte down. Alpha is
  // fixed at 255, so the colour 1, 0.5, 0 becomes 0xFFFF7F00.
  const std::uint32_t colour = 0xFF000000u | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
  std::uint8_t* image = ModelD3D9_OutlineImage(list);
  for (int i = 0; i < list->vertexCount; ++i) {
    const std::uint8_t* vertex = ModelD3D9_FixedVertex(list, i);
    float p[3], n[3];
    std::memcpy(p, vertex + kModelD3D9FixedPositionOffset, sizeof p);
    std::memcpy(n, vertex + kModelD3D9FixedNormalOffset, sizeof n);
    // With a position of 10, a normal of 1 and a width of 0.5 on one axis the result is 10.5. The
    // source stays untouched, so repeated draws do not add up.
    const float expanded[3] = {p[0] + n[0] * width, p[1] + n[1] * width, p[2] + n[2] * width};
    std::uint8_t* record = image + static_cast<std::size_t>(i) * kModelD3D9OutlineStride;
    std::memcpy(record, expanded, sizeof expanded);
    // The colour sits right behind the 12 position bytes, which is the layout that the outline
    // stride and format passed to Draw have to match.
    std::memcpy(record + 12, &colour, 4);
  }
  Draw(list->outlineIndices, list->vertexCount, image, kModelD3D9OutlineStride, kModelD3D9OutlineFvf);
  return true;
}

}  // namespace RuZiv
