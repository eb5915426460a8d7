/*
 * Packs the triangle lists of a base into shared vertex and index buffers, one linked chain of
 * chunks per vertex group. A build runs in a fixed order: lists get a chunk and start offsets,
 * each chunk gets locked device buffers, the vertices and indices are written, and the buffers are
 * unlocked. The chunk tables and list placements in the base are the state these steps share. A
 * failed step drops all chunks again, and a list without a complete chunk stays unplaced, which
 * drawing code tests before it uses the buffers.
 */
#include "library/model/d3d9/RzModelD3D9_Buffers.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModelBaseBuffers.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"

namespace RuZiv {

namespace {

// Only zeroes the tables and frees nothing: chunks still linked here would be lost, so they have
// to be dropped before.
void ClearTables(ModelBaseHandleData* base) {
  std::memset(base->d3d9ChunkCounts, 0, sizeof base->d3d9ChunkCounts);
  std::memset(base->d3d9FirstChunks, 0, sizeof base->d3d9FirstChunks);
  std::memset(base->d3d9CurrentChunks, 0, sizeof base->d3d9CurrentChunks);
  base->d3d9TotalChunkCount = 0;
}

// Appends a zeroed chunk to the group's chain and makes it current. The zeroes matter: null
// buffers mean not created, and null vertices or indices mean not locked. Returns null without
// touching the chain when memory runs out.
ModelD3D9BufferChunk* NewChunk(ModelBaseHandleData* base, int group) {
  auto* chunk =
      static_cast<ModelD3D9BufferChunk*>(Memory_AllocZeroed(sizeof(ModelD3D9BufferChunk), __FILE__, __LINE__));
  if (chunk == nullptr) return nullptr;
  // The pointer leads into the chunk's own allocation, so a chunk must stay at its address and its
  // objects must not be freed separately.
  chunk->objects = &chunk->objectStore;
  ModelD3D9BufferChunk* current = base->d3d9CurrentChunks[group];
  chunk->previous = current;
  if (current != nullptr) current->next = chunk;
  if (base->d3d9FirstChunks[group] == nullptr) base->d3d9FirstChunks[group] = chunk;
  base->d3d9CurrentChunks[group] = chunk;
  ++base->d3d9ChunkCounts[group];
  ++base->d3d9TotalChunkCount;
  return chunk;
}

// Takes the chunk out of the chain and the counts but leaves its memory and device objects to the
// caller. If it was the current one, its predecessor becomes current, or null when it was alone.
void Unlink(ModelBaseHandleData* base, int group, ModelD3D9BufferChunk* chunk) {
  if (chunk->previous != nullptr) chunk->previous->next = chunk->next;
  if (chunk->next != nullptr) chunk->next->previous = chunk->previous;
  if (base->d3d9FirstChunks[group] == chunk) base->d3d9FirstChunks[group] = chunk->next;
  if (base->d3d9CurrentChunks[group] == chunk) base->d3d9CurrentChunks[group] = chunk->previous;
  --base->d3d9ChunkCounts[group];
  --base->d3d9TotalChunkCount;
}

// The null chunk is what marks a list as unplaced; the start values mean something only beside a
// chunk.
void ClearPlacement(ModelBaseTriangleList& list) {
  list.d3d9Chunk = nullptr;
  list.d3d9FirstVertex = 0;
  list.d3d9FirstIndex = 0;
}

// Unlocks what is locked and releases the chunk's objects, then frees it.
void DropChunk(ModelD3D9BufferChunk* chunk, int async) {
  ModelD3D9DeviceObjects& objects = *chunk->objects;
  if (objects.vertexBuffer != nullptr) {
    // A non-null pointer is the record of an open lock. If creation stopped between creating and
    // locking, the buffer exists with a null pointer and is only released.
    if (chunk->vertices != nullptr) GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(objects.vertexBuffer, async);
    GraphicsApi_IUnknown_Release_ASync(objects.vertexBuffer, async);
  }
  if (objects.indexBuffer != nullptr) {
    if (chunk->indices != nullptr) GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(objects.indexBuffer, async);
    GraphicsApi_IUnknown_Release_ASync(objects.indexBuffer, async);
  }
  // This comes last because the objects read above lie inside the chunk.
  Memory_Free(chunk);
}

}  // namespace

void ModelD3D9_DropChunks(ModelBaseHandleData* base, int async) {
  for (int group = 0; group < kModelD3D9Groups; ++group) {
    for (ModelD3D9BufferChunk* chunk = base->d3d9FirstChunks[group]; chunk != nullptr;) {
      // The successor is read first, as the chunk is gone after the next call.
      ModelD3D9BufferChunk* next = chunk->next;
      DropChunk(chunk, async);
      chunk = next;
    }
  }
  ClearTables(base);
  for (int l = 0; l < base->triangleListCount; ++l) ClearPlacement(base->triangleLists[l]);
}

namespace {

// In copy-draw mode the geometry is stored repeatCount times, so that one draw call can cover
// several copies of the model.
int Copies(const ModelBaseHandleData* base, const ModelBaseTriangleList& list) {
  return base->copyDrawMode != 0 ? list.repeatCount : 1;
}

}  // namespace

// Chunks left without indices are dropped again.
bool ModelD3D9_PlaceLists(ModelBaseHandleData* base) {
  ClearTables(base);
  for (int l = 0; l < base->triangleListCount; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    ClearPlacement(list);
    const int group = ModelD3D9_GroupOf(base, list);
    // A list without a group gets no chunk, and drawing it from a chunk is refused later.
    if (group < 0) continue;
    const int copies = Copies(base, list);
    const int vertexNeed = list.vertexCount * copies;
    const int indexNeed = (list.mainIndices.count + list.outlineIndices.count) * copies;
    ModelD3D9BufferChunk* chunk = base->d3d9CurrentChunks[group];
    // Reaching a limit exactly already opens a new chunk. The new chunk is not tested again, so a
    // list larger than the limit gets one to itself at first.
    if (chunk == nullptr || chunk->indexCount + indexNeed >= kModelD3D9ChunkIndexLimit ||
        chunk->vertexCount + vertexNeed >= kModelD3D9ChunkVertexLimit) {
      chunk = NewChunk(base, group);
      // Chunks made so far stay linked in the tables, where BuildChunks finds them to drop them.
      if (chunk == nullptr) return false;
    }
    list.d3d9Chunk = chunk;
    list.d3d9FirstVertex = chunk->vertexCount;
    list.d3d9FirstIndex = chunk->indexCount;
    // Outline indices follow all copies of the main ones: with a first index of 600, 300 main
    // indices and 4 copies they start at 600 + 1200 = 1800.
    list.d3d9FirstOutlineIndex = list.d3d9FirstIndex + list.mainIndices.count * copies;
    chunk->vertexCount += vertexNeed;
    chunk->indexCount += indexNeed;
  }
  for (int group = 0; group < kModelD3D9Groups; ++group) {
    ModelD3D9BufferChunk* current = base->d3d9CurrentChunks[group];
    // A last chunk without indices would make CreateObjects ask for an index buffer of zero bytes.
    if (current == nullptr || current->indexCount != 0) continue;
    for (int l = 0; l < base->triangleListCount; ++l)
      if (base->triangleLists[l].d3d9Chunk == current) ClearPlacement(base->triangleLists[l]);
    // No device objects exist at this stage, so unlinking and freeing the memory is enough.
    Unlink(base, group, current);
    Memory_Free(current);
  }
  return true;
}

namespace {

// Step 5: the device objects of every chunk, locked whole. False at the
// first failed call.
bool CreateObjects(ModelBaseHandleData* base, int async) {
  for (int group = 0; group < kModelD3D9Groups; ++group) {
    // The layout follows from the group number alone, which is why all chunks of a group share
    // stride and format code.
    const int skinClass = ModelD3D9_GroupSkinClass(group);
    const int tangent = ModelD3D9_GroupTangent(group);
    const int sets = ModelD3D9_GroupSetCount(group);
    for (ModelD3D9BufferChunk* chunk = base->d3d9FirstChunks[group]; chunk != nullptr; chunk = chunk->next) {
      ModelD3D9DeviceObjects& objects = *chunk->objects;
      chunk->vertexStride = ModelD3D9_Stride(skinClass, tangent, sets);
      objects.formatCode = ModelD3D9_FormatCode(skinClass, tangent, sets);
      // Format code 0 needs a vertex declaration, which is of use only with shaders. The chunk
      // keeps null buffers, Fill passes over its lists and Finish drops it.
      if (objects.formatCode == 0 && !ModelD3D9_ShadersInUse()) continue;
      void* locked = nullptr;
      if (GraphicsApi_IDirect3DDevice9_CreateVertexBuffer_ASync(
              static_cast<win32::UINT>(chunk->vertexCount * chunk->vertexStride), d3d9::D3DUSAGE_WRITEONLY,
              objects.formatCode, d3d9::D3DPOOL_DEFAULT, &objects.vertexBuffer, nullptr, async) != win32::S_OK ||
          objects.vertexBuffer == nullptr)
        return false;
      if (GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(objects.vertexBuffer, 0, 0, &locked, 0, async) !=
          win32::S_OK)
        return false;
      // Stored right after the lock, so that a later failure lets DropChunk unlock this buffer.
      chunk->vertices = static_cast<std::uint8_t*>(locked);
      if (GraphicsApi_IDirect3DDevice9_CreateIndexBuffer_ASync(
              static_cast<win32::UINT>(chunk->indexCount * 2), d3d9::D3DUSAGE_WRITEONLY, d3d9::D3DFMT_INDEX16,
              d3d9::D3DPOOL_DEFAULT, &objects.indexBuffer, nullptr, async) != win32::S_OK ||
          objects.indexBuffer == nullptr)
        return false;
      if (GraphicsApi_IDirect3DVertexBuffer9_Lock_ASync(objects.indexBuffer, 0, 0, &locked, 0, async) !=
          win32::S_OK)
        return false;
      chunk->indices = static_cast<std::uint16_t*>(locked);
    }
  }
  return true;
}

// Copies of an index list, each raised by the list's vertex count.
void CopyIndices(const ModelIndexGroup& group, std::uint16_t* to, int copies, int vertexCount) {
  // Indices stay relative to the list's first vertex, and the draw call adds the base vertex. With
  // 100 vertices, index 5 becomes 205 in copy 2. The highest raised index has to fit 16 bits.
  for (int c = 0; c < copies; ++c)
    for (int i = 0; i < group.count; ++i)
      to[c * group.count + i] = static_cast<std::uint16_t>(group.indices[i] + c * vertexCount);
}

// Step 6: vertices (copy 0, then each copy with raised bone bytes) and
// indices of every list in a complete chunk.
void Fill(ModelBaseHandleData* base) {
  for (int l = 0; l < base->triangleListCount; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    ModelD3D9BufferChunk* chunk = list.d3d9Chunk;
    if (!ModelD3D9_HasCompleteChunk(list)) continue;
    const int stride = chunk->vertexStride;
    std::uint8_t* first = chunk->vertices + static_cast<std::size_t>(list.d3d9FirstVertex) * stride;
    for (int i = 0; i < list.vertexCount; ++i)
      ModelD3D9_WriteVertex(base, list, i, ModelD3D9_RecordPosition(list, i), first + i * stride);
    const int copies = Copies(base, list);
    const std::size_t copyBytes = static_cast<std::size_t>(list.vertexCount) * stride;
    // A rigid list uses one matrix per copy, a skinned one boneCount matrices.
    const int perCopy = list.vertexType == 0 ? 1 : list.boneCount;
    for (int c = 1; c < copies; ++c) {
      std::uint8_t* copy = first + c * copyBytes;
      std::memcpy(copy, first, copyBytes);
      // Each matrix takes three registers, so with 10 bones the bone bytes of copy 2 rise by 2 * 3
      // * 10 = 60 and point at that copy's own matrices.
      for (int i = 0; i < list.vertexCount; ++i) ModelD3D9_RaiseBones(list, copy + i * stride, c * 3 * perCopy);
    }
    CopyIndices(list.mainIndices, chunk->indices + list.d3d9FirstIndex, copies, list.vertexCount);
    if (list.outlineIndices.count != 0)
      CopyIndices(list.outlineIndices, chunk->indices + list.d3d9FirstOutlineIndex, copies, list.vertexCount);
  }
}

// Step 7: incomplete chunks dropped (their lists lose their place),
// complete ones unlocked.
void Finish(ModelBaseHandleData* base, int async) {
  for (int group = 0; group < kModelD3D9Groups; ++group) {
    for (ModelD3D9BufferChunk* chunk = base->d3d9FirstChunks[group]; chunk != nullptr;) {
      ModelD3D9BufferChunk* next = chunk->next;
      ModelD3D9DeviceObjects& objects = *chunk->objects;
      if (objects.vertexBuffer == nullptr || objects.indexBuffer == nullptr) {
        Unlink(base, group, chunk);
        // Lists have to let go of the chunk before it is freed, or they would keep a dangling
        // pointer.
        for (int l = 0; l < base->triangleListCount; ++l)
          if (base->triangleLists[l].d3d9Chunk == chunk) ClearPlacement(base->triangleLists[l]);
        DropChunk(chunk, async);
      } else {
        GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(objects.vertexBuffer, async);
        GraphicsApi_IDirect3DVertexBuffer9_Unlock_ASync(objects.indexBuffer, async);
        // Cleared with the unlock, so that a later DropChunk does not unlock a second time.
        chunk->vertices = nullptr;
        chunk->indices = nullptr;
      }
      chunk = next;
    }
  }
}

// Passed to Model_CreateBaseBuffers as the build step; the unnamed argument is not used. Fill
// needs the locks that CreateObjects leaves open, and Finish closes them, so the order is fixed.
bool BuildChunks(ModelBaseHandleData* base, int, int async) {
  if (!ModelD3D9_PlaceLists(base) || !CreateObjects(base, async)) {
    ModelD3D9_DropChunks(base, async);
    return false;
  }
  Fill(base);
  Finish(base, async);
  return true;
}

}  // namespace

bool ModelD3D9_DeviceCapable() {
  if (!Graphics_DrawsOnHardware()) return false;
  // Device creation chose mixed vertex processing for vertex and pixel
  // shader 2.0; the caps read after it may report vertex shader 2.0.
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  return info.mixedVertexProcessing != 0 || info.vertexShader20 != 0;
}

bool ModelD3D9_ShadersInUse() { return g_D3D9ProgrammableShadersInUse != 0; }

bool ModelD3D9_HasCompleteChunk(const ModelBaseTriangleList& list) {
  return list.d3d9Chunk != nullptr && list.d3d9Chunk->objects->vertexBuffer != nullptr &&
         list.d3d9Chunk->objects->indexBuffer != nullptr;
}

int MDL_D3D9_CreateBaseBuffers(ObjectHandle handle, int flag, int async) {
  // An unsuitable device counts as nothing to do, not as an error, and the handle is not looked at
  // in that case.
  if (!ModelD3D9_DeviceCapable()) return 0;
  return Model_CreateBaseBuffers(handle, flag, async, BuildChunks);
}

int MDL_D3D9_ReleaseBaseBuffers(ObjectHandle handle) {
  return Model_ReleaseBaseBuffers(handle, ModelD3D9_DropChunks);
}

int MDL_D3D9_ReleaseBaseData(ModelBaseTriangleList* list) {
  Memory_Free(list->d3d9SystemVertices);
  // Nulled at once, so that the list does not keep an address that has been freed.
  list->d3d9SystemVertices = nullptr;
  Memory_Free(list->d3d9ExpandedPositions);
  list->d3d9ExpandedPositions = nullptr;
  return 0;
}

}  // namespace RuZiv
