// The Direct3D 11 model renderer's buffers, on a recording device: lists
// packed by skin class and tangent frame into chunks, buffer sizes and
// flags, the uploaded vertices against vertices laid out here from the
// format table (byte offsets, colour byte swap, bone numbers times 3),
// copy-draw repetition, the chunk limits, release and the scratch buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelRendererD3D11.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Vertex.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/dxcalls/dx_globals_guard.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_d3d11_device_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// ---- the vertex laid out from the format table ----

struct D3D11ReferenceVertex {
  const float* position;
  const float* normal;
  const std::uint8_t* diffuse;
  const std::uint8_t* specular;
  // From here on, a null pointer means the vertex lacks that element. D3D11Layout reads the
  // vertex's shape from these pointers: tangent adds the tangent frame, bones0 makes skin class 1
  // and bones1 class 2, so a caller sets each one together with its partner (binormal, weights).
  const float* uv0 = nullptr;
  const float* uv1 = nullptr;
  const float* tangent = nullptr;
  const float* binormal = nullptr;
  const std::uint8_t* bones0 = nullptr;
  const float* weights0 = nullptr;
  const std::uint8_t* bones1 = nullptr;
  const float* weights1 = nullptr;
};

// The offset counts bytes, not floats, and the vector must already be large enough, since memcpy
// neither grows it nor checks its end.
void PutFloatsAt(std::vector<std::uint8_t>& out, int offset, const float* values, int count) {
  std::memcpy(out.data() + offset, values, sizeof(float) * static_cast<std::size_t>(count));
}

// Builds the expected bytes independently of the renderer's writer, so that a wrong offset there
// shows as a difference. The fixed part takes 64 bytes, the tangent frame 24 more, and each set of
// four bones 20 (4 number bytes and 4 float weights).
std::vector<std::uint8_t> D3D11Layout(const D3D11ReferenceVertex& v) {
  const bool tangent = v.tangent != nullptr;
  const int skin = v.bones1 != nullptr ? 2 : v.bones0 != nullptr ? 1 : 0;
  // Skinning data starts after whatever precedes it: at byte 88 with a tangent frame, at 64
  // without. A class 1 vertex with tangents is therefore 88 + 20 = 108 bytes long.
  const int b = tangent ? 88 : 64;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(b + (skin == 1 ? 20 : skin == 2 ? 40 : 0)), 0);
  PutFloatsAt(out, 0, v.position, 3);
  PutFloatsAt(out, 12, v.normal, 3);
  // Swaps bytes 0 and 2 and leaves 1 and 3 in place: a source of 10, 20, 30, 40 is laid out as 30,
  // 20, 10, 40.
  const int colourOrder[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) {
    out[24 + static_cast<std::size_t>(i)] = v.diffuse[colourOrder[i]];
    out[28 + static_cast<std::size_t>(i)] = v.specular[colourOrder[i]];
  }
  const float none[2] = {0, 0};
  const float* set0 = v.uv0 != nullptr ? v.uv0 : none;
  // A missing second set repeats the first, and with no set at all both become (0, 0). Each set
  // takes four floats, the last two being 1, so the offsets stay the same however many sets the
  // model has.
  const float* set1 = v.uv1 != nullptr ? v.uv1 : set0;
  const float tc0[4] = {set0[0], set0[1], 1, 1};
  const float tc1[4] = {set1[0], set1[1], 1, 1};
  PutFloatsAt(out, 32, tc0, 4);
  PutFloatsAt(out, 48, tc1, 4);
  if (tangent) {
    PutFloatsAt(out, 64, v.tangent, 3);
    PutFloatsAt(out, 76, v.binormal, 3);
  }
  if (skin >= 1) {
    // A skin matrix is 3 rows of 4 floats, and the vertex stores the number of its first row: bone
    // 2 becomes 6. The result must fit a byte, so 85 is the highest bone number that survives
    // (255).
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(b + i)] = static_cast<std::uint8_t>(v.bones0[i] * 3);
    PutFloatsAt(out, b + 4, v.weights0, 4);
  }
  if (skin == 2) {
    for (int i = 0; i < 4; ++i)
      out[static_cast<std::size_t>(b + 20 + i)] = static_cast<std::uint8_t>(v.bones1[i] * 3);
    // The second weights follow the second four bone bytes at b + 20, which puts them at b + 24
    // and ends the vertex at b + 40.
    PutFloatsAt(out, b + 24, v.weights1, 4);
  }
  return out;
}

