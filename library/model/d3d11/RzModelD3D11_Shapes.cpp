#include "library/model/d3d11/RzModelD3D11_Shapes.h"

#include <cstring>
#include <vector>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelRendererD3D11.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

namespace RuZiv {

namespace {

constexpr float kSmallestWeight = 1e-7f;

const ModelBaseVertexRecord& VertexRecord(const ModelBaseMesh& mesh, int v) {
  const auto* records = static_cast<const std::uint8_t*>(mesh.vertexRecords);
  return *reinterpret_cast<const ModelBaseVertexRecord*>(records + static_cast<std::size_t>(v) *
                                                                        static_cast<std::size_t>(mesh.vertexRecordSize));
}

// Step 2: the rest form of a shaped mesh whose frame changed.
void Reset(const ModelBaseHandleData* base, ModelMesh& mesh) {
  const ModelBaseMesh& baseMesh = *mesh.base;
  const ModelBaseFrame& frame = base->frames[baseMesh.frameIndex];
  const auto* positions = static_cast<const std::uint8_t*>(frame.positions);
  for (int v = 0; v < baseMesh.vertexRecordCount; ++v) {
    const ModelBaseVertexRecord& record = VertexRecord(baseMesh, v);
    float* working = mesh.workingVertices + 6 * v;
    std::memcpy(working,
                positions + static_cast<std::size_t>(record.positionIndex) * static_cast<std::size_t>(frame.positionRecordSize),
                3 * sizeof(float));
    std::memcpy(working + 3, frame.normals[record.normalIndex].normal, 3 * sizeof(float));
  }
}

void Apply(ModelHandleData* model, const ModelFrameShape& shape, float weight) {
  for (int e = 0; e < shape.meshEntryCount; ++e) {
    const ModelShapeMeshEntry& entry = shape.meshEntries[e];
    float* working = model->meshes[entry.mesh].workingVertices;
    for (int d = 0; d < entry.deltaCount; ++d) {
      const ModelShapeDelta& delta = entry.deltas[d];
      for (int a = 0; a < 3; ++a) {
        working[6 * delta.vertex + a] += delta.position[a] * weight;
        working[6 * delta.vertex + 3 + a] += delta.normal[a] * weight;
      }
    }
  }
}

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

float ModelD3D11_ShapeWeight(const ModelHandleData* model, int frameIndex, int s) {
  const ModelFrameShape& shape = model->base->frames[frameIndex].shapes[s];
  switch (shape.weightMode) {
    case 0: {
      float weight = shape.weight;
      for (int slot = 0; slot < model->animSlotCount; ++slot) {
        const ModelBlendRecord& blend = model->blendRecords[frameIndex * model->animSlotCount + slot];
        if (blend.inUse == 0 || model->animSlots[slot].shapesOff != 0 || blend.shapeWeights == nullptr) continue;
        weight += blend.shapeWeights[s] * blend.weight;
      }
      return weight;
    }
    case 1:
      return shape.weight;
    default:
      return 0.0f;
  }
}

int MDL_D3D11_UpdateShapes(ObjectHandle handle) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr) return -1;
  if (model->shapesDirty == 0) return 0;
  model->shapesDirty = 0;
  const ModelBaseHandleData* base = model->base;
  for (int m = 0; m < base->meshCount; ++m) {
    ModelMesh& mesh = model->meshes[m];
    if (base->meshes[m].hasShapes && mesh.frame->shapeDirty && mesh.workingVertices != nullptr) Reset(base, mesh);
  }
  std::vector<int> handled;
  for (int f = 0; f < base->frameCount; ++f) {
    ModelFrame& frame = model->frames[f];
    if (base->frames[f].shapeCount == 0 || frame.shapeDirty == 0) continue;
    frame.shapeDirty = 0;
    handled.push_back(f);
    if (model->shapesOff != 0 || base->frames[f].shapes == nullptr) continue;
    for (int s = 0; s < base->frames[f].shapeCount; ++s) {
      const float weight = ModelD3D11_ShapeWeight(model, f, s);
      if (weight >= kSmallestWeight) Apply(model, base->frames[f].shapes[s], weight);
    }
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
