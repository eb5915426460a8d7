/*
 * Packs a base's triangle lists into shared vertex and index buffers called chunks, and gives
 * shaped lists of a model storage of their own. A base build places the lists, creates device
 * buffers with system copies, fills the copies and uploads them; a failure in the first two steps
 * releases what was made. Chunks hang in one doubly linked chain per group, with counts kept on
 * the base, and each placed list remembers its chunk and offsets. Model buffers take their vertex
 * stride from those chunks, so the base has to be built first.
 */
#include "library/model/d3d11/RzModelD3D11_Buffers.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModelBaseBuffers.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d11/RzModelD3D11_ListVertices.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"

namespace RuZiv {

namespace {

// The renderer's vertices always carry two coordinate sets.
int GroupOf(int skinClass, int tangent) { return (skinClass * 2 + tangent) * 9 + 2; }

// Zeroed memory gives the chunk empty counts and null buffers, which later cleanup relies on when
// a build stops halfway. The caller passes the group's current last chunk, or null for an empty
// group.
ModelBufferChunk* NewChunk(ModelBaseHandleData* base, int group, ModelBufferChunk* after) {
  auto* chunk =
      static_cast<ModelBufferChunk*>(Memory_AllocZeroed(sizeof(ModelBufferChunk), __FILE__, __LINE__));
  if (chunk == nullptr) return nullptr;
  // This points into the chunk itself, so a chunk must not be copied or moved to another address.
  chunk->bufferPair = &chunk->vertexBuffer;
  chunk->previous = after;
  if (after != nullptr) after->next = chunk;
  if (base->firstChunks[group] == nullptr) base->firstChunks[group] = chunk;
  base->lastChunks[group] = chunk;
  ++base->chunkCounts[group];
  ++base->totalChunkCount;
  return chunk;
}

// Only the neighbours and the base's tables change. The chunk keeps its own links and still has to
// be freed by the caller.
void Unlink(ModelBaseHandleData* base, int group, ModelBufferChunk* chunk) {
  if (chunk->previous != nullptr) chunk->previous->next = chunk->next;
  if (chunk->next != nullptr) chunk->next->previous = chunk->previous;
  if (base->firstChunks[group] == chunk) base->firstChunks[group] = chunk->next;
  if (base->lastChunks[group] == chunk) base->lastChunks[group] = chunk->previous;
  --base->chunkCounts[group];
  --base->totalChunkCount;
}

// Neither the chain nor the triangle lists are updated here, so callers must see to both or leave
// pointers to freed memory.
void FreeChunk(ModelBufferChunk* chunk, int async) {
  Memory_Free(chunk->systemVertices);
  Memory_Free(chunk->systemIndices);
  if (chunk->vertexBuffer != nullptr) GraphicsApi_ID3D11Buffer_Release_ASync(chunk->vertexBuffer, async);
  if (chunk->indexBuffer != nullptr) GraphicsApi_ID3D11Buffer_Release_ASync(chunk->indexBuffer, async);
  Memory_Free(chunk);
}

// A null chunk means every list. Lists without a chunk are skipped by the fill step and get no
// device buffer for their shapes.
void ForgetChunk(ModelBaseHandleData* base, const ModelBufferChunk* chunk) {
  for (int l = 0; l < base->triangleListCount; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    if (chunk != nullptr && list.chunk != chunk) continue;
    list.chunk = nullptr;
    list.baseVertex = 0;
    list.startIndex = 0;
  }
}

}  // namespace

// Every chunk of every group released and freed; the tables cleared.
void ModelD3D11_ReleaseChunks(ModelBaseHandleData* base, int async) {
  for (int group = 0; group < kModelChunkGroups; ++group) {
    for (ModelBufferChunk* chunk = base->firstChunks[group]; chunk != nullptr;) {
      ModelBufferChunk* next = chunk->next;
      FreeChunk(chunk, async);
      chunk = next;
    }
  }
  // With the tables cleared, a second release finds no chains to walk.
  std::memset(base->chunkCounts, 0, sizeof base->chunkCounts);
  std::memset(base->firstChunks, 0, sizeof base->firstChunks);
  std::memset(base->lastChunks, 0, sizeof base->lastChunks);
  base->totalChunkCount = 0;
  ForgetChunk(base, nullptr);
}

// Step 3: every list's chunk, base vertex and index starts. A list that
// alone reaches a limit takes a chunk of its own; an empty current chunk
// is used for it rather than left empty in the chain.
bool ModelD3D11_PlaceLists(ModelBaseHandleData* base) {
  ModelBufferChunk* current[kModelChunkGroups] = {};
  for (int l = 0; l < base->triangleListCount; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    const int skinClass = Model_ListSkinClass(base, list, 0);
    // A negative skin class leaves the list out of the chunks without failing the build.
    if (skinClass < 0) continue;
    // Skin class 1 with a tangent value of 1 gives group (1 * 2 + 1) * 9 + 2 = 29. The stride
    // below comes from the same two values, so lists sharing a chunk agree on it.
    const int group = GroupOf(skinClass, Model_ListHasTangentFrame(base, list));
    const int repeat = base->copyDrawMode != 0 ? list.repeatCount : 1;
    // In copy drawing a list is stored repeatCount times. With 100 vertices, 150 main and 30
    // outline indices repeated 4 times, it needs 400 vertices and 720 indices, and its outline
    // starts 600 after its main indices.
    const int vertexNeed = list.vertexCount * repeat;
    const int mainNeed = list.mainIndices.count * repeat;
    const int indexNeed = (list.mainIndices.count + list.outlineIndices.count) * repeat;
    // Held by reference so that a new chunk becomes the current one for later lists of the group.
    // Earlier chunks are not searched again for free room.
    ModelBufferChunk*& chunk = current[group];
    if (chunk == nullptr) {
      chunk = NewChunk(base, group, nullptr);
    } else if ((chunk->indexCount + indexNeed >= kModelChunkIndexLimit ||
                chunk->vertexCount + vertexNeed >= kModelChunkVertexLimit) &&
               (chunk->indexCount != 0 || chunk->vertexCount != 0)) {
      // Reaching a limit exactly is enough to get here, so a chunk shared by several lists stays
      // below both limits.
      chunk = NewChunk(base, group, chunk);
    }
    if (chunk == nullptr) return false;
    chunk->vertexStride = MDL_D3D11_GetVertexStride(skinClass, Model_ListHasTangentFrame(base, list));
    list.chunk = chunk;
    // Offsets are taken before the counts grow: after a list of 400 vertices and 720 indices, the
    // next one starts at vertex 400 and index 720.
    list.baseVertex = chunk->vertexCount;
    list.startIndex = chunk->indexCount;
    list.outlineStartIndex = list.startIndex + mainNeed;
    chunk->vertexCount += vertexNeed;
    chunk->indexCount += indexNeed;
  }
  // A last chunk without indices draws nothing.
  for (int group = 0; group < kModelChunkGroups; ++group) {
    ModelBufferChunk* last = base->lastChunks[group];
    if (last == nullptr || last->indexCount != 0) continue;
    // Lists may still point at this chunk, so they are reset before it is freed. No device buffer
    // exists yet at this stage.
    ForgetChunk(base, last);
    Unlink(base, group, last);
    FreeChunk(last, 0);
  }
  return true;
}

namespace {

// The buffer is created without initial data, and the upload step fills it later. Success needs
// both a good result code and a non-null buffer.
bool MakeBuffer(int bytes, unsigned bind, d3d11::ID3D11Buffer** buffer, int async) {
  const d3d11::D3D11_BUFFER_DESC desc{static_cast<unsigned>(bytes), d3d11::D3D11_USAGE_DEFAULT, bind, 0, 0, 0};
  return GraphicsApi_ID3D11Device_CreateBuffer_ASync(&desc, nullptr, buffer, async) == win32::S_OK &&
         *buffer != nullptr;
}

// Step 5: the device buffers and system copies of every chunk.
bool Create(ModelBaseHandleData* base, int async) {
  // A failure returns at once and leaves the buffers made so far in place; the caller releases the
  // whole chain.
  for (int group = 0; group < kModelChunkGroups; ++group) {
    for (ModelBufferChunk* chunk = base->firstChunks[group]; chunk != nullptr; chunk = chunk->next) {
      const int vertexBytes = chunk->vertexCount * chunk->vertexStride;
      // Indices are 16 bits wide, hence two bytes each.
      const int indexBytes = chunk->indexCount * 2;
      if (!MakeBuffer(vertexBytes, d3d11::D3D11_BIND_VERTEX_BUFFER, &chunk->vertexBuffer, async)) return false;
      chunk->systemVertices =
          static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(vertexBytes), __FILE__, __LINE__));
      if (chunk->systemVertices == nullptr) return false;
      if (!MakeBuffer(indexBytes, d3d11::D3D11_BIND_INDEX_BUFFER, &chunk->indexBuffer, async)) return false;
      chunk->systemIndices =
          static_cast<std::uint16_t*>(Memory_Alloc(static_cast<std::size_t>(indexBytes), __FILE__, __LINE__));
      if (chunk->systemIndices == nullptr) return false;
    }
  }
  return true;
}

