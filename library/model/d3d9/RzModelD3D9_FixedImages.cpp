// The fixed-function path's two vertex images in system memory: the
// fixed image (position, normal, colours, coordinate sets) and the
// outline image (expanded position, colour).
#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "library/model/d3d9/RzModelD3D9_FixedParts.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kFvfPositionNormalColours = 0xD2;  // position, normal, diffuse, specular
constexpr int kFvfTexCountShift = 8;
constexpr std::uint32_t kFvfTexCoordSize4 = 2;             // four floats a set
constexpr int kSpareSets = 2;
// The format code's set count has room for eight sets.
constexpr int kFvfMostSets = 8;

int MeshSetsOf(const ModelBaseTriangleList* list) {
  return list->mesh != nullptr ? list->mesh->texCoordSetCount : 0;
}

const ModelBaseVertexRecord* MeshVertex(const ModelBaseTriangleList* list, int i) {
  const ModelBaseMesh& mesh = *list->mesh;
  const auto* records = static_cast<const std::uint8_t*>(mesh.vertexRecords);
  return reinterpret_cast<const ModelBaseVertexRecord*>(
      records + static_cast<std::size_t>(list->vertexIndices[i]) * static_cast<std::size_t>(mesh.vertexRecordSize));
}

void WriteRigidGeometry(const ModelBaseHandleData* base, ModelBaseTriangleList* list) {
  for (int i = 0; i < list->vertexCount; ++i) {
    const Vector3 p = ModelD3D9_RestPosition(list, i);
    const Vector3 n = ModelD3D9_RestNormal(base, list, i);
    std::uint8_t* vertex = ModelD3D9_FixedVertex(list, i);
    std::memcpy(vertex + kModelD3D9FixedPositionOffset, &p, sizeof p);
    std::memcpy(vertex + kModelD3D9FixedNormalOffset, &n, sizeof n);
  }
}

}  // namespace

int ModelD3D9_FixedStride(int sets) { return (sets + 4) * 16; }

int ModelD3D9_FixedImageSets(const ModelBaseTriangleList* list) {
  // The toon lighting writes sets 1 and 2, the two after a mesh's one set:
  // a mesh without sets gets the image of a mesh with one, its set 0 zero,
  // so that set 2 is written and declared too.
  return std::max(MeshSetsOf(list), 1);
}

std::uint32_t ModelD3D9_FixedFvf(int sets) {
  // A mesh of seven or eight sets keeps its last sets in the image (the
  // stride covers them) without the format declaring them; the toon
  // lighting's sets 1 and 2 are always among the declared.
  const int count = std::min(sets + kSpareSets, kFvfMostSets);
  std::uint32_t fvf = kFvfPositionNormalColours | static_cast<std::uint32_t>(count) << kFvfTexCountShift;
  for (int i = 0; i < count; ++i) fvf |= kFvfTexCoordSize4 << (i * 2 + 16);
  return fvf;
}

const std::uint8_t* ModelD3D9_PositionRecords(const ModelBaseTriangleList* list) {
  const auto at = reinterpret_cast<std::uintptr_t>(list->positions);
  return reinterpret_cast<const std::uint8_t*>((at + 15) & ~static_cast<std::uintptr_t>(15));
}

Vector3 ModelD3D9_RestPosition(const ModelBaseTriangleList* list, int i) {
  const std::uint8_t* records = ModelD3D9_PositionRecords(list);
  Vector3 p{};
  switch (list->vertexType) {
    case 0:
      std::memcpy(&p, reinterpret_cast<const ModelPositionRigid*>(records)[i].position, sizeof p);
      break;
    case 1:
      std::memcpy(&p, reinterpret_cast<const ModelPositionSkin4*>(records)[i].position, sizeof p);
      break;
    case 2:
      std::memcpy(&p, reinterpret_cast<const ModelPositionSkin8*>(records)[i].position, sizeof p);
      break;
    default:
      std::memcpy(&p, records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list->positionStride), sizeof p);
      break;
  }
  return p;
}