// ---- buffer contents through a staging copy ----

class ModelD3D11Buffers : public ModelD3D11DeviceTest {
 protected:
  // A buffer of default usage can't be mapped for reading, so its bytes go through a staging
  // buffer of the same size. The checks here are EXPECT rather than ASSERT because a fatal
  // assertion can't be used in a function that returns a value.
  static std::vector<std::uint8_t> Contents(d3d11::ID3D11Buffer* buffer) {
    d3d11::D3D11_BUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    // CopyResource needs both buffers to have equal sizes, hence the source's own ByteWidth. A
    // staging buffer may have no bind flags, so that field is 0.
    const d3d11::D3D11_BUFFER_DESC staging{desc.ByteWidth, d3d11::D3D11_USAGE_STAGING, 0,
                                           d3d11::D3D11_CPU_ACCESS_READ | d3d11::D3D11_CPU_ACCESS_WRITE, 0, 0};
    d3d11::ID3D11Buffer* copy = nullptr;
    EXPECT_EQ(g_D3D11Device->CreateBuffer(&staging, nullptr, &copy), win32::S_OK);
    g_D3D11DeviceContext->CopyResource(copy, buffer);
    d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(g_D3D11DeviceContext->Map(copy, 0, d3d11::D3D11_MAP_READ, 0, &mapped), win32::S_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
    // The mapped pointer is valid only until Unmap, so the bytes are copied out first.
    std::vector<std::uint8_t> out(bytes, bytes + desc.ByteWidth);
    g_D3D11DeviceContext->Unmap(copy, 0);
    copy->Release();
    return out;
  }

  // Reads the buffer as 16-bit indices, two bytes apiece, matching the byte width of indices * 2
  // that the tests expect.
  static std::vector<std::uint16_t> Indices(d3d11::ID3D11Buffer* buffer) {
    const std::vector<std::uint8_t> bytes = Contents(buffer);
    std::vector<std::uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }
};

// The hand-built base has three lists of different skin class or tangent use, so they can't share
// a chunk. The test follows them through build, a repeated build and release.
TEST_F(ModelD3D11Buffers, EachSkinClassGetsItsChunkOfTheRightSizesAndVertices) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 1);
  EXPECT_EQ(base->totalChunkCount, 3);

  // group, stride, vertices, indices
  struct Expected {
    // The group number is (skin class * 2 + tangent) * 9 + 2 for these lists: the class 1 list
    // with tangents gets (1 * 2 + 1) * 9 + 2 = 29. The first list's 9 indices are 6 for the main
    // pass and 3 for the outline.
    int group, stride, vertices, indices;
  } expected[] = {{(0 * 2 + 0) * 9 + 2, 64, 4, 9}, {(1 * 2 + 1) * 9 + 2, 108, 3, 3}, {(2 * 2 + 0) * 9 + 2, 104, 3, 3}};
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l);
    const Expected& e = expected[l];
    EXPECT_EQ(base->chunkCounts[e.group], 1);
    const ModelBufferChunk* chunk = base->firstChunks[e.group];
    // Fatal, because the lines below read through the chunk pointer.
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(base->triangleLists[l].chunk, chunk);
    EXPECT_EQ(chunk->vertexStride, e.stride);
    EXPECT_EQ(chunk->vertexCount, e.vertices);
    EXPECT_EQ(chunk->indexCount, e.indices);
    EXPECT_EQ(chunk->systemVertices, nullptr);
    EXPECT_EQ(chunk->systemIndices, nullptr);
    d3d11::D3D11_BUFFER_DESC desc{};
    chunk->vertexBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.ByteWidth, static_cast<unsigned>(e.vertices * e.stride));
    EXPECT_EQ(desc.Usage, d3d11::D3D11_USAGE_DEFAULT);
    EXPECT_EQ(desc.BindFlags, static_cast<unsigned>(d3d11::D3D11_BIND_VERTEX_BUFFER));
    EXPECT_EQ(desc.CPUAccessFlags, 0u);
    chunk->indexBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.ByteWidth, static_cast<unsigned>(e.indices * 2));
    EXPECT_EQ(desc.BindFlags, static_cast<unsigned>(d3d11::D3D11_BIND_INDEX_BUFFER));
  }
  // Three chunks, each with one vertex buffer and one index buffer.
  EXPECT_EQ(LiveBuffers(), 6);
  // The outline group follows the main group.
  EXPECT_EQ(base->triangleLists[0].startIndex, 0);
  EXPECT_EQ(base->triangleLists[0].outlineStartIndex, 6);
  EXPECT_EQ(Indices(base->triangleLists[0].chunk->indexBuffer),
            (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 0, 1, 2}));

  // Vertex by vertex, from the records the Part names.
  const HandModelGeometry& g = geometry_;
  std::vector<std::uint8_t> rigid, skin4, skin8;
  for (int i = 0; i < 4; ++i) {
    // The mesh's vertex record supplies colours, coordinates and the normal's number, while the
    // position comes from the list's own array, indexed directly by i.
    const ModelBaseVertexRecord& r = g.vertices[0][g.vertexIndices[0][i]];
    D3D11ReferenceVertex v{g.rigid[i].position, g.normals[r.normalIndex].normal, r.diffuse, r.specular};
    v.uv0 = r.uv[0];
    v.uv1 = r.uv[1];
    const std::vector<std::uint8_t> bytes = D3D11Layout(v);
    rigid.insert(rigid.end(), bytes.begin(), bytes.end());
  }
  for (int i = 0; i < 3; ++i) {
    // This list's vertices 0-2 take entries 1-3 of the index row, whereas positions, bones and
    // weights are still indexed from 0. Dropping the + 1 would pair positions with the wrong
    // records.
    const ModelBaseVertexRecord& r = g.vertices[1][g.vertexIndices[1][i + 1]];
    const ModelBaseNormalRecord& n = g.normals[r.normalIndex];
    D3D11ReferenceVertex v{g.skin4[i].position, n.normal, r.diffuse, r.specular};
    v.uv0 = r.uv[0];  // one set: written twice
    v.tangent = n.tangent;
    v.binormal = n.binormal;
    v.bones0 = g.skin4[i].bones;
    v.weights0 = g.skin4[i].weights;
    const std::vector<std::uint8_t> bytes = D3D11Layout(v);
    skin4.insert(skin4.end(), bytes.begin(), bytes.end());
  }
  for (int i = 0; i < 3; ++i) {
    const ModelBaseVertexRecord& r = g.vertices[2][g.vertexIndices[2][i + 1]];
    // No coordinate pointer is set for this list, so the layout expects (0, 0, 1, 1) in both sets.
    D3D11ReferenceVertex v{g.skin8[i].position, g.normals[r.normalIndex].normal, r.diffuse, r.specular};
    v.bones0 = g.skin8[i].bones;
    v.weights0 = g.skin8[i].weights;
    v.bones1 = g.skin8[i].bones2;
    // The eight weights lie in one array, unlike the bone numbers, which are split in two: the
    // second four weights start at element 4.
    v.weights1 = g.skin8[i].weights + 4;
    const std::vector<std::uint8_t> bytes = D3D11Layout(v);
    skin8.insert(skin8.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(Contents(base->triangleLists[0].chunk->vertexBuffer), rigid);
  EXPECT_EQ(Contents(base->triangleLists[1].chunk->vertexBuffer), skin4);
  EXPECT_EQ(Contents(base->triangleLists[2].chunk->vertexBuffer), skin8);

  // Built already: nothing changes, not even the stored flag.
  const int chunks = base->totalChunkCount;
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(handle, 7, 0), 0);
  EXPECT_EQ(base->deviceBuffersFlag, 1);
  EXPECT_EQ(base->totalChunkCount, chunks);
  EXPECT_EQ(LiveBuffers(), 6);

  // Released: every buffer goes, no list keeps its chunk.
  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(handle), 0);
  EXPECT_EQ(LiveBuffers(), 0);
  EXPECT_EQ(base->deviceBuffersBuilt, 0);
  EXPECT_EQ(base->totalChunkCount, 0);
  for (int l = 0; l < 3; ++l) EXPECT_EQ(base->triangleLists[l].chunk, nullptr);
}

