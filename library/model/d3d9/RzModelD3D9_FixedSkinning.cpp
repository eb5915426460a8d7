// Skinning on the CPU into the fixed vertex image: four- and eight-bone
// lists through the list's bone entries, free-bone lists through the
// frame's bone table.
#include <cstring>

#include "library/model/RzModelMath3x4.h"
#include "library/model/d3d9/RzModelD3D9_FixedParts.h"
#include "library/model/d3d9/RzModelD3D9_FixedSkinning.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"

namespace RuZiv {

namespace {

// Up to eight (matrix, weight) pairs of one vertex.
struct Influences {
  const Matrix3x4* matrices[8];
  float weights[8];
  int count = 0;
  // Skipping a null keeps the pairs packed from index 0. There is no bounds check: callers must
  // offer eight at most, as InfluencesOf does.
  void Add(const Matrix3x4* m, float w) {
    if (m == nullptr) return;
    matrices[count] = m;
    weights[count] = w;
    ++count;
  }
};

// A bone entry outside the list's bone list, or a frame bone outside the
// frame's table, names no matrix: its weight is dropped.
const Matrix3x4* ListBone(const ModelFrame* frame, const ModelBaseTriangleList* list, int entry) {
  if (entry >= list->boneCount) return nullptr;
  // Two lookups: the record's entry picks a slot in the list's bone table, and that slot holds the
  // frame's bone index.
  const int bone = list->boneTable[entry];
  return bone >= 0 && bone < frame->base->boneCount ? frame->boneMatrices[bone] : nullptr;
}

// Weights left after a dropped bone are not rescaled to sum to 1.
Influences InfluencesOf(const ModelFrame* frame, const ModelBaseTriangleList* list, int i) {
  Influences in;
  const std::uint8_t* records = ModelD3D9_PositionRecords(list);
  if (list->vertexType == 1) {
    const auto& r = reinterpret_cast<const ModelPositionSkin4*>(records)[i];
    for (int b = 0; b < 4; ++b) in.Add(ListBone(frame, list, r.bones[b]), r.weights[b]);
  } else if (list->vertexType == 2) {
    const auto& r = reinterpret_cast<const ModelPositionSkin8*>(records)[i];
    for (int b = 0; b < 4; ++b) in.Add(ListBone(frame, list, r.bones[b]), r.weights[b]);
    for (int b = 0; b < 4; ++b) in.Add(ListBone(frame, list, r.bones2[b]), r.weights[4 + b]);
  } else {
    const std::uint8_t* record = records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list->positionStride);
    for (int p = 0; p < list->maxBonesPerVertex && p < 8; ++p) {
      std::int32_t bone = 0;
      float weight = 0.0f;
      // Pairs of bone index and weight, 8 bytes each, follow the 12-byte position and normal: pair
      // 2 has its bone at byte 40 and its weight at 44.
      std::memcpy(&bone, record + 24 + 8 * p, 4);
      std::memcpy(&weight, record + 28 + 8 * p, 4);
      // Here an index out of range ends the vertex's list, so later pairs are ignored too, unlike
      // in the other types, where only that entry is dropped.
      if (bone < 0 || bone >= frame->base->boneCount) break;
      in.Add(frame->boneMatrices[bone], weight);
    }
  }
  return in;
}

// Compares squared column lengths with 1, which avoids a root; a scale of 1.01 gives 1.0201 and
// counts as scaled, while a pure rotation passes.
bool ColumnScaled(const Matrix3x4& m) {
  for (int c = 0; c < 3; ++c) {
    const float squared = m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c];
    if (squared < 0.999f || squared > 1.001f) return true;
  }
  return false;
}

}  // namespace

void ModelD3D9_SkinIntoImage(const ModelFrame* frame, const ModelBaseHandleData* base, ModelBaseTriangleList* list,
                             const void* positionCopy) {
  for (int i = 0; i < list->vertexCount; ++i) {
    Vector3 position = ModelD3D9_RestPosition(list, i);
    // The copy replaces the position only; normals, bones and weights still come from the list's
    // own records.
    if (positionCopy != nullptr) std::memcpy(&position, ModelD3D9_PositionIn(*list, positionCopy, i), sizeof position);
    const Vector3 normal = ModelD3D9_RestNormal(base, list, i);
    const Influences in = InfluencesOf(frame, list, i);
    // With no usable bone the vertex keeps what the image already holds.
    if (in.count == 0) continue;
    Matrix3x4 blended;
    const Matrix3x4* used = in.matrices[0];
    // One bone with the whole weight needs no blend.
    if (in.weights[0] != 1.0f) {
      // The scale fills the whole of blended, which starts uninitialised, so it must come before
      // the additions.
      ModelMath_Mat3x4Scale(&blended, in.matrices[0], in.weights[0]);
      for (int b = 1; b < in.count; ++b) {
        if (in.weights[b] != 0.0f) ModelMath_Mat3x4AddScaled(&blended, in.matrices[b], in.weights[b]);
      }
      used = &blended;
    }
    Vector3 p, n;
    ModelMath_Mat3x4TransformPoint(&p, &position, used);
    // The normal keeps whatever length the blend gives it; the toon lighting rescales it when
    // asked to normalise.
    ModelMath_Mat3x4TransformDirection(&n, &normal, used);
    std::uint8_t* vertex = ModelD3D9_FixedVertex(list, i);
    std::memcpy(vertex + 0, &p, sizeof p);
    std::memcpy(vertex + 12, &n, sizeof n);
  }
}

// Free-bone records index the frame's table directly, so all its bones are tested; types 1 and 2
// test just the bones their list names, and rigid lists have none.
int ModelD3D9_BonesNeedNormalising(const ModelFrame* frame, const ModelBaseTriangleList* list) {
  if (list->vertexType == 3) {
    for (int b = 0; b < frame->base->boneCount; ++b)
      if (ColumnScaled(*frame->boneMatrices[b])) return 1;
    return 0;
  }
  if (list->vertexType == 0) return 0;
  for (int b = 0; b < list->boneCount; ++b) {
    const Matrix3x4* bone = ListBone(frame, list, b);
    if (bone != nullptr && ColumnScaled(*bone)) return 1;
  }
  return 0;
}

int ModelD3D9_FrameNeedsNormalising(const Matrix4& m) {
  for (int c = 0; c < 3; ++c) {
    // Elements 3, 7, 11 and 12 to 15 are not read, so translation has no effect on the result.
    const float squared = m.m[c] * m.m[c] + m.m[4 + c] * m.m[4 + c] + m.m[8 + c] * m.m[8 + c];
    if (squared < 0.999f || squared > 1.001f) return 1;
  }
  return 0;
}

}  // namespace RuZiv
