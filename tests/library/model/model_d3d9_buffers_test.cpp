// The Direct3D 9 model renderer's buffers, on a recording device: lists
// packed by vertex group into chunks, the creation and lock calls with
// their sizes, usages, formats and flags, the written vertices against
// vertices laid out here from the layout table, copy-draw repetition, the
// chunk limits, devices without programmable shaders, failure, release,
// and the shape buffers rewritten with the discard flag.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/model/RzModelHardware.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Layout.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/model/model_d3d9_device_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// ---- the layout table, written out ----

struct LayoutRow {
  int boneBytes;   // 0, 4 or 8 bone bytes from offset 12
  int weights;     // floats after the bone bytes
  int tangent;     // offset, -1 none
  int binormal;
  int normal;
  int diffuse;
  int specular;
  int sets;
  int strideBase;  // stride = strideBase + 16 x sets
};
// [skin class][tangent frame]
constexpr LayoutRow kLayouts[3][2] = {
    {{0, 0, -1, -1, 12, 24, 28, 32, 64}, {0, 0, 12, 24, 36, 48, 52, 56, 56}},
    {{4, 4, -1, -1, 32, 44, 48, 52, 52}, {4, 4, 32, 44, 56, 68, 72, 76, 76}},
    {{8, 8, -1, -1, 52, 64, 68, 72, 72}, {8, 8, 52, 64, 76, 88, 92, 96, 96}}};

struct D3D9ReferenceVertex {
  int skinClass = 0;
  int tangentFrame = 0;
  int sets = 0;  // the group's
  int ownSets = 0;  // the mesh's
  const float* position = nullptr;
  const ModelBaseNormalRecord* normal = nullptr;
  const ModelBaseVertexRecord* vertex = nullptr;
  std::vector<int> bones;  // as the position record holds them
  const float* weights = nullptr;
};

void PutFloats(std::vector<std::uint8_t>& out, int at, const float* values, int count) {
  std::memcpy(out.data() + at, values, sizeof(float) * static_cast<std::size_t>(count));
}