TEST_F(ModelD3D11Buffers, CopyDrawModeRepeatsVerticesAndIndicesPerCopy) {
  const ObjectHandle handle = MakeHandBase(1);
  ModelBaseHandleData* base = Base(handle);
  // Repeat counts must be set before the build, which sizes the vertex and index data by them.
  // With 3, the quad's 4 vertices become 12 and its 6 main indices 18.
  base->triangleLists[0].repeatCount = 3;
  base->triangleLists[1].repeatCount = 2;
  base->triangleLists[2].vertexType = 7;  // placed nowhere
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);

  // The rigid list is class 1 now: three copies, each moved by its bone.
  const ModelBaseTriangleList& quad = base->triangleLists[0];
  ASSERT_NE(quad.chunk, nullptr);
  EXPECT_EQ(quad.chunk, base->firstChunks[(1 * 2 + 0) * 9 + 2]);
  EXPECT_EQ(quad.chunk->vertexStride, 84);
  EXPECT_EQ(quad.outlineStartIndex, 18);
  const std::vector<std::uint8_t> vertices = Contents(quad.chunk->vertexBuffer);
  ASSERT_EQ(vertices.size(), 12u * 84u);
  const float oneBone[4] = {1, 0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 4; ++i) {
      // Copies lie one after another: copy 2's vertex 1 is vertex 2 * 4 + 1 = 9, at byte 756.
      // Within a class 1 vertex without tangents, the bone numbers are at 64 and the weights at
      // 68.
      const std::uint8_t* vertex = vertices.data() + (c * 4 + i) * 84;
      EXPECT_EQ(vertex[64], c * 3) << "copy " << c;
      EXPECT_EQ(vertex[65] | vertex[66] | vertex[67], 0);
      EXPECT_EQ(std::memcmp(vertex + 68, oneBone, 16), 0);
      // All copies hold the same position; only the bone number tells them apart.
      EXPECT_EQ(std::memcmp(vertex, geometry_.rigid[i].position, 12), 0);
    }
  }
  // Each copy's indices are raised by 4, the quad's vertex count. The main indices of all copies
  // come first and the outline's after them, so each pass can draw one unbroken range.
  EXPECT_EQ(Indices(quad.chunk->indexBuffer),
            (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11,  // main
                                        0, 1, 2, 4, 5, 6, 8, 9, 10}));                              // outline
  // The skinned list's material has a normal map: a group of its own.
  const ModelBaseTriangleList& skinned = base->triangleLists[1];
  ASSERT_NE(skinned.chunk, nullptr);
  const std::vector<std::uint8_t> skinnedVertices = Contents(skinned.chunk->vertexBuffer);
  // Copy 1's bone numbers are raised by the list's bone count (4), then times 3.
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t* copy1 = skinnedVertices.data() + (3 + i) * 108;
    for (int b = 0; b < 4; ++b) EXPECT_EQ(copy1[88 + b], (geometry_.skin4[i].bones[b] + 4) * 3);
  }
  EXPECT_EQ(base->triangleLists[2].chunk, nullptr);
  EXPECT_EQ(base->totalChunkCount, 2);
}