// Each copy refers to its own run of vertices: with 100 vertices, index 5 becomes 205 in copy 2.
// The list's base vertex is not added, so the values stay relative to it. The highest shifted
// index must fit in 16 bits.
void CopyIndexGroup(const ModelIndexGroup& group, std::uint16_t* to, int copies, int vertexCount) {
  for (int c = 0; c < copies; ++c) {
    const auto offset = static_cast<std::uint16_t>(c * vertexCount);
    for (int i = 0; i < group.count; ++i)
      to[c * group.count + i] = static_cast<std::uint16_t>(group.indices[i] + offset);
  }
}

// Step 6: vertices and indices into the system copies.
void Fill(ModelBaseHandleData* base) {
  for (int l = 0; l < base->triangleListCount; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    ModelBufferChunk* chunk = list.chunk;
    if (chunk == nullptr || chunk->vertexBuffer == nullptr || chunk->indexBuffer == nullptr) continue;
    const bool copyDraw = base->copyDrawMode != 0;
    const int copies = copyDraw ? list.repeatCount : 1;
    // The base vertex counts vertices and the cursor bytes: vertex 400 at a stride of 64 starts at
    // byte 25600.
    std::uint8_t* cursor = chunk->systemVertices + static_cast<std::size_t>(list.baseVertex) * chunk->vertexStride;
    if (list.vertexType != 3 || !copyDraw) ModelD3D11_WriteListVertices(base, list, copyDraw, &cursor);
    CopyIndexGroup(list.mainIndices, chunk->systemIndices + list.startIndex, copies, list.vertexCount);
    if (list.outlineIndices.count != 0)
      CopyIndexGroup(list.outlineIndices, chunk->systemIndices + list.outlineStartIndex, copies, list.vertexCount);
  }
}

