/*
 * Blends shapes into vertices on the CPU and leaves the final write to a callback. An update runs
 * in three passes: working vertices of changed frames go back to rest, weighted deltas are added
 * on top, and the writer then receives the finished lists. The passes are steered by a dirty flag
 * on the model and one on each frame, and the order matters because deltas accumulate on whatever
 * the working vertices hold.
 */
#include "library/model/RzModelShapeWork.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "library/model/RzModelSystem.h"

namespace RuZiv {

namespace {

// Rates below this are skipped, which also drops zero and negative ones.
constexpr float kSmallestRate = 1e-7f;

// A working vertex is six floats, position then normal: vertex 2 has its position at 12 to 14 and
// its normal at 15 to 17. Normals are summed without being brought back to unit length.
void AddShape(ModelHandleData* model, const ModelFrameShape& shape, float rate) {
  for (int e = 0; e < shape.meshEntryCount; ++e) {
    const ModelShapeMeshEntry& entry = shape.meshEntries[e];
    float* working = model->meshes[entry.mesh].workingVertices;
    if (working == nullptr) continue;
    for (int d = 0; d < entry.deltaCount; ++d) {
      const ModelShapeDelta& delta = entry.deltas[d];
      for (int a = 0; a < 3; ++a) {
        working[6 * delta.vertex + a] += delta.position[a] * rate;
        working[6 * delta.vertex + 3 + a] += delta.normal[a] * rate;
      }
    }
  }
}

}  // namespace

float Model_ShapeRate(const ModelHandleData* model, int frameIndex, int s) {
  const ModelFrameShape& shape = model->base->frames[frameIndex].shapes[s];
  switch (shape.weightMode) {
    case 0: {
      float rate = shape.weight;
      for (int slot = 0; slot < model->animSlotCount; ++slot) {
        // Records lie frame by frame, one per slot: with 3 slots, frame 2 and slot 1 give record
        // 7.
        const ModelBlendRecord& blend = model->blendRecords[frameIndex * model->animSlotCount + slot];
        if (blend.inUse == 0 || model->animSlots[slot].shapesOff != 0 || blend.shapeWeights == nullptr) continue;
        // A shape weight of 0.2 plus an animation's 0.5 at blend weight 0.4 gives 0.4. The sum is
        // not clamped.
        rate += blend.shapeWeights[s] * blend.weight;
      }
      return rate;
    }
    case 1:
      return shape.weight;
    default:
      return 0.0f;
  }
}

void Model_ResetShapeVertices(const ModelBaseHandleData* base, ModelMesh& mesh) {
  if (mesh.workingVertices == nullptr) return;
  const ModelBaseMesh& baseMesh = *mesh.base;
  const ModelBaseFrame& frame = base->frames[baseMesh.frameIndex];
  const auto* positions = static_cast<const std::uint8_t*>(frame.positions);
  const auto* records = static_cast<const std::uint8_t*>(baseMesh.vertexRecords);
  // Record and position sizes come from the data, so both are stepped in bytes. The working array
  // must hold six floats for each vertex record.
  for (int v = 0; v < baseMesh.vertexRecordCount; ++v) {
    const auto& record = *reinterpret_cast<const ModelBaseVertexRecord*>(
        records + static_cast<std::size_t>(v) * static_cast<std::size_t>(baseMesh.vertexRecordSize));
    float* working = mesh.workingVertices + 6 * v;
    std::memcpy(working,
                positions + static_cast<std::size_t>(record.positionIndex) *
                                static_cast<std::size_t>(frame.positionRecordSize),
                3 * sizeof(float));
    std::memcpy(working + 3, frame.normals[record.normalIndex].normal, 3 * sizeof(float));
  }
}

void Model_AccumulateShapes(ModelHandleData* model, int frameIndex) {
  const ModelBaseFrame& frame = model->base->frames[frameIndex];
  if (frame.shapes == nullptr) return;
  for (int s = 0; s < frame.shapeCount; ++s) {
    const float rate = Model_ShapeRate(model, frameIndex, s);
    if (rate >= kSmallestRate) AddShape(model, frame.shapes[s], rate);
  }
}

int Model_UpdateShapes(ObjectHandle handle, ModelShapeListWriter writeList) {
  if (!g_ModelSystem.initialised) return -1;
  ModelHandleData* model = Model_LookupModel(handle);
  if (model == nullptr) return -1;
  if (model->shapesDirty == 0) return 0;
  model->shapesDirty = 0;
  const ModelBaseHandleData* base = model->base;
  // This pass reads the frame flags that the next one clears, so the two cannot be swapped or
  // merged.
  for (int m = 0; m < base->meshCount; ++m) {
    ModelMesh& mesh = model->meshes[m];
    if (base->meshes[m].hasShapes && mesh.frame->shapeDirty) Model_ResetShapeVertices(base, mesh);
  }
  std::vector<int> changed;
  for (int f = 0; f < base->frameCount; ++f) {
    ModelFrame& frame = model->frames[f];
    if (base->frames[f].shapeCount == 0 || frame.shapeDirty == 0) continue;
    frame.shapeDirty = 0;
    changed.push_back(f);
    // With shapes off the frame still counts as changed, so its lists are written in their rest
    // form.
    if (model->shapesOff == 0) Model_AccumulateShapes(model, f);
  }
  // Writing waits until all changed frames have been added, since a shape names its target meshes
  // by model-wide index.
  for (const int f : changed) {
    const ModelBaseFrame& frame = base->frames[f];
    for (int m = frame.firstMesh; m < frame.firstMesh + frame.meshCount; ++m) {
      const ModelBaseMesh& baseMesh = base->meshes[m];
      if (!baseMesh.hasShapes || model->meshes[m].workingVertices == nullptr) continue;
      for (int l = baseMesh.firstTriangleList; l < baseMesh.firstTriangleList + baseMesh.triangleListCount; ++l)
        writeList(base, model->meshes[m], base->triangleLists[l], model->triangleLists[l]);
    }
  }
  return 0;
}

}  // namespace RuZiv