TEST_F(ModelD3D11Buffers, PlacementSplitsAtTheChunkLimitsAndNeverMixesClasses) {
  // Counts only: placement reads no geometry.
  BaseLayout layout;
  layout.meshes = {MeshLayout{}, MeshLayout{}, MeshLayout{}, MeshLayout{}, MeshLayout{}};
  const ObjectHandle handle = MakeBase(layout);
  ModelBaseHandleData* base = Base(handle);
  struct ListCase {
    int type, vertices, indices;
  } lists[] = {{0, 300000, 3}, {0, 100000, 3}, {1, 10, 3}, {0, 10, 0xFFFF}, {0, 1, 3}};
  for (int l = 0; l < 5; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    list.mesh = &base->meshes[l];
    list.vertexType = static_cast<std::int16_t>(lists[l].type);
    list.vertexCount = lists[l].vertices;
    list.mainIndices.count = static_cast<std::uint16_t>(lists[l].indices);
  }
  ASSERT_TRUE(ModelD3D11_PlaceLists(base));
  const ModelBaseTriangleList* l = base->triangleLists;
  // 300,000 + 100,000 reaches 393,216: a second chunk.
  EXPECT_NE(l[0].chunk, l[1].chunk);
  // Base vertices count from the start of the list's own chunk, so the first list in a new chunk
  // has 0.
  EXPECT_EQ(l[1].baseVertex, 0);
  // The skinned list has a chain of its own.
  EXPECT_NE(l[2].chunk, l[0].chunk);
  EXPECT_NE(l[2].chunk, l[1].chunk);
  // The first chunk would still have room for these 10 vertices, but the list goes to the group's
  // newest chunk, after the 100,000 vertices already there.
  EXPECT_EQ(l[3].chunk, l[1].chunk);
  EXPECT_EQ(l[3].baseVertex, 100000);
  EXPECT_EQ(l[4].chunk, l[1].chunk);
  EXPECT_EQ(l[4].startIndex, 3 + 0xFFFF);
  EXPECT_EQ(base->chunkCounts[2], 2);
  EXPECT_EQ(base->chunkCounts[(1 * 2) * 9 + 2], 1);
  EXPECT_EQ(base->totalChunkCount, 3);
  // The lists were placed without going through Model_Hardware_CreateBaseBuffers, so the test
  // releases the chunks itself.
  ModelD3D11_ReleaseChunks(base, 0);
  EXPECT_EQ(base->totalChunkCount, 0);
}

