/*
 * Turns a model's meshes into indexed draw calls, passing settings to the state cache and writing
 * matrices straight into constant buffer memory. MDL_D3D11_DrawBegin runs before the meshes and
 * MDL_D3D11_DrawEnd after them, since the meshes overwrite the front end's world matrix. In
 * between, MDL_D3D11_DrawMesh sets up the material and runs DrawPass for the main pass and, where
 * wanted, again for the outline. DrawList then picks by vertex type how a list is moved: by a
 * world matrix, by bone matrices or by skinning on the CPU.
 */
#include "library/model/d3d11/RzModelD3D11_Draw.h"

#include <algorithm>
#include <cstring>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelCopyBlocks.h"
#include "library/core/numeric/RzModelMath.h"
#include "library/model/RzModelOutlineWidth.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Material.h"
#include "library/model/d3d11/RzModelD3D11_ShaderSetup.h"
#include "library/model/d3d11/RzModelD3D11_Skinning.h"
#include "library/model/d3d11/RzModelD3D11_Textures.h"

namespace RuZiv {

namespace {

constexpr int kMatrixBytes = 12 * sizeof(float);

// Leaves the buffer's dirty flag alone; whoever fills the slots sets it once afterwards, before
// drawing.
void WriteSkinningSlot(int slot, const Matrix3x4& matrix) {
  std::memcpy(g_D3D11CBModel->memory + slot * kMatrixBytes, matrix.m, kMatrixBytes);
}

// Copy-draw mode: the matrices of copies [first, first + batch) into the
// skinning buffer. A batch is cut to what its 54 matrices hold; whatever
// a caller asks, no matrix is written past them.
void WriteCopyMatrices(const ModelFrame* frame, const ModelBaseTriangleList& list, int first, int batch) {
  const ModelHandleData* model = frame->model;
  const int perCopy = Model_MatricesPerCopy(list);
  for (int c = 0; c < batch; ++c) {
    const Matrix3x4* block =
        model->copyMatrices + static_cast<std::ptrdiff_t>(first + c) * model->base->matricesPerCopy;
    // Copy c takes the slots from c * perCopy on: with 4 matrices per copy, copy 2 fills slots 8
    // to 11. The vertices written for copy-draw mode carry bone numbers shifted per copy as well,
    // so both sides have to stay in step.
    for (int j = 0; j < perCopy && c * perCopy + j < kModelSkinningMatrices; ++j)
      WriteSkinningSlot(c * perCopy + j, block[Model_CopyBlockEntry(frame, list, j)]);
  }
}

void Draw(int indexCount, int startIndex, int baseVertex) {
  Graphics_D3D11_StateCache_Flush();
  GraphicsApi_ID3D11DeviceContext_DrawIndexed(static_cast<unsigned>(indexCount), static_cast<unsigned>(startIndex),
                                               baseVertex);
  ++g_GraphicsState.frameDrawCalls;
}

// One triangle list in one pass: shaders, buffers, matrices, draw calls.
void DrawList(ModelMesh* mesh, int l, bool outline) {
  const ModelFrame* frame = mesh->frame;
  const ModelHandleData* model = frame->model;
  const ModelBaseHandleData* base = model->base;
  ModelBaseTriangleList& list = base->triangleLists[mesh->base->firstTriangleList + l];
  ModelTriangleList& own = mesh->firstTriangleList[l];
  const ModelIndexGroup& group = outline ? list.outlineIndices : list.mainIndices;
  const int start = outline ? list.outlineStartIndex : list.startIndex;
  if (outline && group.count == 0) return;
  // A list without a buffer chunk has nothing on the device to draw.
  if (list.chunk == nullptr) return;
  const bool copyDraw = base->copyDrawMode != 0 && list.vertexType <= 2;
  // Rigid vertices are stored with a bone number and a weight in copy-draw mode, so they take the
  // shaders of type 1. Type 3 lists are not drawn in copies and go on to the switch below.
  const int shaderType = base->copyDrawMode != 0 && list.vertexType == 0 ? 1 : list.vertexType;
  if (MDL_D3D11_ShaderSetup(mesh, shaderType, outline ? 1 : 0) == 0) return;

  Graphics_D3D11_StateCache_SetIndexBuffer(list.chunk->indexBuffer, dxgi::DXGI_FORMAT_R16_UINT);
  const bool shaped = own.deviceBuffer != nullptr;
  Graphics_D3D11_StateCache_SetVertexBuffer(
      shaped ? static_cast<d3d11::ID3D11Buffer*>(own.deviceBuffer) : list.chunk->vertexBuffer,
      static_cast<unsigned>(list.chunk->vertexStride));
  // The list's own buffer is addressed from its first vertex, while a chunk is shared by several
  // lists. The indices come from the chunk either way, so start holds for both.
  const int baseVertex = shaped ? 0 : list.baseVertex;

  if (copyDraw) {
    // Each batch refills the matrices from slot 0 and draws the same leading copies again: at 13
    // copies a batch, 30 copies go out as 13, 13 and 4. Without the break, a batch of 0 would loop
    // forever.
    for (int done = 0; done < model->copyCount;) {
      const int batch = Model_CopiesPerBatch(list, model->copyCount - done);
      if (batch <= 0) break;
      WriteCopyMatrices(frame, list, done, batch);
      g_D3D11CBModel->dirty = 1;
      Draw(group.count * batch, start, baseVertex);
      done += batch;
    }
    return;
  }
  switch (list.vertexType) {
    case 0:
      MDL_D3D11_SetRigidWorldMatrix(&frame->world);
      break;
    case 1:
    case 2:
      MDL_D3D11_SetSkinningMatrices(frame, &list);
      break;
    default: {
      // The CPU moves these vertices, so the world matrix must not move them again.
      Matrix4 identity;
      ModelMath_Mat4Identity(&identity);
      Graphics_D3D11_SetWorldMatrix(&identity);
      MDL_D3D11_SkinVerticesOnCpu(frame->base, &list, frame, &own);
      break;
    }
  }
  Draw(group.count, start, baseVertex);
}

void DrawPass(ModelMesh* mesh, int k, bool outline) {
  for (int l = 0; l < mesh->base->triangleListCount; ++l) {
    if (k < 0 || l == k) DrawList(mesh, l, outline);
  }
}

}  // namespace

void MDL_D3D11_SetRigidWorldMatrix(const Matrix3x4* world) {
  std::memcpy(g_D3D11CBBase->memory + d3d11_cb::kWorldMatrix, world->m, kMatrixBytes);
  g_D3D11CBBase->dirty = 1;
}

void MDL_D3D11_SetSkinningMatrices(const ModelFrame* frame, const ModelBaseTriangleList* list) {
  const int count = std::min(list->boneCount, kModelSkinningMatrices);
  // Slot j belongs to the list's bone j, which boneTable turns into the model's bone: with a table
  // of 7, 2 the matrix of bone 7 lands in slot 0.
  for (int j = 0; j < count; ++j) WriteSkinningSlot(j, *frame->boneMatrices[list->boneTable[j]]);
  g_D3D11CBModel->dirty = 1;
}

int MDL_D3D11_DrawBegin(ModelHandleData* model) {
  Graphics_Hardware_FlushAll();
  // The front end's lights in the device's slots: the lit shader variants
  // are chosen from them and read them.
  Graphics_Light_ApplyAll();
  g_ModelSystem.worldIsIdentity = 0;
  Graphics_D3D11_StateCache_SetDepthEnable(model->depthEnable);
  Graphics_D3D11_StateCache_SetDepthWriteEnable(model->depthWrite);
  Graphics_D3D11_StateCache_SetDepthFunc(model->depthFunction);
  Graphics_D3D11_StateCache_SetDepthBias(model->depthBias);
  Graphics_Hardware_ReapplyFogSwitch();
  for (int slot = 0; slot < 3; ++slot) Graphics_D3D11_StateCache_SetMaxAnisotropy(model->maxAnisotropy, slot);
  Graphics_D3D11_StateCache_SetFillMode(model->wireframe != 0 ? 2 : 3);
  // The view and projection the meshes are drawn with are the front
  // end's; the front end's next 3D draw sends its transforms again (the
  // meshes put their own world matrices in), and the next 2D draw
  // everything it remembers.
  GraphicsState& g = g_GraphicsState;
  // Has to test the flag before it is cleared two lines down; the other way round, Begin3D would
  // run for every model.
  if (g.transforms3DSent == 0) Graphics_Hardware_Begin3D(0);
  g.worldSent = 0;
  g.transforms3DSent = 0;
  g.stateChanged = 1;
  g_D3D11Draw2DSettings.shaderChoiceDirty = 1;
  g_D3D11Draw2DSettings.textureChanged = 1;
  g_D3D11DrawSettingChanged = 1;
  Graphics_D3D11_StateCache_SetModelPixelFlag(model->premultipliedAlpha);
  return 0;
}

int MDL_D3D11_DrawEnd() {
  Graphics_D3D11_SetWorldMatrix(&g_GraphicsState.worldF);
  return 0;
}

void MDL_D3D11_DrawMesh(ModelMesh* mesh, int k) {
  if (Graphics_Hardware_DeviceExists() == 0) return;
  Graphics_D3D11_StateCache_SetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (!MDL_D3D11_SetupMaterial(mesh)) return;
  MDL_D3D11_SetupTextures(mesh);
  const ModelHandleData* model = mesh->frame->model;
  const ModelBaseHandleData* base = model->base;
  // Cleared once per mesh draw and not between the passes, so a mark set in the main pass still
  // stands in the outline pass.
  for (int l = 0; l < mesh->base->triangleListCount; ++l)
    base->triangleLists[mesh->base->firstTriangleList + l].skinnedThisDraw = 0;
  if (model->skipMainPass == 0) DrawPass(mesh, k, false);

  const ModelMaterial* material = mesh->material;
  const int type = material->base->type;
  if (model->outlineOff != 0 || (type != 1 && type != 2) || g_GraphicsState.shadowMapDrawing != 0) return;
  // One width above the threshold is enough: 0 and 0.5 still give an outline.
  if (material->outlineWidths[0] <= 1e-6f && material->outlineWidths[1] <= 1e-6f) return;
  // Replaces the material, cull mode and textures of the main pass, so it can only come after that
  // pass is drawn.
  MDL_D3D11_SetupOutlineMaterial(mesh, Model_OutlineWidth(mesh->frame, material));
  MDL_D3D11_SetupOutlineTextures();
  DrawPass(mesh, k, true);
}

}  // namespace RuZiv