std::vector<std::uint8_t> D3D9Layout(const D3D9ReferenceVertex& v) {
  const LayoutRow& row = kLayouts[v.skinClass][v.tangentFrame];
  std::vector<std::uint8_t> out(static_cast<std::size_t>(row.strideBase + 16 * v.sets), 0);
  PutFloats(out, 0, v.position, 3);
  for (int b = 0; b < row.boneBytes; ++b) out[12 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(3 * v.bones[b]);
  if (row.weights != 0) PutFloats(out, 12 + row.boneBytes, v.weights, row.weights);
  if (row.tangent >= 0) {
    PutFloats(out, row.tangent, v.normal->tangent, 3);
    PutFloats(out, row.binormal, v.normal->binormal, 3);
  }
  PutFloats(out, row.normal, v.normal->normal, 3);
  std::memcpy(out.data() + row.diffuse, v.vertex->diffuse, 4);
  std::memcpy(out.data() + row.specular, v.vertex->specular, 4);
  for (int s = 0; s < v.sets; ++s) {
    const int from = v.ownSets == 1 ? 0 : s;
    const float set[4] = {v.vertex->uv[from][0], v.vertex->uv[from][1], 1, 1};
    PutFloats(out, row.sets + 16 * s, set, 4);
  }
  return out;
}

class ModelD3D9Buffers : public ModelD3D9DeviceTest {
 protected:
  static std::vector<std::uint8_t> Bytes(const void* buffer, std::size_t offset, std::size_t size, bool index) {
    const std::uint8_t* memory =
        index ? d3d9::RecordingBufferMemory(static_cast<const d3d9::IDirect3DIndexBuffer9*>(buffer))
              : d3d9::RecordingBufferMemory(static_cast<const d3d9::IDirect3DVertexBuffer9*>(buffer));
    return std::vector<std::uint8_t>(memory + offset, memory + offset + size);
  }
  static std::vector<std::uint16_t> Indices(const ModelD3D9BufferChunk* chunk) {
    const std::vector<std::uint8_t> bytes =
        Bytes(chunk->objects->indexBuffer, 0, static_cast<std::size_t>(chunk->indexCount) * 2, true);
    std::vector<std::uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
  // The hand-built list l's vertex i as the layout table lays it out.
  D3D9ReferenceVertex HandVertex(int l, int i, int skinClass) const {
    D3D9ReferenceVertex v;
    const ModelBaseVertexRecord& record = geometry_.vertices[l][l == 0 ? 3 - i : 2 - i];
    v.vertex = &record;
    v.normal = &geometry_.normals[record.normalIndex];
    v.skinClass = skinClass;
    v.tangentFrame = l == 1 ? 1 : 0;
    v.ownSets = l == 0 ? 2 : l == 1 ? 1 : 0;
    v.sets = l == 2 ? 0 : 2;
    if (l == 0) {
      v.position = geometry_.rigid[i].position;
      if (skinClass == 1) {
        static const float kRigidWeights[4] = {1, 0, 0, 0};
        v.bones = {0, 0, 0, 0};
        v.weights = kRigidWeights;
      }
    } else if (l == 1) {
      v.position = geometry_.skin4[i].position;
      v.bones.assign(geometry_.skin4[i].bones, geometry_.skin4[i].bones + 4);
      v.weights = geometry_.skin4[i].weights;
    } else {
      v.position = geometry_.skin8[i].position;
      v.bones.assign(geometry_.skin8[i].bones, geometry_.skin8[i].bones + 4);
      v.bones.insert(v.bones.end(), geometry_.skin8[i].bones2, geometry_.skin8[i].bones2 + 4);
      v.weights = geometry_.skin8[i].weights;
    }
    return v;
  }
};

constexpr d3d9::DWORD kWriteOnly = 0x8;
constexpr d3d9::DWORD kDynamic = 0x200;
constexpr d3d9::DWORD kDiscard = 0x2000;
constexpr d3d9::DWORD kIndex16 = 101;

TEST_F(ModelD3D9Buffers, EachGroupGetsAChunkCreatedLockedWholeAndWrittenOnce) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 1);
  // Groups: set count + 9 x (tangent + 2 x skin class); one set counts as two.
  const int groups[3] = {2, 2 + 9 * (1 + 2 * 1), 0 + 9 * (0 + 2 * 2)};
  for (int g = 0; g < kModelD3D9Groups; ++g) {
    const bool used = g == groups[0] || g == groups[1] || g == groups[2];
    EXPECT_EQ(base->d3d9ChunkCounts[g], used ? 1 : 0) << "group " << g;
  }
  EXPECT_EQ(base->d3d9TotalChunkCount, 3);

  // Creations in group order, each buffer locked whole without flags right
  // after it was made, every lock undone at the end.
  struct Expected {
    bool index;
    d3d9::UINT length;
    d3d9::DWORD format;
  } expected[] = {{false, 4 * 96, 0xD2 | 0x200 | (2u << 16) | (2u << 18)},
                  {true, (6 + 3) * 2, kIndex16},
                  {false, 3 * 108, 0},
                  {true, 3 * 2, kIndex16},
                  {false, 3 * 72, 0},
                  {true, 3 * 2, kIndex16}};
  const d3d9::DeviceRecord sent = Sent();
  ASSERT_EQ(sent.bufferCreations.size(), 6u);
  ASSERT_EQ(sent.bufferLocks.size(), 6u);
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    const d3d9::BufferCreation& made = sent.bufferCreations[c];
    EXPECT_EQ(made.index, expected[c].index);
    EXPECT_EQ(made.length, expected[c].length);
    EXPECT_EQ(made.usage, kWriteOnly);
    EXPECT_EQ(made.format, expected[c].format);
    EXPECT_EQ(made.pool, 0);
    EXPECT_EQ(sent.bufferLocks[c].buffer, made.buffer);
    EXPECT_EQ(sent.bufferLocks[c].offset, 0u);
    EXPECT_EQ(sent.bufferLocks[c].size, 0u);
    EXPECT_EQ(sent.bufferLocks[c].flags, 0u);
  }
  EXPECT_EQ(sent.bufferUnlocks, 6);

  // The vertices and indices written.
  const int strides[3] = {96, 108, 72};
  for (int l = 0; l < 3; ++l) {
    const ModelBaseTriangleList& list = base->triangleLists[l];
    ASSERT_NE(list.d3d9Chunk, nullptr);
    EXPECT_EQ(list.d3d9Chunk->vertexStride, strides[l]);
    EXPECT_EQ(list.d3d9FirstVertex, 0);
    EXPECT_EQ(list.d3d9FirstIndex, 0);
    for (int i = 0; i < list.vertexCount; ++i) {
      const std::vector<std::uint8_t> want = D3D9Layout(HandVertex(l, i, l));
      EXPECT_EQ(Bytes(list.d3d9Chunk->objects->vertexBuffer, static_cast<std::size_t>(i) * strides[l], want.size(),
                      false),
                want)
          << "list " << l << " vertex " << i;
    }
  }
  EXPECT_EQ(Indices(base->triangleLists[0].d3d9Chunk), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
  EXPECT_EQ(base->triangleLists[0].d3d9FirstOutlineIndex, 6);
  EXPECT_EQ(Indices(base->triangleLists[2].d3d9Chunk), (std::vector<std::uint16_t>{0, 1, 2}));

  // Built already: no device call.
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(Sent().bufferCreations.size(), 6u);
  EXPECT_EQ(Sent().bufferLocks.size(), 6u);
}