void Upload(ModelBufferChunk* chunk, d3d11::ID3D11Buffer* buffer, const void* data, int bytes, int async) {
  // For a buffer, Direct3D 11 measures the box's left and right in bytes, while the other two
  // dimensions must span 0 to 1.
  const d3d11::D3D11_BOX box{0, 0, 0, static_cast<unsigned>(bytes), 1, 1};
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(buffer, 0, &box, data, 0, 0, async);
  (void)chunk;
}

// Step 7: one upload per buffer; the system copies go right after.
void UploadAll(ModelBaseHandleData* base, int async) {
  for (int group = 0; group < kModelChunkGroups; ++group) {
    for (ModelBufferChunk* chunk = base->firstChunks[group]; chunk != nullptr;) {
      // Read now because the branch below may free the chunk.
      ModelBufferChunk* next = chunk->next;
      if (chunk->vertexBuffer == nullptr || chunk->indexBuffer == nullptr) {
        // The chunk leaves the chain and the lists before it is freed, so nothing still refers to
        // it.
        Unlink(base, group, chunk);
        ForgetChunk(base, chunk);
        FreeChunk(chunk, async);
      } else {
        Upload(chunk, chunk->vertexBuffer, chunk->systemVertices, chunk->vertexCount * chunk->vertexStride, async);
        Upload(chunk, chunk->indexBuffer, chunk->systemIndices, chunk->indexCount * 2, async);
        Memory_Free(chunk->systemVertices);
        Memory_Free(chunk->systemIndices);
        chunk->systemVertices = nullptr;
        chunk->systemIndices = nullptr;
      }
      chunk = next;
    }
  }
}

