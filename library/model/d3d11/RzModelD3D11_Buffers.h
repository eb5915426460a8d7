#pragma once
// The Direct3D 11 model renderer's storage: the triangle lists of a base
// packed by skin class and tangent frame into shared vertex/index buffer
// chunks (one device buffer pair each, at most 393,215 vertices and
// 786,431 indices unless one list alone needs more), and each model's
// own vertex buffers for meshes deformed by shapes.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/model/RzModelRecords.h"
#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

struct ModelBufferChunk {
  std::int32_t vertexCount;
  std::int32_t indexCount;
  // Only while the chunk is being filled.
  std::uint8_t* systemVertices;
  std::uint16_t* systemIndices;
  std::int32_t vertexStride;
  d3d11::ID3D11Buffer** bufferPair;  // aimed at vertexBuffer, indexBuffer
  ModelBufferChunk* next;
  ModelBufferChunk* previous;
  d3d11::ID3D11Buffer* vertexBuffer;
  d3d11::ID3D11Buffer* indexBuffer;
};

inline constexpr int kModelChunkGroups = 54;
inline constexpr int kModelChunkIndexLimit = 0xC0000;
inline constexpr int kModelChunkVertexLimit = 0x60000;

// Lists get their skin class and tangent frame from RzModelBaseBuffers.h,
// free-bone lists skin class 0.

// Building step 3: every list's chunk, base vertex and index starts; the
// chunks are made but hold no buffers yet. False when memory ran out.
bool ModelD3D11_PlaceLists(ModelBaseHandleData* base);
// Releases and frees every chunk of the base, clears the group tables and
// every list's reference to a chunk.
void ModelD3D11_ReleaseChunks(ModelBaseHandleData* base, int async);

int MDL_D3D11_CreateBaseBuffers(ObjectHandle base, int storedFlag, int async);
int MDL_D3D11_ReleaseBaseBuffers(ObjectHandle base);
int MDL_D3D11_CreateModelBuffers(ObjectHandle model, int async);
int MDL_D3D11_ReleaseModelBuffers(ObjectHandle model);

}  // namespace RuZiv