TEST_F(ModelD3D11Buffers, IndexLimitStartsANewChunkAtExactlyItsValue) {
  BaseLayout layout;
  layout.meshes.assign(14, MeshLayout{});
  const ObjectHandle handle = MakeBase(layout);
  ModelBaseHandleData* base = Base(handle);
  // 12 lists of 65,535 indices = 786,420; then 11 more reach 786,431 (the
  // most a chunk holds); one more reaches 786,432 and goes to a new chunk.
  for (int l = 0; l < 14; ++l) {
    ModelBaseTriangleList& list = base->triangleLists[l];
    list.mesh = &base->meshes[l];
    // One vertex per list keeps the vertex total at 14 at most, so that only the index limit can
    // split the chunks.
    list.vertexCount = 1;
    list.mainIndices.count = l < 12 ? 0xFFFF : l == 12 ? 11 : 1;
  }
  ASSERT_TRUE(ModelD3D11_PlaceLists(base));
  EXPECT_EQ(base->triangleLists[12].chunk, base->triangleLists[0].chunk);
  EXPECT_EQ(base->triangleLists[0].chunk->indexCount, 786431);
  EXPECT_NE(base->triangleLists[13].chunk, base->triangleLists[0].chunk);
  EXPECT_EQ(base->triangleLists[13].startIndex, 0);
  ModelD3D11_ReleaseChunks(base, 0);
}