Vector3 ModelD3D9_RestNormal(const ModelBaseHandleData* base, const ModelBaseTriangleList* list, int i) {
  Vector3 n{};
  if (list->vertexType == 3) {
    const std::uint8_t* records = ModelD3D9_PositionRecords(list);
    std::memcpy(&n, records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list->positionStride) + 12,
                sizeof n);
    return n;
  }
  const ModelBaseFrame& frame = base->frames[list->mesh->frameIndex];
  std::memcpy(&n, frame.normals[MeshVertex(list, i)->normalIndex].normal, sizeof n);
  return n;
}

const ModelBaseVertexRecord* ModelD3D9_MeshVertex(const ModelBaseTriangleList* list, int i) {
  return MeshVertex(list, i);
}

std::uint8_t* ModelD3D9_FixedVertex(const ModelBaseTriangleList* list, int i) {
  return static_cast<std::uint8_t*>(list->d3d9SystemVertices) +
         static_cast<std::size_t>(i) * static_cast<std::size_t>(list->d3d9SystemVertexStride);
}

std::uint8_t* ModelD3D9_OutlineImage(const ModelBaseTriangleList* list) {
  const auto at = reinterpret_cast<std::uintptr_t>(list->d3d9ExpandedPositions);
  return reinterpret_cast<std::uint8_t*>((at + 15) & ~static_cast<std::uintptr_t>(15));
}

bool MDL_D3D9_CreateFixedVertexImage(const ModelBaseHandleData* base, ModelBaseTriangleList* list) {
  if (list->d3d9SystemVertices != nullptr) return true;
  const int meshSets = MeshSetsOf(list);
  const int sets = ModelD3D9_FixedImageSets(list);
  const int stride = ModelD3D9_FixedStride(sets);
  void* image = Memory_Alloc(static_cast<std::size_t>(list->vertexCount) * static_cast<std::size_t>(stride), __FILE__,
                             __LINE__);
  if (image == nullptr) return false;
  std::memset(image, 0, static_cast<std::size_t>(list->vertexCount) * static_cast<std::size_t>(stride));
  list->d3d9SystemVertices = image;
  list->d3d9SystemVertexStride = static_cast<std::int16_t>(stride);
  for (int i = 0; i < list->vertexCount; ++i) {
    const ModelBaseVertexRecord* source = MeshVertex(list, i);
    std::uint8_t* vertex = ModelD3D9_FixedVertex(list, i);
    // The record's bytes are blue, green, red, alpha: ARGB in memory.
    std::memcpy(vertex + kModelD3D9FixedDiffuseOffset, source->diffuse, 4);
    std::memcpy(vertex + kModelD3D9FixedSpecularOffset, source->specular, 4);
    for (int s = 0; s < sets; ++s) {
      // The vertex record carries two sets; further ones, and those the
      // mesh does not have, stay zero.
      const bool held = s < 2 && s < meshSets;
      const float set[4] = {held ? source->uv[s][0] : 0.0f, held ? source->uv[s][1] : 0.0f, 1.0f, 1.0f};
      std::memcpy(vertex + kModelD3D9FixedFirstSetOffset + 16 * s, set, sizeof set);
    }
  }
  if (list->vertexType == 0) WriteRigidGeometry(base, list);
  return true;
}

bool MDL_D3D9_CreateOutlineVertexImage(const ModelBaseHandleData* base, ModelBaseTriangleList* list, float width) {
  if (list->d3d9ExpandedPositions != nullptr) return true;
  const std::size_t bytes = static_cast<std::size_t>(list->vertexCount + 1) * kModelD3D9OutlineStride;
  void* raw = Memory_Alloc(bytes, __FILE__, __LINE__);
  if (raw == nullptr) return false;
  std::memset(raw, 0, bytes);
  list->d3d9ExpandedPositions = raw;
  if (list->vertexType != 0) return true;
  std::uint8_t* image = ModelD3D9_OutlineImage(list);
  for (int i = 0; i < list->vertexCount; ++i) {
    const Vector3 p = ModelD3D9_RestPosition(list, i);
    const Vector3 n = ModelD3D9_RestNormal(base, list, i);
    const float expanded[3] = {p.x + n.x * width, p.y + n.y * width, p.z + n.z * width};
    std::memcpy(image + static_cast<std::size_t>(i) * kModelD3D9OutlineStride, expanded, sizeof expanded);
  }
  return true;
}

}  // namespace RuZiv