// Copies k of a list: bone bytes + 3k x bones per copy (a rigid list's
// single bone byte is 3k), indices + k x vertex count; all copies' main
// indices before all copies' outline indices.
TEST_F(ModelD3D9Buffers, CopyDrawModeRepeatsVerticesAndIndicesPerCopy) {
  const ObjectHandle handle = MakeHandBase(1);
  ModelBaseHandleData* base = Base(handle);
  base->triangleLists[0].repeatCount = 3;
  base->triangleLists[1].repeatCount = 2;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  const ModelBaseTriangleList& quad = base->triangleLists[0];
  // The rigid quad is skinned in copy-draw mode: group 2 + 9 x 2.
  EXPECT_EQ(base->d3d9ChunkCounts[20], 1);
  ASSERT_NE(quad.d3d9Chunk, nullptr);
  EXPECT_EQ(quad.d3d9Chunk->vertexStride, 84);
  EXPECT_EQ(quad.d3d9Chunk->vertexCount, 12);
  EXPECT_EQ(quad.d3d9FirstOutlineIndex, 18);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 4; ++i) {
      std::vector<std::uint8_t> want = D3D9Layout(HandVertex(0, i, 1));
      want[12] = static_cast<std::uint8_t>(3 * c);
      EXPECT_EQ(Bytes(quad.d3d9Chunk->objects->vertexBuffer, static_cast<std::size_t>(4 * c + i) * 84, want.size(),
                      false),
                want)
          << "copy " << c << " vertex " << i;
    }
  }
  EXPECT_EQ(Indices(quad.d3d9Chunk), (std::vector<std::uint16_t>{0, 1, 2,  0, 2, 3,  4, 5, 6,  4, 6, 7,
                                                                 8, 9, 10, 8, 10, 11, 0, 1, 2, 4, 5, 6,
                                                                 8, 9, 10}));
  const ModelBaseTriangleList& skinned = base->triangleLists[1];
  for (int i = 0; i < 3; ++i) {
    std::vector<std::uint8_t> want = D3D9Layout(HandVertex(1, i, 1));
    for (int b = 0; b < 4; ++b) want[12 + static_cast<std::size_t>(b)] += 3 * 4;
    EXPECT_EQ(Bytes(skinned.d3d9Chunk->objects->vertexBuffer, static_cast<std::size_t>(3 + i) * 108, want.size(),
                    false),
              want)
        << "second copy, vertex " << i;
  }
  EXPECT_EQ(Indices(skinned.d3d9Chunk), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
}

// Sets a mesh names beyond what its vertex records hold are written as
// (0, 0, 1, 1); those the records hold come from them.
TEST_F(ModelD3D9Buffers, CoordinateSetsBeyondTheRecordReadNothingOfTheNext) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  base->meshes[0].texCoordSetCount = 4;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  const ModelBaseTriangleList& quad = base->triangleLists[0];
  EXPECT_EQ(base->d3d9ChunkCounts[4], 1);
  ASSERT_EQ(quad.d3d9Chunk->vertexStride, 64 + 16 * 4);
  for (int i = 0; i < 4; ++i) {
    const ModelBaseVertexRecord& record = geometry_.vertices[0][3 - i];
    const float sets[4][4] = {{record.uv[0][0], record.uv[0][1], 1, 1},
                              {record.uv[1][0], record.uv[1][1], 1, 1},
                              {0, 0, 1, 1},
                              {0, 0, 1, 1}};
    std::vector<std::uint8_t> want(64);
    std::memcpy(want.data(), sets, 64);
    EXPECT_EQ(Bytes(quad.d3d9Chunk->objects->vertexBuffer, static_cast<std::size_t>(i) * 128 + 32, 64, false), want)
        << "vertex " << i;
  }
}