TEST_F(ModelD3D11Buffers, ShapeBuffersAreTheModelsOwnAndGoWithTheBase) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  // Shapes are marked on the base before the model is made, and the model exists before the build,
  // which creates the vertex buffers for its shaped lists. Lists 0 and 1 are marked; list 2 is not
  // and stays without one.
  base->frames[0].shapeCount = 1;
  base->meshes[0].hasShapes = 1;
  base->meshes[1].hasShapes = 1;
  const ObjectHandle model = MakeModel(handle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  // 6 chunk buffers and the two shaped lists' own vertex buffers.
  EXPECT_EQ(LiveBuffers(), 8);
  d3d11::D3D11_BUFFER_DESC desc{};
  static_cast<d3d11::ID3D11Buffer*>(Model(model)->triangleLists[1].deviceBuffer)->GetDesc(&desc);
  EXPECT_EQ(desc.ByteWidth, 108u * 3u);
  EXPECT_EQ(Model(model)->triangleLists[2].deviceBuffer, nullptr);
  // The build leaves the shapes marked as changed, so the next shape update has work to do.
  EXPECT_EQ(Model(model)->shapesDirty, 1);
  EXPECT_EQ(Model_Hardware_ReleaseBaseBuffers(handle), 0);
  EXPECT_EQ(LiveBuffers(), 0);
  EXPECT_EQ(Model(model)->triangleLists[0].deviceBuffer, nullptr);
}

// A shape moves record 2 of the quad's mesh by (4e6, 0, 0) x its weight
// (large, so that even a weight below the cut-off would show); the
// model's own vertex buffer of the list then holds the frame's positions
// of its records, moved, with everything else as the chunk has it.
TEST_F(ModelD3D11Buffers, ShapesRewriteTheListsOwnVerticesByTheirWeights) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  QuadShape quadShape(base);
  ModelFrameShape& shape = quadShape.shape;
  const ObjectHandle modelHandle = MakeModel(handle);
  ModelHandleData* model = Model(modelHandle);
  quadShape.Attach(model);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  auto* buffer = static_cast<d3d11::ID3D11Buffer*>(model->triangleLists[0].deviceBuffer);
  ASSERT_NE(buffer, nullptr);

  // The expected move is 4e6 times the effective weight: 0.5 alone gives 2e6. In mode 0 the
  // animation adds 0.5 * 0.5 to the shape's 0.25, which again gives 2e6. The weight 5e-8 would
  // move the vertex by 0.2 if it were applied.
  struct Row {
    const char* name;
    int mode;
    float weight;
    std::uint8_t shapesOff;
    float moved;  // x added to record 2's position
  } rows[] = {{"alone, half", 1, 0.5f, 0, 2e6f},
              {"below the smallest weight", 1, 5e-8f, 0, 0.0f},
              {"unknown mode", 3, 0.5f, 0, 0.0f},
              {"with the animation's weight", 0, 0.25f, 0, 4e6f * (0.25f + 0.5f * 0.5f)},
              {"shapes off", 1, 0.5f, 1, 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    shape.weightMode = row.mode;
    shape.weight = row.weight;
    model->shapesOff = row.shapesOff;
    // The update clears both marks, so each row sets them again; otherwise the buffer could keep
    // the previous row's positions.
    model->shapesDirty = 1;
    model->frames[0].shapeDirty = 1;
    ASSERT_EQ(Model_Hardware_UpdateShapes(modelHandle), 0);
    EXPECT_EQ(model->shapesDirty, 0);
    EXPECT_EQ(model->frames[0].shapeDirty, 0);
    const std::vector<std::uint8_t> vertices = Contents(buffer);
    ASSERT_EQ(vertices.size(), 4u * 64u);
    for (int i = 0; i < 4; ++i) {
      float expected[3];
      QuadShape::ExpectedPosition(geometry_, i, row.moved, expected);
      float position[3];
      std::memcpy(position, vertices.data() + i * 64, sizeof position);
      for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(position[a], expected[a]) << "vertex " << i << " axis " << a;
      // The rest of the vertex is the list's own.
      const std::vector<std::uint8_t> chunk = Contents(base->triangleLists[0].chunk->vertexBuffer);
      // The 52 bytes after the position (64 - 12) must equal those in the shared chunk.
      EXPECT_EQ(std::memcmp(vertices.data() + i * 64 + 12, chunk.data() + i * 64 + 12, 52), 0);
    }
  }
  // Nothing changed since: no rewrite.
  EXPECT_EQ(Model_Hardware_UpdateShapes(modelHandle), 0);
}

