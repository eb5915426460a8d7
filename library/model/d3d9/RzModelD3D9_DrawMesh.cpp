// One mesh drawn list by list in the main pass, then, for toon materials,
// in the outline pass. A list is drawn from its chunk with the built-in
// shaders when it has a complete chunk and the back end has its variant;
// every other list goes through the fixed-function path.
#include <algorithm>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelCopyBlocks.h"
#include "library/model/RzModelOutlineWidth.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"
#include "library/model/d3d9/RzModelD3D9_Material.h"
#include "library/model/d3d9/RzModelD3D9_Matrices.h"

namespace RuZiv {

namespace {

// The draw state the material and stage routines fill; fields a blend
// mode leaves alone keep what the previous mesh put there.
D3D9DrawStateRecord g_ModelD3D9DrawState{};

struct MeshPass {
  ModelMesh* mesh;
  ModelD3D9ShaderIndices indices;
  int specular;
  bool outline;
  float outlineWidth;
  ModelD3D9StageMarker marker;
};

bool IsToon(const ModelMaterial* material) { return material->base->type == 1 || material->base->type == 2; }

// Skinned lists and the rigid lists of a copy-draw base read bones.
bool ReadsBones(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  return list.vertexType == 1 || list.vertexType == 2 || (list.vertexType == 0 && base->copyDrawMode != 0);
}

void DrawIndexed(int baseVertex, int vertexCount, int startIndex, int primitives) {
  GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitive(d3d9::D3DPT_TRIANGLELIST, baseVertex, 0,
                                                    static_cast<win32::UINT>(vertexCount),
                                                    static_cast<win32::UINT>(startIndex),
                                                    static_cast<win32::UINT>(primitives));
  ++g_GraphicsState.frameDrawCalls;
}

// The device path for list l; false when the list must go through the
// fixed-function path.
bool DrawFromChunk(MeshPass& pass, int l) {
  ModelMesh* mesh = pass.mesh;
  const ModelFrame* frame = mesh->frame;
  const ModelHandleData* model = frame->model;
  const ModelBaseHandleData* base = model->base;
  const int index = mesh->base->firstTriangleList + l;
  const ModelBaseTriangleList& list = base->triangleLists[index];
  if (list.vertexType == 3 || !ModelD3D9_HasCompleteChunk(list)) return false;
  ModelD3D9ShaderIndices v = pass.indices;
  if (ReadsBones(base, list)) {
    const bool eight = list.vertexType == 2;
    v.vertex += eight ? 640 : 320;
    v.perPixelVertex += eight ? 16 : 8;
  }
  if (Graphics_D3D9_Model_SetupShader(v.vertex, v.perPixelVertex, v.pixel, v.perPixelPixel) == 0) return false;

  const ModelD3D9BufferChunk& chunk = *list.d3d9Chunk;
  // The declaration describes the chunk's vertices: a normal-mapped
  // list's carry a tangent frame before the normal even where the shader
  // (the outline's) has no tangent digit, and reading them without it
  // would take the tangent for the normal.
  Graphics_D3D9_StateCache_SetVertexDeclarationByType(ModelD3D9_TangentFrame(base, list), (v.vertex / 320) % 3,
                                                      pass.outline ? 1 : 2);
  auto* own = static_cast<d3d9::IDirect3DVertexBuffer9*>(model->triangleLists[index].deviceBuffer);
  Graphics_D3D9_StateCache_SetVertexBuffer(own != nullptr ? own : chunk.objects->vertexBuffer, chunk.vertexStride);
  if (pass.marker != kModelD3D9StagesShaderPath) {
    if (pass.outline) {
      MDL_D3D9_SetupPlainTextureStages(mesh, &g_ModelD3D9DrawState, 1);
    } else {
      MDL_D3D9_SetupTextureStages(pass.specular, &g_ModelD3D9DrawState, mesh, 1);
    }
    pass.marker = kModelD3D9StagesShaderPath;
  }
  Graphics_D3D9_StateCache_SetIndexBuffer(chunk.objects->indexBuffer);

  const int baseVertex = own != nullptr ? 0 : list.d3d9FirstVertex;
  const int startIndex = pass.outline ? list.d3d9FirstOutlineIndex : list.d3d9FirstIndex;
  const int primitives = (pass.outline ? list.outlineIndices.count : list.mainIndices.count) / 3;
  if (base->copyDrawMode == 0) {
    ModelD3D9_LoadListMatrices(frame, list);
    DrawIndexed(baseVertex, list.vertexCount, startIndex, primitives);
    return true;
  }
  // Copy-draw mode: as many copies a call as the list repeats and the
  // matrix registers hold.
  for (int done = 0; done < model->copyCount;) {
    const int n = Model_CopiesPerBatch(list, model->copyCount - done);
    if (n <= 0) break;
    ModelD3D9_LoadCopyMatrices(frame, list, done, n);
    DrawIndexed(baseVertex, n * list.vertexCount, startIndex, n * primitives);
    done += n;
  }
  return true;
}

void DrawList(MeshPass& pass, int l) {
  if (DrawFromChunk(pass, l)) return;
  if (pass.outline) {
    MDL_D3D9_DrawFixedOutline(pass.mesh, l, &g_ModelD3D9DrawState, pass.outlineWidth, &pass.marker);
  } else {
    MDL_D3D9_DrawFixedList(pass.mesh, l, &g_ModelD3D9DrawState, pass.specular, &pass.marker);
  }
}

// Every selected list of the pass (those with outline indices in the
// outline pass).
void DrawLists(MeshPass& pass, int selected) {
  const ModelBaseMesh& mesh = *pass.mesh->base;
  const ModelBaseTriangleList* lists = pass.mesh->frame->model->base->triangleLists + mesh.firstTriangleList;
  for (int l = 0; l < mesh.triangleListCount; ++l) {
    if (selected >= 0 && l != selected) continue;
    if (pass.outline && lists[l].outlineIndices.count == 0) continue;
    DrawList(pass, l);
  }
}

// Device lighting as the front end has it switched.
void RestoreFrontEndLighting() { Graphics_D3D9_SetLighting(g_GraphicsState.lightingOff != 0 ? 0 : 1); }

void DrawOutline(MeshPass& pass, int selected) {
  const ModelMaterial* material = pass.mesh->material;
  if (material->outlineWidths[0] > 1e-6f || material->outlineWidths[1] > 1e-6f) {
    pass.outline = true;
    pass.outlineWidth = Model_OutlineWidth(pass.mesh->frame, material);
    const int fog = g_D3D9StateCache.fogEnable != 0 ? g_D3D9StateCache.fogKind : 0;
    pass.indices = {(192 + fog) * 40, 0, 0, 0};
    // The outline's stages are its own.
    pass.marker = kModelD3D9StagesNotSet;
    MDL_D3D9_SetupOutlineMaterial(&g_ModelD3D9DrawState, pass.mesh, pass.outlineWidth);
    DrawLists(pass, selected);
  }
  RestoreFrontEndLighting();
}

}  // namespace

void MDL_D3D9_DrawMesh(ModelMesh* mesh, int selected) {
  if (g_D3D9Device == nullptr) return;
  // A mesh before this one may have switched device lighting off (the
  // special and toon types do, and only a toon mesh's outline pass switches
  // it back): the light combination this mesh's shaders are chosen by is
  // the one the front end's switch gives.
  RestoreFrontEndLighting();
  Graphics_D3D9_RefreshShaderVariantIndex();
  const D3D9ShaderVariantSelection& variant = g_D3D9ShaderVariant;
  MeshPass pass{mesh, {variant.vertexVariant, variant.pixelVariant, variant.fogShadow, variant.sixLight}, 0, false,
                0.0f, kModelD3D9StagesNotSet};
  if (!MDL_D3D9_SetupMaterial(&pass.indices.vertex, &pass.indices.pixel, &pass.indices.perPixelVertex,
                              &pass.indices.perPixelPixel, &g_ModelD3D9DrawState, mesh, &pass.specular))
    return;
  const ModelHandleData* model = mesh->frame->model;
  if (model->skipMainPass == 0) DrawLists(pass, selected);
  if (model->outlineOff != 0 || !IsToon(mesh->material) || g_GraphicsState.shadowMapDrawing != 0) return;
  DrawOutline(pass, selected);
}

}  // namespace RuZiv