TEST_F(ModelD3D9Buffers, PlacementSplitsAtTheChunkLimits) {
  // Counts only: placement reads no geometry.
  BaseLayout layout;
  layout.meshes.assign(17, MeshLayout{});
  const ObjectHandle handle = MakeBase(layout);
  ModelBaseHandleData* base = Base(handle);
  // Rigid lists: 12 of 65,535 indices = 786,420; 11 more reach 786,431,
  // which stays; one more would reach 786,432 and opens a new chunk.
  // Four-bone lists: 300,000 + 93,215 vertices reach 393,215 (stays); one
  // more vertex would reach 393,216 (a new chunk).
  const struct {
    int type, vertices, indices;
  } lists[17] = {{0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF},
                 {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF}, {0, 1, 0xFFFF},
                 {0, 1, 11},     {0, 1, 1},      {1, 300000, 3}, {1, 93215, 3}, {1, 1, 3}};
  for (int l = 0; l < 17; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    list.mesh = &base->meshes[l];
    list.vertexType = static_cast<std::int16_t>(lists[l].type);
    list.vertexCount = lists[l].vertices;
    list.mainIndices.count = static_cast<std::uint16_t>(lists[l].indices);
  }
  ASSERT_TRUE(ModelD3D9_PlaceLists(base));
  const ModelBaseTriangleList* l = base->triangleLists;
  EXPECT_EQ(l[12].d3d9Chunk, l[0].d3d9Chunk);
  EXPECT_EQ(l[0].d3d9Chunk->indexCount, 786431);
  EXPECT_NE(l[13].d3d9Chunk, l[0].d3d9Chunk);
  EXPECT_EQ(l[13].d3d9FirstIndex, 0);
  EXPECT_EQ(l[15].d3d9Chunk, l[14].d3d9Chunk);
  EXPECT_EQ(l[15].d3d9FirstVertex, 300000);
  EXPECT_NE(l[16].d3d9Chunk, l[14].d3d9Chunk);
  EXPECT_EQ(l[16].d3d9FirstVertex, 0);
  EXPECT_EQ(base->d3d9ChunkCounts[0], 2);
  EXPECT_EQ(base->d3d9ChunkCounts[18], 2);
  EXPECT_EQ(base->d3d9TotalChunkCount, 4);
  EXPECT_EQ(base->d3d9FirstChunks[0], l[0].d3d9Chunk);
  EXPECT_EQ(base->d3d9CurrentChunks[0], l[13].d3d9Chunk);
  EXPECT_EQ(l[13].d3d9Chunk->previous, l[0].d3d9Chunk);
  ModelD3D9_DropChunks(base, 0);
  EXPECT_EQ(base->d3d9TotalChunkCount, 0);
  EXPECT_EQ(l[0].d3d9Chunk, nullptr);
}

// A group whose last chunk got no indices loses that chunk again; a base
// of free-bone lists alone gets no chunk, and is built all the same.
TEST_F(ModelD3D9Buffers, ListsWithoutIndicesOrDeviceLayoutGetNoChunk) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  base->triangleLists[2].mainIndices.count = 0;
  for (int l = 0; l < 2; ++l) base->triangleLists[l].vertexType = 3;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 1);
  EXPECT_EQ(base->d3d9TotalChunkCount, 0);
  for (int l = 0; l < 3; ++l) EXPECT_EQ(base->triangleLists[l].d3d9Chunk, nullptr) << l;
  EXPECT_EQ(Sent().bufferCreations.size(), 0u);
}

// Without programmable shaders only rigid lists without tangent frame keep
// a place; the chunks of declaration layouts are made no objects and
// dropped. Without shader model 2.0 nothing is built at all.
TEST_F(ModelD3D9Buffers, WithoutShadersOnlyFixedFormatListsKeepAPlace) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  g_D3D9ProgrammableShadersInUse = 0;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_NE(base->triangleLists[0].d3d9Chunk, nullptr);
  EXPECT_EQ(base->triangleLists[1].d3d9Chunk, nullptr);
  EXPECT_EQ(base->triangleLists[2].d3d9Chunk, nullptr);
  EXPECT_EQ(base->d3d9TotalChunkCount, 1);
  EXPECT_EQ(base->d3d9ChunkCounts[2], 1);
  EXPECT_EQ(Sent().bufferCreations.size(), 2u);
  EXPECT_EQ(LiveBuffers(), 2);
  ASSERT_EQ(Model_Hardware_ReleaseBaseBuffers(handle), 0);

  TakeShadersAway();
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 0);
  EXPECT_EQ(Sent().bufferCreations.size(), 2u);
}

