/*
 * Builds device vertices by joining three sources for each list vertex: a position record, the
 * mesh vertex record it refers to, and the normal record that one names. Both public writers pick
 * the bone data by the list's vertex type and end in Write, which fills in the rest, so their
 * output shares one layout. They differ in where the position comes from:
 * ModelD3D11_WriteListVertices reads it from the records, ModelD3D11_WriteListVertex takes the
 * caller's.
 */
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"

#include <cstring>

#include "library/model/RzModelBaseBuffers.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

namespace RuZiv {

namespace {

// Borrowed pointers into the base's data; a texture coordinate set the mesh lacks is null.
struct VertexSources {
  const ModelBaseVertexRecord* vertex;
  const ModelBaseNormalRecord* normal;
  const float* uv0;
  const float* uv1;
};

VertexSources SourcesOf(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i) {
  const ModelBaseMesh& mesh = *list.mesh;
  const ModelBaseFrame& frame = base->frames[mesh.frameIndex];
  const auto* records = static_cast<const std::uint8_t*>(mesh.vertexRecords);
  // Steps by the mesh's own record size, not by sizeof: with records of 48 bytes, mesh vertex 10
  // starts at byte 480.
  const auto* vertex = reinterpret_cast<const ModelBaseVertexRecord*>(
      records + static_cast<std::size_t>(list.vertexIndices[i]) * static_cast<std::size_t>(mesh.vertexRecordSize));
  const ModelBaseNormalRecord* normal = &frame.normals[vertex->normalIndex];
  return {vertex, normal, mesh.texCoordSetCount >= 1 ? vertex->uv[0] : nullptr,
          mesh.texCoordSetCount >= 2 ? vertex->uv[1] : nullptr};
}

void Write(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i, const float position[3],
           const ModelVertexBones& bones, std::uint8_t** cursor) {
  const VertexSources s = SourcesOf(base, list, i);
  // Asked of the whole list, so the answer is the same for each of its vertices and they all keep
  // one stride.
  const bool tangent = Model_ListHasTangentFrame(base, list) != 0;
  MDL_D3D11_WriteVertex(cursor, position, s.normal->normal, s.vertex->diffuse, s.vertex->specular, s.uv0, s.uv1,
                        tangent ? s.normal->tangent : nullptr, tangent ? s.normal->binormal : nullptr, bones);
}

void AddToBones(std::uint8_t bones[4], const std::uint8_t from[4], int add) {
  for (int b = 0; b < 4; ++b) bones[b] = static_cast<std::uint8_t>(from[b] + add);
}

}  // namespace

const std::uint8_t* ModelD3D11_PositionRecords(const ModelBaseTriangleList& list) {
  const auto at = reinterpret_cast<std::uintptr_t>(list.positions);
  // An address ending in 4 moves up to the next multiple of 16, and one already on a multiple
  // stays put.
  return reinterpret_cast<const std::uint8_t*>((at + 15) & ~static_cast<std::uintptr_t>(15));
}

void ModelD3D11_WriteListVertex(const ModelBaseHandleData* base, const ModelBaseTriangleList& list, int i,
                                const float position[3], bool withBones, std::uint8_t** cursor) {
  const std::uint8_t* records = ModelD3D11_PositionRecords(list);
  ModelVertexBones bones;
  // Bone numbers go out unshifted, as for copy 0. Other vertex types, or withBones false, leave
  // the bones at their default.
  if (withBones && list.vertexType == 1) {
    const auto& r = reinterpret_cast<const ModelPositionSkin4*>(records)[i];
    bones = {r.bones, r.weights, nullptr, nullptr};
  } else if (withBones && list.vertexType == 2) {
    const auto& r = reinterpret_cast<const ModelPositionSkin8*>(records)[i];
    bones = {r.bones, r.weights, r.bones2, r.weights + 4};
  }
  Write(base, list, i, position, bones, cursor);
}

void ModelD3D11_WriteListVertices(const ModelBaseHandleData* base, const ModelBaseTriangleList& list,
                                  bool copyDraw, std::uint8_t** cursor) {
  const std::uint8_t* records = ModelD3D11_PositionRecords(list);
  const int copies = copyDraw ? list.repeatCount : 1;
  // Copies follow one another as whole runs, so vertex i of copy c is number c * vertexCount + i.
  for (int c = 0; c < copies; ++c) {
    for (int i = 0; i < list.vertexCount; ++i) {
      switch (list.vertexType) {
        case 0: {
          const auto& r = reinterpret_cast<const ModelPositionRigid*>(records)[i];
          if (!copyDraw) {
            Write(base, list, i, r.position, {}, cursor);
            break;
          }
          // Copy c is moved by bone matrix c alone.
          const std::uint8_t bones[4] = {static_cast<std::uint8_t>(c), 0, 0, 0};
          const float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
          Write(base, list, i, r.position, {bones, weights, nullptr, nullptr}, cursor);
          break;
        }
        case 1: {
          const auto& r = reinterpret_cast<const ModelPositionSkin4*>(records)[i];
          std::uint8_t bones[4];
          // Gives each copy its own range of bones: with 5 bones in the list, bone 3 of copy 2
          // becomes 13. Outside copy-draw mode c stays 0 and nothing shifts.
          AddToBones(bones, r.bones, c * list.boneCount);
          Write(base, list, i, r.position, {bones, r.weights, nullptr, nullptr}, cursor);
          break;
        }
        case 2: {
          const auto& r = reinterpret_cast<const ModelPositionSkin8*>(records)[i];
          std::uint8_t bones[4], bones2[4];
          AddToBones(bones, r.bones, c * list.boneCount);
          AddToBones(bones2, r.bones2, c * list.boneCount);
          Write(base, list, i, r.position, {bones, r.weights, bones2, r.weights + 4}, cursor);
          break;
        }
        case 3: {
          float position[3];
          // These records have no fixed size, so the position is copied from the start of each
          // positionStride bytes.
          std::memcpy(position, records + static_cast<std::size_t>(i) * static_cast<std::size_t>(list.positionStride),
                      sizeof position);
          Write(base, list, i, position, {}, cursor);
          break;
        }
        default:
          // The type is the same for the whole list, so an unknown one returns at the first vertex
          // with the cursor unmoved.
          return;
      }
    }
  }
}

}  // namespace RuZiv