TEST_F(ModelD3D11Buffers, AFailedBuildReleasesEverythingAndStaysUnbuilt) {
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  // The device refuses every buffer: the chunks already made go too.
  d3d11::SetDeviceRemoved(g_D3D11Device, static_cast<win32::HRESULT>(0x887A0005));
  EXPECT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), -1);
  EXPECT_EQ(base->deviceBuffersBuilt, 0);
  EXPECT_EQ(base->totalChunkCount, 0);
  // The chunks are gone, so a pointer left in a list would dangle.
  for (int l = 0; l < 3; ++l) EXPECT_EQ(base->triangleLists[l].chunk, nullptr);
  EXPECT_EQ(LiveBuffers(), 0);
}

TEST_F(ModelD3D11Buffers, TheScratchBufferGrowsWithHeadroomAndNeverShrinks) {
  struct Step {
    // The capacities fit the request plus 16,384 bytes, rounded up to a multiple of 16: 100 gives
    // 16,484, then 16,496. A request equal to the capacity still fits; one byte more gives 32,881,
    // then 32,896.
    int request;
    std::size_t capacity;
  } steps[] = {{100, 16496}, {16496, 16496}, {50, 16496}, {16497, 32896}, {0, 32896}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.request);
    const void* before = g_ModelD3D11WorkBuffer.data;
    EXPECT_EQ(MDL_D3D11_SetupGenericBuffer(s.request), 0);
    EXPECT_EQ(g_ModelD3D11WorkBuffer.size, s.capacity);
    // While the capacity stays at 16,496 the memory must stay in place too. The first request is
    // exempt when no buffer exists yet.
    if (before != nullptr && s.capacity == 16496) {
      EXPECT_EQ(g_ModelD3D11WorkBuffer.data, before);
    }
  }
}

TEST(ModelD3D11Vertex, StridesAndCoordinateSetFallbacks) {
  // The arguments are skin class and tangent use. The strides add up as 64, plus 24 with tangents,
  // plus 20 per set of four bones: class 2 with tangents is 64 + 24 + 40 = 128.
  EXPECT_EQ(MDL_D3D11_GetVertexStride(0, 0), 64);
  EXPECT_EQ(MDL_D3D11_GetVertexStride(0, 1), 88);
  EXPECT_EQ(MDL_D3D11_GetVertexStride(1, 0), 84);
  EXPECT_EQ(MDL_D3D11_GetVertexStride(1, 1), 108);
  EXPECT_EQ(MDL_D3D11_GetVertexStride(2, 0), 104);
  EXPECT_EQ(MDL_D3D11_GetVertexStride(2, 1), 128);
  const float position[3] = {1, 2, 3}, normal[3] = {4, 5, 6}, uv0[2] = {0.5f, 0.75f}, uv1[2] = {7, 8};
  const std::uint8_t diffuse[4] = {10, 20, 30, 40}, specular[4] = {50, 60, 70, 80};
  struct Case {
    const char* name;
    const float* set0;
    const float* set1;
  } cases[] = {{"two sets", uv0, uv1}, {"one set", uv0, nullptr}, {"none", nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler differs from the bytes expected here, so one the writer skips shows up in the
    // comparison.
    std::vector<std::uint8_t> written(64, 0xEE);
    std::uint8_t* cursor = written.data();
    MDL_D3D11_WriteVertex(&cursor, position, normal, diffuse, specular, c.set0, c.set1, nullptr, nullptr, {});
    // The writer moves the cursor on by exactly one vertex, which lets a caller write vertices
    // back to back.
    EXPECT_EQ(cursor, written.data() + 64);
    D3D11ReferenceVertex v{position, normal, diffuse, specular};
    v.uv0 = c.set0;
    v.uv1 = c.set1;
    EXPECT_EQ(written, D3D11Layout(v));
  }
}

}  // namespace
}  // namespace model_test