// A creation failing part-way leaves nothing: every buffer made so far is
// unlocked and released, the tables are zero and no list has a place.
TEST_F(ModelD3D9Buffers, AFailedBuildReleasesEverythingAndStaysUnbuilt) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  for (const int made : {0, 1, 3, 5}) {
    SCOPED_TRACE(made);
    d3d9::FailBufferCreations(made);
    const d3d9::DeviceRecord before = Sent();
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), -1);
    EXPECT_EQ(base->deviceBuffersBuilt, 0);
    EXPECT_EQ(base->d3d9TotalChunkCount, 0);
    for (int g = 0; g < kModelD3D9Groups; ++g) {
      EXPECT_EQ(base->d3d9ChunkCounts[g], 0);
      EXPECT_EQ(base->d3d9FirstChunks[g], nullptr);
    }
    for (int l = 0; l < 3; ++l) EXPECT_EQ(base->triangleLists[l].d3d9Chunk, nullptr);
    EXPECT_EQ(LiveBuffers(), 0);
    const d3d9::DeviceRecord after = Sent();
    EXPECT_EQ(after.bufferUnlocks - before.bufferUnlocks,
              static_cast<int>(after.bufferLocks.size() - before.bufferLocks.size()));
  }
  d3d9::FailBufferCreations(-1);
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(LiveBuffers(), 6);
}

TEST_F(ModelD3D9Buffers, ReleaseFreesEveryChunkAndTheModelsBuffers) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  // Never built: nothing to do, nothing called.
  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(handle), 0);
  EXPECT_EQ(Sent().bufferCreations.size(), 0u);
  base->frames[0].shapeCount = 1;
  base->meshes[0].hasShapes = 1;
  base->meshes[1].hasShapes = 1;
  const ObjectHandle model = MakeModel(handle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  // Six chunk buffers, then the shaped lists' own: rigid quad and skinned
  // triangle, each the chunk's stride x the list's vertices, dynamic.
  EXPECT_EQ(LiveBuffers(), 8);
  const d3d9::DeviceRecord sent = Sent();
  ASSERT_EQ(sent.bufferCreations.size(), 8u);
  EXPECT_EQ(sent.bufferCreations[6].length, 96u * 4u);
  EXPECT_EQ(sent.bufferCreations[6].usage, kDynamic | kWriteOnly);
  EXPECT_EQ(sent.bufferCreations[6].format, sent.bufferCreations[0].format);
  EXPECT_EQ(sent.bufferCreations[7].length, 108u * 3u);
  EXPECT_EQ(sent.bufferCreations[7].format, 0u);
  EXPECT_EQ(Model(model)->triangleLists[2].deviceBuffer, nullptr);
  EXPECT_EQ(Model(model)->shapesDirty, 1);
  EXPECT_EQ(Model(model)->frames[0].shapeDirty, 1);

  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(handle), 0);
  EXPECT_EQ(LiveBuffers(), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 0);
  EXPECT_EQ(base->d3d9TotalChunkCount, 0);
  for (int l = 0; l < 3; ++l) {
    EXPECT_EQ(base->triangleLists[l].d3d9Chunk, nullptr);
    EXPECT_EQ(Model(model)->triangleLists[l].deviceBuffer, nullptr);
  }
}

// On a device without programmable shaders only the rigid list gets a
// model buffer (the skinned list has no chunk there anyway).
TEST_F(ModelD3D9Buffers, WithoutShadersOnlyRigidListsGetModelBuffers) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  base->frames[0].shapeCount = 1;
  for (int m = 0; m < 3; ++m) base->meshes[m].hasShapes = 1;
  const ObjectHandle model = MakeModel(handle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  // Shaders go after the build: the skinned lists keep their chunks.
  g_D3D9ProgrammableShadersInUse = 0;
  ASSERT_EQ(Model_Hardware_ReleaseModelBuffers(model), 0);
  ASSERT_EQ(Model_Hardware_CreateModelBuffers(model, 0), 0);
  EXPECT_NE(Model(model)->triangleLists[0].deviceBuffer, nullptr);
  EXPECT_EQ(Model(model)->triangleLists[1].deviceBuffer, nullptr);
  EXPECT_EQ(Model(model)->triangleLists[2].deviceBuffer, nullptr);
}

