#include "library/model/d3d11/RzModelD3D11_Shapes.h"

#include <cstring>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelRendererD3D11.h"
#include "library/model/RzModelShapeWork.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

namespace RuZiv {

namespace {

// Step 4 for one triangle list of a shaped mesh.
void Rewrite(const ModelBaseHandleData* base, const ModelMesh& mesh, const ModelBaseTriangleList& list,
             ModelTriangleList& own) {
  if (list.vertexType == 3) {
    auto* positions = static_cast<float*>(own.systemCopy);
    if (positions == nullptr) return;
    for (int i = 0; i < list.vertexCount; ++i)
      std::memcpy(positions + 3 * i, mesh.workingVertices + 6 * list.vertexIndices[i], 3 * sizeof(float));
    return;
  }
  if (own.deviceBuffer == nullptr || list.chunk == nullptr) return;
  const int bytes = list.chunk->vertexStride * list.vertexCount;
  if (MDL_D3D11_SetupGenericBuffer(bytes) != 0) return;
  auto* cursor = static_cast<std::uint8_t*>(g_ModelD3D11WorkBuffer.data);
  for (int i = 0; i < list.vertexCount; ++i)
    ModelD3D11_WriteListVertex(base, list, i, mesh.workingVertices + 6 * list.vertexIndices[i], true, &cursor);
  const d3d11::D3D11_BOX box{0, 0, 0, static_cast<unsigned>(bytes), 1, 1};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(static_cast<d3d11::ID3D11Buffer*>(own.deviceBuffer), 0,
                                                          &box, g_ModelD3D11WorkBuffer.data, 0, 0, 0);
}

}  // namespace

int MDL_D3D11_UpdateShapes(ObjectHandle handle) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr) return -1;
  if (model->shapesDirty == 0) return 0;
  model->shapesDirty = 0;
  const ModelBaseHandleData* base = model->base;
  for (int m = 0; m < base->meshCount; ++m) {
    ModelMesh& mesh = model->meshes[m];
    if (base->meshes[m].hasShapes && mesh.frame->shapeDirty) Model_ResetShapeVertices(base, mesh);
  }
  std::vector<int> handled;
  for (int f = 0; f < base->frameCount; ++f) {
    ModelFrame& frame = model->frames[f];
    if (base->frames[f].shapeCount == 0 || frame.shapeDirty == 0) continue;
    frame.shapeDirty = 0;
    handled.push_back(f);
    if (model->shapesOff == 0) Model_AccumulateShapes(model, f);
  }
  for (const int f : handled) {
    const ModelBaseFrame& frame = base->frames[f];
    for (int m = frame.firstMesh; m < frame.firstMesh + frame.meshCount; ++m) {
      const ModelBaseMesh& baseMesh = base->meshes[m];
      if (!baseMesh.hasShapes || model->meshes[m].workingVertices == nullptr) continue;
      for (int l = 0; l < baseMesh.triangleListCount; ++l)
        Rewrite(base, model->meshes[m], base->triangleLists[baseMesh.firstTriangleList + l],
                model->triangleLists[baseMesh.firstTriangleList + l]);
    }
  }
  return 0;
}

}  // namespace RuZiv