// The chunk tables are zeroed without freeing what they held, so earlier chunks must already have
// been released or they would be lost.
bool BuildChunks(ModelBaseHandleData* base, int storedFlag, int async) {
  base->deviceBuffersFlag = storedFlag;
  std::memset(base->chunkCounts, 0, sizeof base->chunkCounts);
  std::memset(base->firstChunks, 0, sizeof base->firstChunks);
  std::memset(base->lastChunks, 0, sizeof base->lastChunks);
  base->totalChunkCount = 0;
  // Buffers are created only once placing has succeeded. On failure the release copes with
  // half-built chunks, because their unset buffers are null.
  if (!ModelD3D11_PlaceLists(base) || !Create(base, async)) {
    ModelD3D11_ReleaseChunks(base, async);
    return false;
  }
  Fill(base);
  UploadAll(base, async);
  return true;
}

// The type bits are checked before the lookup, so the cast applies only to handles of the model
// type. Callers must test for null.
ModelHandleData* ModelWithoutWait(ObjectHandle handle) {
  if (handle < 0 || ((handle & kHandleTypeMask) >> kHandleTypeShift) != kHandleType_Model) return nullptr;
  return reinterpret_cast<ModelHandleData*>(Handle_Lookup(handle));
}

}  // namespace


int MDL_D3D11_CreateBaseBuffers(ObjectHandle handle, int storedFlag, int async) {
  return Model_CreateBaseBuffers(handle, storedFlag, async, BuildChunks);
}

int MDL_D3D11_ReleaseBaseBuffers(ObjectHandle handle) {
  return Model_ReleaseBaseBuffers(handle, ModelD3D11_ReleaseChunks);
}

int MDL_D3D11_CreateModelBuffers(ObjectHandle handle, int async) {
  if (!g_ModelSystem.initialised) return -1;
  // A synchronous call goes through the lookup that completes a pending load; an asynchronous one
  // takes the entry as it stands.
  ModelHandleData* model = async == 0 ? Model_LookupModel(handle) : ModelWithoutWait(handle);
  if (model == nullptr || model->base == nullptr) return -1;
  const ModelBaseHandleData* base = model->base;
  for (int m = 0; m < base->meshCount; ++m) {
    const ModelBaseMesh& mesh = base->meshes[m];
    ModelFrame& frame = model->frames[mesh.frameIndex];
    if (!mesh.hasShapes || frame.base->shapeCount == 0) continue;
    for (int l = 0; l < mesh.triangleListCount; ++l) {
      const ModelBaseTriangleList& list = base->triangleLists[mesh.firstTriangleList + l];
      ModelTriangleList& own = model->triangleLists[mesh.firstTriangleList + l];
      if (list.vertexType == 3) {
        // Storage that already exists is kept, so a repeated call builds only what is lacking. A
        // system copy takes 12 bytes per vertex, or 1200 bytes for 100 vertices.
        if (own.systemCopy == nullptr) {
          own.systemCopy = Memory_Alloc(static_cast<std::size_t>(list.vertexCount) * 12, __FILE__, __LINE__);
          if (own.systemCopy == nullptr) return -1;
        }
      } else if (own.deviceBuffer == nullptr && list.chunk != nullptr) {
        // The stride comes from the list's chunk, so a list that was not placed gets no buffer.
        // The size covers the vertices once, without the copy drawing repeats.
        d3d11::ID3D11Buffer* buffer = nullptr;
        if (!MakeBuffer(list.chunk->vertexStride * list.vertexCount, d3d11::D3D11_BIND_VERTEX_BUFFER, &buffer,
                        async))
          return -1;
        own.deviceBuffer = buffer;
      }
      // The next draw writes the shapes.
      model->shapesDirty = 1;
      // Both flags are needed: the shape update returns early without the model's and passes over
      // frames without their own.
      frame.shapeDirty = 1;
    }
  }
  return 0;
}

int MDL_D3D11_ReleaseModelBuffers(ObjectHandle handle) {
  ModelHandleData* model = ModelWithoutWait(handle);
  if (model == nullptr) return -1;
  if (model->base == nullptr) return 0;
  // All lists are walked, shaped or not. Clearing both pointers lets a later create call build the
  // storage again, since it tests them for null.
  for (int l = 0; l < model->base->triangleListCount; ++l) {
    ModelTriangleList& list = model->triangleLists[l];
    Memory_Free(list.systemCopy);
    list.systemCopy = nullptr;
    if (list.deviceBuffer != nullptr)
      GraphicsApi_ID3D11Buffer_Release(static_cast<d3d11::ID3D11Buffer*>(list.deviceBuffer));
    list.deviceBuffer = nullptr;
  }
  return 0;
}

}  // namespace RuZiv