// A shape moves record 2 of the quad's mesh by (4e6, 0, 0) x its rate.
// The model's own buffer of the list is locked whole with the discard flag
// and holds the chunk's vertices with the moved positions; without a
// buffer the positions go to the list's position copy.
TEST_F(ModelD3D9Buffers, ShapesRewriteTheListsOwnVerticesByTheirRates) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  QuadShape quadShape(base);
  ModelFrameShape& shape = quadShape.shape;
  ModelPositionRigid* copy = quadShape.copy;
  const ObjectHandle modelHandle = MakeModel(handle);
  ModelHandleData* model = Model(modelHandle);
  quadShape.Attach(model);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  auto* buffer = static_cast<d3d9::IDirect3DVertexBuffer9*>(model->triangleLists[0].deviceBuffer);
  ASSERT_NE(buffer, nullptr);
  const void* chunkBuffer = base->triangleLists[0].d3d9Chunk->objects->vertexBuffer;

  struct Row {
    const char* name;
    int mode;
    float rate;
    std::uint8_t shapesOff;
    float moved;  // x added to record 2's position
  } rows[] = {{"alone, half", 1, 0.5f, 0, 2e6f},
              {"negative", 1, -0.5f, 0, 0.0f},
              {"below the smallest rate", 1, 5e-8f, 0, 0.0f},
              {"unknown mode", 3, 0.5f, 0, 0.0f},
              {"with the animation's rate", 0, 0.25f, 0, 4e6f * (0.25f + 0.5f * 0.5f)},
              {"shapes off", 1, 0.5f, 1, 0.0f}};
  for (const bool ownBuffer : {true, false}) {
    if (!ownBuffer) {
      // The slot emptied: the positions go to the copy instead.
      ASSERT_EQ(Model_Hardware_ReleaseModelBuffers(modelHandle), 0);
      model->triangleLists[0].systemCopy = copy;
    }
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (ownBuffer ? ", own buffer" : ", position copy"));
      shape.weightMode = row.mode;
      shape.weight = row.rate;
      model->shapesOff = row.shapesOff;
      model->shapesDirty = 1;
      model->frames[0].shapeDirty = 1;
      const std::size_t locksBefore = Sent().bufferLocks.size();
      ASSERT_EQ(Model_Hardware_UpdateShapes(modelHandle), 0);
      EXPECT_EQ(model->shapesDirty, 0);
      EXPECT_EQ(model->frames[0].shapeDirty, 0);
      const d3d9::DeviceRecord sent = Sent();
      ASSERT_EQ(sent.bufferLocks.size(), locksBefore + (ownBuffer ? 1 : 0));
      if (ownBuffer) {
        EXPECT_EQ(sent.bufferLocks.back().buffer, buffer);
        EXPECT_EQ(sent.bufferLocks.back().size, 0u);
        EXPECT_EQ(sent.bufferLocks.back().flags, kDiscard);
      }
      for (int i = 0; i < 4; ++i) {
        float expected[3];
        QuadShape::ExpectedPosition(geometry_, i, row.moved, expected);
        float position[3];
        if (ownBuffer) {
          std::memcpy(position, Bytes(buffer, static_cast<std::size_t>(i) * 96, 12, false).data(), 12);
          // The rest of the vertex is the chunk's.
          EXPECT_EQ(Bytes(buffer, static_cast<std::size_t>(i) * 96 + 12, 84, false),
                    Bytes(chunkBuffer, static_cast<std::size_t>(i) * 96 + 12, 84, false));
        } else {
          std::memcpy(position, copy[i].position, sizeof position);
          EXPECT_EQ(copy[i].reserved, 0.0f);
        }
        for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(position[a], expected[a]) << "vertex " << i << " axis " << a;
      }
    }
  }
  // Nothing changed since: nothing rewritten.
  const std::size_t locks = Sent().bufferLocks.size();
  EXPECT_EQ(Model_Hardware_UpdateShapes(modelHandle), 0);
  EXPECT_EQ(Sent().bufferLocks.size(), locks);
}

}  // namespace
}  // namespace model_test
