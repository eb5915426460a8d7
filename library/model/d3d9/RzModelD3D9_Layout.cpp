/*
 * Works out where the parts of a list vertex lie for a skin class, tangent frame and set count,
 * and writes vertices to match. OffsetsOf holds the part offsets: ModelD3D9_WriteVertex writes by
 * them and ModelD3D9_Stride takes its size from them, except for rigid vertices without tangent
 * frame. The position functions pick a record type by the list's vertexType and share one
 * alignment rule. ModelD3D9_RaiseBones changes bone bytes in place, so it needs a vertex that
 * ModelD3D9_WriteVertex has already filled.
 */
#include "library/model/d3d9/RzModelD3D9_Layout.h"

#include <cstddef>
#include <cstring>

#include "library/model/RzModelBaseBuffers.h"

namespace RuZiv {

namespace {

// Offsets of the parts of a vertex that follow the skinning data.
struct PartOffsets {
  int tangent;  // -1: none
  int binormal;
  int normal;
  int diffuse;
  int specular;
  int sets;
};

// Bytes of position and skinning data at the start of a vertex.
int SkinBytes(int skinClass) { return skinClass == 0 ? 12 : skinClass == 1 ? 32 : 52; }

// Without a tangent frame the normal follows the skinning data directly. Skin class 1 with a
// tangent frame puts the normal at 32 + 24 = 56 and the sets at 76; without one they are at 32 and
// 52.
PartOffsets OffsetsOf(int skinClass, int tangent) {
  const int b = SkinBytes(skinClass);
  if (tangent != 0) return {b, b + 12, b + 24, b + 36, b + 40, b + 44};
  return {-1, -1, b, b + 12, b + 16, b + 20};
}

// Steps in bytes by the mesh's own record size, because the coordinate sets at the end of a record
// make its length differ from the struct's.
const ModelBaseVertexRecord& MeshVertex(const ModelBaseMesh& mesh, std::uint32_t index) {
  const auto* records = static_cast<const std::uint8_t*>(mesh.vertexRecords);
  return *reinterpret_cast<const ModelBaseVertexRecord*>(
      records + static_cast<std::size_t>(index) * static_cast<std::size_t>(mesh.vertexRecordSize));
}

void PutFloats(std::uint8_t* at, const float* values, int count) {
  std::memcpy(at, values, sizeof(float) * static_cast<std::size_t>(count));
}

// Three registers hold one matrix, so bone 5 is stored as 15. Bone 85 gives 255, the highest
// product a byte can hold.
void PutBones(std::uint8_t* at, const std::uint8_t bones[4]) {
  for (int b = 0; b < 4; ++b) at[b] = static_cast<std::uint8_t>(bones[b] * 3);
}

}  // namespace

int ModelD3D9_SkinClass(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  return Model_ListSkinClass(base, list, -1);
}

int ModelD3D9_TangentFrame(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  return Model_ListHasTangentFrame(base, list);
}

// A list without a mesh has no sets. The count stays below 9, which the group number needs for its
// lowest digit.
int ModelD3D9_SetCount(const ModelBaseTriangleList& list) {
  const int sets = list.mesh != nullptr ? list.mesh->texCoordSetCount : 0;
  if (sets < 0) return 0;
  if (sets == 1) return 2;
  return sets > 8 ? 8 : sets;
}

int ModelD3D9_GroupOf(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  const int skinClass = ModelD3D9_SkinClass(base, list);
  // Tested before the sum, since -1 would otherwise turn into some other group number. Class 1
  // with a tangent frame and two sets gives 2 + 9 x (1 + 2) = 29, which the header's inline
  // functions split back into 1, 1 and 2.
  if (skinClass < 0) return -1;
  return ModelD3D9_SetCount(list) + 9 * (ModelD3D9_TangentFrame(base, list) + 2 * skinClass);
}

int ModelD3D9_Stride(int skinClass, int tangent, int sets) {
  // Rigid vertices without tangent frame keep 32 unwritten bytes at the end.
  if (skinClass == 0 && tangent == 0) return 64 + 16 * sets;
  return OffsetsOf(skinClass, tangent).sets + 16 * sets;
}

std::uint32_t ModelD3D9_FormatCode(int skinClass, int tangent, int sets) {
  if (skinClass != 0 || tangent != 0) return 0;
  // Position, normal, diffuse, specular; the set count; four floats per set.
  std::uint32_t code = 0xD2u | (static_cast<std::uint32_t>(sets) << 8);
  // Two bits per set from bit 16 up; two sets give 0xA02D2 in total, and eight sets just fill the
  // 32 bits.
  for (int i = 0; i < sets; ++i) code |= 2u << (16 + 2 * i);
  return code;
}

std::uint8_t* ModelD3D9_PositionRecords(const void* positions) {
  const auto at = reinterpret_cast<std::uintptr_t>(positions);
  // An address that is already a multiple of 16 stays as it is; 0x1004 becomes 0x1010.
  return reinterpret_cast<std::uint8_t*>((at + 15) & ~static_cast<std::uintptr_t>(15));
}

const float* ModelD3D9_RecordPosition(const ModelBaseTriangleList& list, int i) {
  return ModelD3D9_PositionIn(list, list.positions, i);
}

float* ModelD3D9_PositionIn(const ModelBaseTriangleList& list, void* records, int i) {
  std::uint8_t* first = ModelD3D9_PositionRecords(records);
  switch (list.vertexType) {
    case 0:
      return reinterpret_cast<ModelPositionRigid*>(first)[i].position;
    case 1:
      return reinterpret_cast<ModelPositionSkin4*>(first)[i].position;
    case 2:
      return reinterpret_cast<ModelPositionSkin8*>(first)[i].position;
    default:
      return reinterpret_cast<float*>(first + static_cast<std::size_t>(i) * static_cast<std::size_t>(list.positionStride));
  }
}

const float* ModelD3D9_PositionIn(const ModelBaseTriangleList& list, const void* records, int i) {
  // The cast only lets both overloads share one address computation; nothing is written, and the
  // result is const again.
  return ModelD3D9_PositionIn(list, const_cast<void*>(records), i);
}

std::size_t ModelD3D9_PositionCopyBytes(const ModelBaseTriangleList& list) {
  std::size_t record = 0;
  switch (list.vertexType) {
    case 0:
      record = sizeof(ModelPositionRigid);
      break;
    case 1:
      record = sizeof(ModelPositionSkin4);
      break;
    case 2:
      record = sizeof(ModelPositionSkin8);
      break;
    default:
      record = static_cast<std::size_t>(list.positionStride);
      break;
  }
  // Rounding the start up to 16 bytes can skip at most 15 bytes, so the last record still fits
  // wherever the block begins.
  return 15 + record * static_cast<std::size_t>(list.vertexCount);
}

void ModelD3D9_WriteVertex(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i,
                           const float position[3], std::uint8_t* to) {
  const int skinClass = ModelD3D9_SkinClass(base, list);
  const int tangent = ModelD3D9_TangentFrame(base, list);
  const int sets = ModelD3D9_SetCount(list);
  const PartOffsets at = OffsetsOf(skinClass, tangent);
  const std::uint8_t* records = ModelD3D9_PositionRecords(list.positions);
  PutFloats(to, position, 3);
  // The record type decides before the skin class does: a skinned list of class 1 has bones of its
  // own, and only a list without them may fall through to the fixed weights below.
  if (list.vertexType == 1) {
    const auto& r = reinterpret_cast<const ModelPositionSkin4*>(records)[i];
    PutBones(to + 12, r.bones);
    PutFloats(to + 16, r.weights, 4);
  } else if (list.vertexType == 2) {
    const auto& r = reinterpret_cast<const ModelPositionSkin8*>(records)[i];
    PutBones(to + 12, r.bones);
    PutBones(to + 16, r.bones2);
    PutFloats(to + 20, r.weights, 8);
  } else if (skinClass == 1) {
    const float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    std::memset(to + 12, 0, 4);
    PutFloats(to + 16, weights, 4);
  }
  const ModelBaseMesh& mesh = *list.mesh;
  const ModelBaseVertexRecord& vertex = MeshVertex(mesh, list.vertexIndices[i]);
  const ModelBaseNormalRecord& normal = base->frames[mesh.frameIndex].normals[vertex.normalIndex];
  if (at.tangent >= 0) {
    PutFloats(to + at.tangent, normal.tangent, 3);
    PutFloats(to + at.binormal, normal.binormal, 3);
  }
  PutFloats(to + at.normal, normal.normal, 3);
  std::memcpy(to + at.diffuse, vertex.diffuse, 4);
  std::memcpy(to + at.specular, vertex.specular, 4);
  // Sets follow one another in the mesh vertex record; a mesh with one set
  // repeats it as the second. A set the record is too short for reads 0, 0.
  const int ownSets = mesh.texCoordSetCount;
  const auto* record = reinterpret_cast<const std::uint8_t*>(&vertex);
  for (int s = 0; s < sets; ++s) {
    // A mesh with two sets reads its second one 8 bytes after uv; a mesh with a single set reads
    // the same pair for both.
    const std::size_t from = offsetof(ModelBaseVertexRecord, uv) + 8 * static_cast<std::size_t>(ownSets == 1 ? 0 : s);
    float set[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The whole pair must lie inside the record, otherwise the copy would run into the next
    // vertex. The third and fourth floats stay 1.
    if (from + 8 <= static_cast<std::size_t>(mesh.vertexRecordSize)) std::memcpy(set, record + from, 8);
    PutFloats(to + at.sets + 16 * s, set, 4);
  }
  const int written = at.sets + 16 * sets;
  const int stride = ModelD3D9_Stride(skinClass, tangent, sets);
  // Clears the tail of rigid vertices without tangent frame: with two sets 64 bytes are written
  // and the stride is 96, so 32 are zeroed.
  if (stride > written) std::memset(to + written, 0, static_cast<std::size_t>(stride - written));
}

void ModelD3D9_RaiseBones(const ModelBaseTriangleList& list, std::uint8_t* vertex, int add) {
  // Bone bytes start right after the 12 bytes of position. They count registers, so moving a
  // vertex on by one matrix takes an `add` of 3.
  const int bytes = list.vertexType == 1 ? 4 : list.vertexType == 2 ? 8 : 1;
  for (int b = 0; b < bytes; ++b) vertex[12 + b] = static_cast<std::uint8_t>(vertex[12 + b] + add);
}

}  // namespace RuZiv
