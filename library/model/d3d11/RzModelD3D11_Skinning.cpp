/*
 * Skins free-bone lists on the CPU. The first use of a list builds a full vertex image that stays
 * with the base list; each later skinning blends the bone matrices per vertex, overwrites position
 * and normal in that image and uploads it to the list's range of the chunk's vertex buffer. A flag
 * on the list stops repeated work within one draw and must be cleared before the next one.
 */
#include "library/model/d3d11/RzModelD3D11_Skinning.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelMath3x4.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"

namespace RuZiv {

namespace {

// A free-bone position record: position, normal, then (bone, weight) pairs.
struct FreeBoneRecord {
  // Borrowed pointer into the list's position records. Fields are copied out with memcpy, so the
  // record needs no particular alignment.
  const std::uint8_t* bytes;
  Vector3 Position() const {
    Vector3 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
  Vector3 Normal() const {
    Vector3 v;
    std::memcpy(&v, bytes + 12, sizeof v);
    return v;
  }
  void Pair(int i, std::int32_t* bone, float* weight) const {
    // Pairs are 8 bytes each after the 24 bytes of position and normal: pair 2 has its bone at
    // byte 40 and its weight at 44.
    std::memcpy(bone, bytes + 24 + 8 * i, 4);
    std::memcpy(weight, bytes + 28 + 8 * i, 4);
  }
};

// The unskinned image of the list, in the class-0 layout.
bool MakeImage(const ModelBaseHandleData* base, ModelBaseTriangleList* list) {
  const int stride = list->chunk->vertexStride;
  auto* image = static_cast<std::uint8_t*>(
      Memory_Alloc(static_cast<std::size_t>(list->vertexCount) * static_cast<std::size_t>(stride), __FILE__, __LINE__));
  if (image == nullptr) return false;
  // The list keeps the image, so later calls find it and do not allocate again.
  list->d3d11SystemVertices = image;
  std::uint8_t* cursor = image;
  const std::uint8_t* records = ModelD3D11_PositionRecords(*list);
  for (int i = 0; i < list->vertexCount; ++i) {
    float position[3];
    std::memcpy(position, records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list->positionStride),
                sizeof position);
    ModelD3D11_WriteListVertex(base, *list, i, position, false, &cursor);
  }
  return true;
}

// The frame's matrix of a pair's bone; none for an index outside the
// frame's bone table (-1, which ends the pairs, among them).
const Matrix3x4* FrameBone(const ModelBaseFrame* baseFrame, const ModelFrame* frame, std::int32_t bone) {
  // The table entry itself may be null too, and callers treat that like an index out of range.
  return bone >= 0 && bone < baseFrame->boneCount ? frame->boneMatrices[bone] : nullptr;
}

}  // namespace

int MDL_D3D11_SkinVerticesOnCpu(const ModelBaseFrame* baseFrame, ModelBaseTriangleList* list,
                                const ModelFrame* frame, const ModelTriangleList* own) {
  if (list->skinnedThisDraw != 0) return 0;
  if (list->chunk == nullptr) return 0;
  const ModelBaseHandleData* base = frame->model->base;
  if (list->d3d11SystemVertices == nullptr && !MakeImage(base, list)) return -1;
  const int stride = list->chunk->vertexStride;
  auto* image = static_cast<std::uint8_t*>(list->d3d11SystemVertices);
  const std::uint8_t* records = ModelD3D11_PositionRecords(*list);
  const auto* shaped = static_cast<const float*>(own != nullptr ? own->systemCopy : nullptr);
  for (int i = 0; i < list->vertexCount; ++i) {
    const FreeBoneRecord record{records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list->positionStride)};
    Vector3 position = record.Position();
    // Shapes replace only the position, with the array that the shape update rewrote; the normal
    // still comes from the record.
    if (shaped != nullptr) position = {shaped[3 * i], shaped[3 * i + 1], shaped[3 * i + 2]};
    const Vector3 normal = record.Normal();
    std::int32_t bone = 0;
    float weight = 0.0f;
    record.Pair(0, &bone, &weight);
    // A vertex whose first bone the frame lacks keeps its last position,
    // and a pair naming a missing bone ends the pairs, as on Direct3D 9.
    const Matrix3x4* first = FrameBone(baseFrame, frame, bone);
    if (first == nullptr) continue;
    Matrix3x4 blended = *first;
    // A first weight of exactly 1 uses the bone's matrix as it is and skips the other pairs.
    if (weight != 1.0f) {
      ModelMath_Mat3x4Scale(&blended, first, weight);
      for (int p = 1; p < list->maxBonesPerVertex; ++p) {
        record.Pair(p, &bone, &weight);
        const Matrix3x4* next = FrameBone(baseFrame, frame, bone);
        // The bone is tested before the weight, so a missing bone ends the pairs even at weight 0,
        // while a present bone with weight 0 is only skipped.
        if (next == nullptr) break;
        if (weight == 0.0f) continue;
        // Weights are used as stored, without rescaling: 0.75 and 0.25 on x translations of 10 and
        // 2 give 7.5 + 0.5 = 8.
        ModelMath_Mat3x4AddScaled(&blended, next, weight);
      }
    }
    Vector3 skinnedPosition, skinnedNormal;
    ModelMath_Mat3x4TransformPoint(&skinnedPosition, &position, &blended);
    ModelMath_Mat3x4TransformDirection(&skinnedNormal, &normal, &blended);
    std::uint8_t* vertex = image + static_cast<std::size_t>(i) * static_cast<std::size_t>(stride);
    // Only the first 24 bytes of the vertex change; the rest stays as MakeImage wrote it.
    std::memcpy(vertex, &skinnedPosition, 12);
    std::memcpy(vertex + 12, &skinnedNormal, 12);
  }
  list->skinnedThisDraw = 1;
  // Byte range within the shared chunk, which keeps neighbouring lists intact: stride 48, base
  // vertex 100 and 50 vertices cover bytes 4800 to 7200.
  const d3d11::D3D11_BOX box{static_cast<unsigned>(stride * list->baseVertex), 0, 0,
                             static_cast<unsigned>(stride * (list->baseVertex + list->vertexCount)), 1, 1};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource(list->chunk->vertexBuffer, 0, &box, image, 0, 0);
  return 0;
}

}  // namespace RuZiv
