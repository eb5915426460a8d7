// Drawing the hand-built model on a Direct3D 9 recording device, read from
// what reaches the device: per list the declaration of its chunk's layout
// and its skin digit, its chunk's buffers, its matrices from c94 and one indexed draw with its
// index range; copies drawn in batches of the repeat count; the one-list
// filter in both passes; the outline pass of toon meshes; lists without a
// device form going through the fixed-function path in between; and the
// state a model draw begins with. The recording device makes the back
// end's model shaders as stand-ins that keep their code, so the slot of
// the table each list set is known.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Buffers.h"
#include "library/model/d3d9/RzModelD3D9_Draw.h"
#include "library/model/RzModelOutlineWidth.h"
#include "library/model/d3d9/RzModelD3D9_MaterialParts.h"
#include "tests/library/model/model_d3d9_device_fixture.h"
#include "tests/library/model/model_outline_scene.h"

namespace model_test {
namespace {

using namespace RuZiv;

// One indexed draw as the device got it.
struct Indexed {
  int baseVertex;
  unsigned vertexCount;
  unsigned startIndex;
  unsigned primitives;
  bool operator==(const Indexed&) const = default;
};

class ModelD3D9Draw : public ModelD3D9DeviceTest {
 protected:
  void SetUp() override {
    ModelD3D9DeviceTest::SetUp();
    savedSystem_ = g_ModelSystem;
    std::memcpy(savedDeclarations_, g_D3D9ModelDeclarations, sizeof savedDeclarations_);
    // Declarations the recording device would not make: distinct stand-in
    // addresses, so the one set tells its (tangent, skin, sets).
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 3; ++s)
        for (int n = 0; n < 9; ++n)
          g_D3D9ModelDeclarations[t][s][n] = reinterpret_cast<d3d9::IDirect3DVertexDeclaration9*>(&marks_[t][s][n]);
    // Stand-ins for the default textures, so that nothing is made.
    g_ModelSystem.whiteTexture = 0x7001;
    g_ModelSystem.blackTexture = 0x7002;
    g_ModelSystem.stepRampTexture = 0x7003;
    g_ModelSystem.greyRampTexture = 0x7004;
    d3d9::MakeRecordingShaders(true);
    expandedHere_ = Graphics_D3D9_ShaderCode_BaseExpanded() == 0;
    ASSERT_EQ(Graphics_D3D9_ShaderCode_ExpandBase(), 1);
  }
  void TearDown() override {
    std::memcpy(g_D3D9ModelDeclarations, savedDeclarations_, sizeof savedDeclarations_);
    const std::int32_t worldIsIdentity = g_ModelSystem.worldIsIdentity;
    ModelD3D9DeviceTest::TearDown();
    if (expandedHere_) Graphics_D3D9_ShaderCode_ReleaseBase();
    g_ModelSystem.whiteTexture = savedSystem_.whiteTexture;
    g_ModelSystem.blackTexture = savedSystem_.blackTexture;
    g_ModelSystem.stepRampTexture = savedSystem_.stepRampTexture;
    g_ModelSystem.greyRampTexture = savedSystem_.greyRampTexture;
    g_ModelSystem.worldIsIdentity = worldIsIdentity;
  }

  // Material 1 loses its normal map, so that the four-bone list's chunk
  // has the layout without a tangent frame.
  static void DropNormalMap(ModelBaseHandleData* base) { base->materials[1].normalMapCount = 0; }

  // A built base and one model: frame 0's bones point at skin matrices
  // numbered 100, 200, ... so a register tells where it came from.
  ModelHandleData* MakeDrawnModel(int copyDrawMode = 0, bool normalMap = false) {
    const ObjectHandle base = MakeHandBase(copyDrawMode);
    if (!normalMap) DropNormalMap(Base(base));
    return BuildDrawnModel(base);
  }
  // The model of a hand-built base, made ready for drawing as above.
  ModelHandleData* BuildDrawnModel(ObjectHandle base) {
    const ObjectHandle handle = MakeModel(base);
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    ModelHandleData* model = Model(handle);
    NumberBones(model, skin_, bones_);
    for (int m = 0; m < 3; ++m) {
      ModelMesh& mesh = model->meshes[m];
      for (float& c : mesh.material->diffuse) c = 1.0f;
      mesh.material->blendParam = 255;
      mesh.material->sphereMapTexture = -1;
      mesh.effective.opacity = 1.0f;
      mesh.blendModeOverride = -1;
      mesh.blendParamOverride = -1;
    }
    return model;
  }
  // A mesh of all three lists: rigid quad, four-bone and eight-bone triangle.
  static void SpanAllLists(ModelMesh& mesh) { mesh.base->triangleListCount = 3; }

  // The indexed draws since the last look.
  std::vector<Indexed> Draws() {
    const d3d9::DeviceRecord sent = Sent();
    std::vector<Indexed> out;
    for (std::size_t i = drawsSeen_; i < sent.indexedDraws.size(); ++i) {
      const d3d9::IndexedDrawCall& d = sent.indexedDraws[i];
      EXPECT_EQ(d.type, d3d9::D3DPT_TRIANGLELIST);
      EXPECT_EQ(d.minIndex, 0u);
      out.push_back({d.baseVertex, d.vertexCount, d.startIndex, d.primitiveCount});
    }
    drawsSeen_ = sent.indexedDraws.size();
    return out;
  }
  // The pipeline calls since the last look, as "method object" with the
  // stand-in declarations and the base's buffers named.
  std::vector<std::string> Pipeline(const ModelBaseHandleData* base) {
    const d3d9::DeviceRecord sent = Sent();
    std::vector<std::string> out;
    for (std::size_t i = pipelineSeen_; i < sent.pipelineCalls.size(); ++i) {
      const d3d9::PipelineCall& call = sent.pipelineCalls[i];
      std::string name = call.method;
      if (call.method == "SetVertexDeclaration") name += " " + DeclarationName(call.object);
      if (call.method == "SetStreamSource") name += " " + BufferName(base, call.object) + " " + std::to_string(call.value);
      if (call.method == "SetIndices") name += " " + BufferName(base, call.object);
      if (call.method == "SetFVF") name += " " + std::to_string(call.value);
      // Shader sets are read through VertexSlotsSet().
      if (call.method == "SetVertexShader") vertexSlots_.push_back(VertexSlotOf(call.object));
      if (call.method == "SetVertexShader" || call.method == "SetPixelShader") continue;
      out.push_back(name);
    }
    pipelineSeen_ = sent.pipelineCalls.size();
    return out;
  }
  void Forget() {
    Draws();
    Pipeline(nullptr);
  }
  std::string DeclarationName(const void* object) const {
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 3; ++s)
        for (int n = 0; n < 9; ++n)
          if (object == &marks_[t][s][n])
            return "t" + std::to_string(t) + "s" + std::to_string(s) + "n" + std::to_string(n);
    return object == nullptr ? "none" : "other";
  }
  static std::string BufferName(const ModelBaseHandleData* base, const void* object) {
    if (object == nullptr) return "none";
    for (int l = 0; base != nullptr && l < base->triangleListCount; ++l) {
      const ModelD3D9BufferChunk* chunk = base->triangleLists[l].d3d9Chunk;
      if (chunk == nullptr) continue;
      if (object == chunk->objects->vertexBuffer) return "vb" + std::to_string(l);
      if (object == chunk->objects->indexBuffer) return "ib" + std::to_string(l);
    }
    return "other";
  }
  // Vertex register r as the device holds it.
  Matrix3x4 Registers(int first) const {
    const d3d9::DeviceRecord sent = Sent();
    Matrix3x4 m{};
    if (sent.constants[0].size() >= static_cast<std::size_t>(first + 3) * 16)
      std::memcpy(m.m, sent.constants[0].data() + first * 16, 48);
    return m;
  }
  // The model code table's slot of a vertex shader the device made; -1
  // for any other.
  static int VertexSlotOf(const void* shader) {
    const std::string* code = d3d9::RecordingShaderCode(shader, false);
    for (int slot = 0; code != nullptr && slot < kD3D9ModelPixelSlotBase; ++slot) {
      const D3D9ShaderCodeSlot& table = g_D3D9ModelShaderCode[slot];
      if (table.code != nullptr &&
          *code == std::string(reinterpret_cast<const char*>(table.code), static_cast<std::size_t>(table.size)))
        return slot;
    }
    return -1;
  }
  // The vertex shader slots set since the last look (read with the
  // pipeline).
  std::vector<int> VertexSlotsSet(const ModelBaseHandleData* base) {
    Pipeline(base);
    std::vector<int> out;
    out.swap(vertexSlots_);
    return out;
  }
  // Fog on (linear): the vertex index gets a fog digit.
  static void FogOn(bool on) {
    g_D3D9StateCache.fogEnable = on ? 1 : 0;
    g_D3D9StateCache.fogKind = on ? 3 : 0;
  }

  Matrix3x4 skin_[8];
  Matrix3x4* bones_[8];

 private:
  ModelSystemState savedSystem_{};
  d3d9::IDirect3DVertexDeclaration9* savedDeclarations_[2][3][9]{};
  char marks_[2][3][9]{};
  std::size_t drawsSeen_ = 0;
  std::size_t pipelineSeen_ = 0;
  std::vector<int> vertexSlots_;
  bool expandedHere_ = false;
};

TEST_F(ModelD3D9Draw, EachListIsOneIndexedDrawFromItsChunkWithItsMatrices) {
  // Unlit, whatever lights earlier tests left: each mesh draw takes the
  // front end's lighting switch.
  g_GraphicsState.lightingOff = 1;
  ModelHandleData* model = MakeDrawnModel();
  const ModelBaseHandleData* base = model->base;
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Forget();
  VertexSlotsSet(base);
  const int callsBefore = g_GraphicsState.frameDrawCalls;

  // The rigid quad: no bone digits; its chunk's fixed-format buffers.
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_EQ(Pipeline(base), (std::vector<std::string>{"SetVertexDeclaration t0s0n2", "SetStreamSource vb0 96",
                                                       "SetIndices ib0", "DrawIndexedPrimitive"}));
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}}));
  EXPECT_TRUE(Same(Registers(94), model->frames[0].world));
  // The shader of the table's slot for no skin and no tangent frame.
  EXPECT_EQ(VertexSlotsSet(base), std::vector<int>{Graphics_D3D9_ModelVertexShaderSlot(0)});

  // The four-bone triangle: skin digit 1 (+320); its bone table's
  // matrices from c94.
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_EQ(Pipeline(base), (std::vector<std::string>{"SetVertexDeclaration t0s1n2", "SetStreamSource vb1 84",
                                                       "SetIndices ib1", "DrawIndexedPrimitive"}));
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 3, 0, 1}}));
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(Same(Registers(94 + 3 * j), skin_[j])) << j;
  EXPECT_EQ(VertexSlotsSet(base), std::vector<int>{Graphics_D3D9_ModelVertexShaderSlot(320)});

  // The eight-bone triangle: skin digit 2 (+640), eight matrices.
  Model_Hardware_DrawMesh(&model->meshes[2], -1);
  EXPECT_EQ(Pipeline(base), (std::vector<std::string>{"SetVertexDeclaration t0s2n2", "SetStreamSource vb2 72",
                                                       "SetIndices ib2", "DrawIndexedPrimitive"}));
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 3, 0, 1}}));
  for (int j = 0; j < 8; ++j) EXPECT_TRUE(Same(Registers(94 + 3 * j), skin_[j])) << j;
  EXPECT_EQ(VertexSlotsSet(base), std::vector<int>{Graphics_D3D9_ModelVertexShaderSlot(640)});
  EXPECT_EQ(g_GraphicsState.frameDrawCalls - callsBefore, 3);
  EXPECT_EQ(Model_Hardware_DrawEnd(), 0);
}

// A list placed after another in its chunk draws from its own first vertex
// and index; a model's own shape buffer is drawn from vertex 0.
TEST_F(ModelD3D9Draw, TheBaseVertexIsTheListsOwnOrZeroFromAShapeBuffer) {
  const ObjectHandle baseHandle = MakeHandBase();
  ModelBaseHandleData* base = Base(baseHandle);
  // The eight-bone list moves into the four-bone list's group.
  base->triangleLists[2].vertexType = 1;
  base->meshes[2].materialIndex = 1;
  base->meshes[2].texCoordSetCount = 1;
  DropNormalMap(base);
  base->frames[0].shapeCount = 1;
  base->meshes[0].hasShapes = 1;
  const ObjectHandle handle = MakeModel(baseHandle);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(baseHandle, 1, 0), 0);
  ModelHandleData* model = Model(handle);
  for (int b = 0; b < 8; ++b) bones_[b] = &skin_[b];
  model->frames[0].boneMatrices = bones_;
  for (int m = 0; m < 3; ++m) {
    for (float& c : model->meshes[m].material->diffuse) c = 1.0f;
    model->meshes[m].effective.opacity = 1.0f;
    model->meshes[m].blendModeOverride = -1;
    model->meshes[m].blendParamOverride = -1;
  }
  ASSERT_EQ(base->triangleLists[2].d3d9Chunk, base->triangleLists[1].d3d9Chunk);
  Forget();
  Model_Hardware_DrawMesh(&model->meshes[2], -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{3, 3, 3, 1}}));
  Forget();
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_EQ(Pipeline(base).at(1), "SetStreamSource other 96");
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}}));
}

// Ten copies of a list repeated four times: calls of 4, 4 and 2 copies,
// each with its copies' matrices block after block from c94.
TEST_F(ModelD3D9Draw, CopiesAreDrawnInBatchesOfTheRepeatCount) {
  ModelHandleData* model = MakeDrawnModel(1);
  ModelBaseHandleData* base = model->base;
  ASSERT_EQ(Model_Hardware_ReleaseBaseBuffers(model->baseHandle), 0);
  base->triangleLists[0].repeatCount = 4;
  base->triangleLists[1].repeatCount = 4;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(model->baseHandle, 1, 0), 0);
  // Blocks of 9: the frame's rigid matrix at 8, the skin matrices at 0-7.
  base->matricesPerCopy = 9;
  base->firstRigidCopySlot = 8;
  std::vector<Matrix3x4> copies(90);
  for (int i = 0; i < 90; ++i) copies[static_cast<std::size_t>(i)] = Numbered(1000.0f * static_cast<float>(i));
  model->copyMatrices = copies.data();
  model->copyCount = 10;
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Forget();
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  // The rigid quad reads bones in copy-draw mode: skin digit 1.
  EXPECT_EQ(Pipeline(base).at(0), "SetVertexDeclaration t0s1n2");
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 16, 0, 8}, {0, 16, 0, 8}, {0, 8, 0, 4}}));
  // The last call held copies 8 and 9.
  EXPECT_TRUE(Same(Registers(94), copies[8 * 9 + 8]));
  EXPECT_TRUE(Same(Registers(97), copies[9 * 9 + 8]));

  // The four-bone list shares the rigid list's group (both read four
  // bones) and follows it in the chunk: after its 4 x 4 vertices and its
  // 6 x 4 main and 3 x 4 outline indices.
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{16, 12, 36, 4}, {16, 12, 36, 4}, {16, 6, 36, 2}}));
  // Copy 8's four bones, then copy 9's.
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(Same(Registers(94 + 3 * (4 * c + j)), copies[static_cast<std::size_t>((8 + c) * 9 + j)]))
          << c << " " << j;
}

// A mesh that switches device lighting off (a toon mesh without its
// outline pass, a special type) leaves the next standard mesh lit: each
// mesh draw takes its light combination with the front end's lighting
// switch, so the standard triangle after it gets the lit vertex shader.
TEST_F(ModelD3D9Draw, AStandardMeshAfterOneThatSwitchedLightingOffIsLit) {
  struct Case {
    const char* name;
    int type;
    int outlineOff;
  } cases[] = {{"after a toon mesh with its outline off", 1, 1},
               {"after shading type 3", 3, 0},
               {"after shading type 8", 8, 0}};
  g_GraphicsState.lightingOff = 0;
  for (int i = 0; i < 6; ++i) g_D3D9StateCache.lightEnabled[i] = i == 0 ? 1 : 0;
  g_D3D9StateCache.lights[0].Type = d3d9::D3DLIGHT_DIRECTIONAL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_D3D9StateCache.lighting = 1;
    ModelHandleData* model = MakeDrawnModel();
    model->outlineOff = c.outlineOff;
    model->meshes[0].material->base->type = c.type;
    Model_Hardware_DrawMesh(&model->meshes[0], -1);
    Forget();
    Model_Hardware_DrawMesh(&model->meshes[1], -1);
    const std::vector<int> slots = VertexSlotsSet(model->base);
    ASSERT_FALSE(slots.empty());
    // Main family: specular + 2 (lit + 2 (fog + 4 (tangent + 2 skin))).
    EXPECT_EQ(slots.back(), 2 * (1 + 2 * (4 * 2 * 1)));
    EXPECT_EQ(g_D3D9StateCache.lighting, 1);
    Model_DeleteAll();
    Model_DeleteAllBases();
  }
}

// Copies whose matrices would run past the 54 registers from c94 go in
// batches of ⌊54 / matrices per copy⌋: 60 rigid copies as 54 and 6, the
// last copy's matrix in the sixth register triple.
TEST_F(ModelD3D9Draw, CopyBatchesHoldNoMoreCopiesThanTheMatrixRegisters) {
  ModelHandleData* model = MakeDrawnModel(1);
  ModelBaseHandleData* base = model->base;
  ASSERT_EQ(Model_Hardware_ReleaseBaseBuffers(model->baseHandle), 0);
  base->triangleLists[0].repeatCount = 60;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(model->baseHandle, 1, 0), 0);
  base->matricesPerCopy = 9;
  base->firstRigidCopySlot = 8;
  std::vector<Matrix3x4> copies(540);
  for (int i = 0; i < 540; ++i) copies[static_cast<std::size_t>(i)] = Numbered(1000.0f * static_cast<float>(i));
  model->copyMatrices = copies.data();
  model->copyCount = 60;
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Forget();
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4 * 54, 0, 2 * 54}, {0, 4 * 6, 0, 2 * 6}}));
  EXPECT_TRUE(Same(Registers(94 + 3 * 5), copies[59 * 9 + 8]));
}

// A toon mesh of all three lists: the filter picks list 2 alone in both
// passes, -1 takes all; only the quad has outline indices. The outline
// pass draws its indices with one coordinate set and the outline digits.
TEST_F(ModelD3D9Draw, TheListFilterHoldsInBothPassesAndOnlyOutlinedListsGetAnOutline) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& mesh = model->meshes[0];
  SpanAllLists(mesh);
  mesh.material->base->type = 1;
  mesh.material->outlineWidths[0] = 0.01f;
  Forget();
  Model_Hardware_DrawMesh(&mesh, -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}, {0, 3, 0, 1}, {0, 3, 0, 1}, {0, 4, 6, 1}}));
  const std::vector<std::string> pipeline = Pipeline(model->base);
  EXPECT_EQ(pipeline.at(pipeline.size() - 4), "SetVertexDeclaration t0s0n1");

  Model_Hardware_DrawMesh(&mesh, 2);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 3, 0, 1}}));
  Model_Hardware_DrawMesh(&mesh, 0);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}, {0, 4, 6, 1}}));

  // Outline only: the other meshes draw nothing at all.
  model->skipMainPass = 1;
  Model_Hardware_DrawMesh(&mesh, -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 6, 1}}));
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_TRUE(Draws().empty());
  model->skipMainPass = 0;

  // No outline: switched off, a standard material, or into a shadow map.
  model->outlineOff = 1;
  Model_Hardware_DrawMesh(&mesh, 0);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}}));
  model->outlineOff = 0;
  // Into a shadow map the main pass draws with the shadow-map pass's
  // shaders; no outline follows.
  g_GraphicsState.shadowMapDrawing = 1;
  Model_Hardware_DrawMesh(&mesh, 0);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}}));
  g_GraphicsState.shadowMapDrawing = 0;
  // Widths both zero: no outline, but the lighting switch is put back.
  mesh.material->outlineWidths[0] = 0.0f;
  g_D3D9StateCache.lighting = 0;
  g_GraphicsState.lightingOff = 0;
  Model_Hardware_DrawMesh(&mesh, 0);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}}));
  EXPECT_EQ(g_D3D9StateCache.lighting, 1);
}

// A list without a complete chunk goes through the fixed-function path
// (DrawIndexedPrimitiveUP from its vertex image, after a fixed format);
// the lists before and after it keep the device path.
TEST_F(ModelD3D9Draw, AListWithoutADeviceFormTakesTheFixedFunctionPathAlone) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& mesh = model->meshes[0];
  SpanAllLists(mesh);
  ModelD3D9DeviceObjects& objects = *model->base->triangleLists[1].d3d9Chunk->objects;
  d3d9::IDirect3DVertexBuffer9* held = objects.vertexBuffer;
  objects.vertexBuffer = nullptr;
  Forget();
  Model_Hardware_DrawMesh(&mesh, -1);
  objects.vertexBuffer = held;
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}, {0, 3, 0, 1}}));
  std::vector<std::string> drawsInOrder;
  for (const std::string& call : Pipeline(model->base))
    if (call.rfind("Draw", 0) == 0 || call.rfind("SetFVF", 0) == 0) drawsInOrder.push_back(call);
  ASSERT_GE(drawsInOrder.size(), 3u);
  EXPECT_EQ(drawsInOrder.front(), "DrawIndexedPrimitive");
  EXPECT_EQ(drawsInOrder[1].rfind("SetFVF", 0), 0u);
  EXPECT_EQ(drawsInOrder.back(), "DrawIndexedPrimitive");
}

// Without programmable shaders every list goes the fixed way; an
// invisible mesh sends nothing at all.
TEST_F(ModelD3D9Draw, NoShaderAndNoAlphaDrawNothingFromChunks) {
  ModelHandleData* model = MakeDrawnModel();
  g_D3D9ProgrammableShadersInUse = 0;
  Forget();
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_TRUE(Draws().empty());
  g_D3D9ProgrammableShadersInUse = 1;
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_EQ(Draws().size(), 1u);
  Forget();
  model->meshes[0].material->diffuse[3] = 1e-7f;
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_TRUE(Draws().empty());
  EXPECT_TRUE(Pipeline(model->base).empty());
}

// A shape moves mesh vertex record 2 of the quad's and of the four-bone
// triangle's mesh; drawn on a device without shaders (no model buffers)
// both lists go the fixed way, and their vertex images carry the shaped
// positions: the rigid one untransformed, the skinned one through its
// bones (all the identity, so scaled by the vertex's weight sum).
TEST_F(ModelD3D9Draw, AShapedMeshDrawnThroughTheFixedPathShowsItsShapes) {
  TakeShadersAway();
  const ObjectHandle handle = MakeHandBase();
  ModelBaseHandleData* base = Base(handle);
  const ModelShapeDelta delta{2, {3.0f, -2.0f, 1.0f}, {0, 0, 0}};
  const ModelShapeMeshEntry entries[2] = {{0, 1, &delta}, {1, 1, &delta}};
  ModelFrameShape shape{1, 0.5f, 2, entries};
  base->frames[0].shapeCount = 1;
  base->frames[0].shapes = &shape;
  for (int m = 0; m < 2; ++m) {
    base->meshes[m].hasShapes = 1;
    base->meshes[m].vertexRecordCount = 4;
  }
  const ObjectHandle modelHandle = MakeModel(handle);
  ModelHandleData* model = Model(modelHandle);
  float working[2][4 * 6] = {};
  struct Detach {
    ModelHandleData* model;
    ~Detach() {
      for (int m = 0; m < 2; ++m) model->meshes[m].workingVertices = nullptr;
    }
  } detach{model};
  for (int m = 0; m < 2; ++m) model->meshes[m].workingVertices = working[m];
  for (int b = 0; b < 8; ++b) {
    skin_[b] = Matrix3x4{};
    for (int d = 0; d < 3; ++d) skin_[b].m[d][d] = 1.0f;
    bones_[b] = &skin_[b];
  }
  model->frames[0].boneMatrices = bones_;
  for (int m = 0; m < 2; ++m) {
    ModelMesh& mesh = model->meshes[m];
    for (float& c : mesh.material->diffuse) c = 1.0f;
    mesh.material->blendParam = 255;
    mesh.effective.opacity = 1.0f;
    mesh.blendModeOverride = -1;
    mesh.blendParamOverride = -1;
  }
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(handle, 1, 0), 0);
  ASSERT_EQ(Model_Hardware_CreateModelBuffers(modelHandle, 0), 0);
  ASSERT_EQ(model->triangleLists[0].deviceBuffer, nullptr);
  model->shapesDirty = 1;
  model->frames[0].shapeDirty = 1;
  ASSERT_EQ(Model_Hardware_UpdateShapes(modelHandle), 0);
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  for (int l = 0; l < 2; ++l) {
    SCOPED_TRACE(l == 0 ? "rigid" : "four bones");
    Model_Hardware_DrawMesh(&model->meshes[l], -1);
    const ModelBaseTriangleList& list = base->triangleLists[l];
    ASSERT_NE(list.d3d9SystemVertices, nullptr);
    for (int i = 0; i < list.vertexCount; ++i) {
      const int record = static_cast<int>(list.vertexIndices[i]);
      const float* rest = geometry_.positions[geometry_.vertices[l][record].positionIndex];
      float weights = 1.0f;
      if (l == 1) {
        weights = 0.0f;
        for (float w : geometry_.skin4[i].weights) weights += w;
      }
      float drawn[3];
      std::memcpy(drawn,
                  static_cast<const std::uint8_t*>(list.d3d9SystemVertices) +
                      static_cast<std::size_t>(i) * static_cast<std::size_t>(list.d3d9SystemVertexStride),
                  sizeof drawn);
      for (int a = 0; a < 3; ++a) {
        const float shaped = rest[a] + (record == 2 ? 0.5f * delta.position[a] : 0.0f);
        EXPECT_NEAR(drawn[a], shaped * weights, 1e-5f) << "vertex " << i << " axis " << a;
      }
    }
  }
  EXPECT_EQ(Model_Hardware_DrawEnd(), 0);
}

TEST_F(ModelD3D9Draw, DrawBeginSetsTheModelsStateAndMarksTheFrontEndsForResending) {
  ModelHandleData* model = MakeDrawnModel();
  model->depthEnable = 1;
  model->depthWrite = 0;
  model->depthFunction = 4;
  model->wireframe = 1;
  model->premultipliedAlpha = 1;
  g_GraphicsState.rgbConstantF[0] = 0.25f;
  g_GraphicsState.rgbConstantF[1] = 0.5f;
  g_GraphicsState.rgbConstantF[2] = 1.0f;
  g_GraphicsState.transforms3DSent = 1;
  g_GraphicsState.worldSent = 1;
  g_ModelSystem.worldIsIdentity = 1;
  g_D3D9StateCache.filterMode = 1;
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  EXPECT_EQ(g_D3D9ShaderConstantCache.activeMask, 5u);
  EXPECT_EQ(g_ModelSystem.worldIsIdentity, 0);
  EXPECT_EQ(g_GraphicsState.transforms3DSent, 0);
  EXPECT_EQ(g_GraphicsState.worldSent, 0);
  EXPECT_EQ(g_D3D9StateCache.filterMode, 3);
  EXPECT_EQ(g_D3D9StateCache.depthEnable, 1);
  EXPECT_EQ(g_D3D9StateCache.depthWriteEnable, 0);
  EXPECT_EQ(g_D3D9StateCache.depthFunc, 4);
  EXPECT_EQ(g_D3D9StateCache.shadeMode, 2);
  EXPECT_EQ(g_D3D9StateCache.fillMode, 2);
  const d3d9::DeviceRecord sent = Sent();
  ASSERT_GE(sent.constants[3].size(), 23u * 16u);
  float flag[4];
  std::memcpy(flag, sent.constants[3].data() + 22 * 16, 16);
  EXPECT_EQ(flag[0], 1.0f);
  EXPECT_EQ(flag[1], 0.25f);
  EXPECT_EQ(flag[2], 0.5f);
  EXPECT_EQ(flag[3], 1.0f);
  EXPECT_EQ(sent.beginScenes, 1);
}

// The shared outline width, measured through the front end's whole
// projection, world matrix included. Width 1 projecting to 0.5 pixel with
// dot width 2 becomes 4; with no dot width the 1.125 default gives 2.25; a
// span of nothing multiplies by 1e7; a world matrix that shrinks x by 4
// shrinks the span with it.
TEST_F(ModelD3D9Draw, TheOutlineIsNeverThinnerOnScreenThanItsDotWidth) {
  ModelFrame frame{};
  frame.world.m[0][3] = 5.0f, frame.world.m[1][3] = 1.0f;
  ModelMaterial material{};
  struct Case {
    float width, dot;
    double worldScale, pixelsPerUnit;
    float expected;
  } cases[] = {{1.0f, 2.0f, 1.0, 0.5, 4.0f},
               {1.0f, 0.0f, 1.0, 0.5, 2.25f},
               {1.0f, 0.0f, 1.0, 2.0, 1.0f},
               {0.01f, 0.0f, 1.0, 1e-7, 0.01f * 10000000.0f},
               {0.01f, 0.0f, 1.0, 50.0, 0.01f * 1.125f / 0.5f},
               {0.01f, 0.0f, 1.0, 200.0, 0.01f},
               {0.01f, 3.0f, 1.0, 200.0, 0.01f * 3.0f / 2.0f},
               {0.01f, 0.0f, 0.25, 200.0, 0.01f * 1.125f / 0.5f},
               {0.01f, 0.0f, 4.0, 50.0, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worldScale << " " << c.pixelsPerUnit);
    PlaceOutlineScene(c.worldScale, c.pixelsPerUnit);
    material.outlineWidths[0] = c.width;
    material.outlineWidths[1] = c.dot;
    EXPECT_NEAR(Model_OutlineWidth(&frame, &material), c.expected, c.expected * 1e-5);
  }
}

// A normal-mapped toon quad: the main pass draws with the tangent frame;
// the outline shader has no tangent digit, yet the quad's chunk holds
// tangent-frame vertices, so the outline is drawn with the declaration of
// that layout too (the normal after the tangent frame).
TEST_F(ModelD3D9Draw, TheOutlineOfANormalMappedListReadsItsChunkWithTheTangentFrame) {
  const ObjectHandle baseHandle = MakeHandBase();
  DropNormalMap(Base(baseHandle));
  Base(baseHandle)->materials[0].normalMapCount = 1;
  ModelHandleData* model = BuildDrawnModel(baseHandle);
  ModelMesh& quad = model->meshes[0];
  quad.material->base->type = 1;
  quad.material->outlineWidths[0] = 0.01f;
  Forget();
  Model_Hardware_DrawMesh(&quad, -1);
  EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 4, 0, 2}, {0, 4, 6, 1}}));
  const std::vector<std::string> pipeline = Pipeline(model->base);
  EXPECT_NE(std::find(pipeline.begin(), pipeline.end(), "SetVertexDeclaration t1s0n2"), pipeline.end());
  EXPECT_NE(std::find(pipeline.begin(), pipeline.end(), "SetVertexDeclaration t1s0n1"), pipeline.end());
  EXPECT_EQ(std::find(pipeline.begin(), pipeline.end(), "SetVertexDeclaration t0s0n1"), pipeline.end());
}

// The outline pass sends the width measured with the front end's world
// matrix: 0.01 shrunk by 4 spans 0.5 pixel, so it is raised to 1.125
// pixels (0.0225), as on Direct3D 11.
TEST_F(ModelD3D9Draw, TheOutlineWidthSentIsMeasuredThroughTheWorldMatrix) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& quad = model->meshes[0];
  quad.material->base->type = 1;
  quad.material->outlineWidths[0] = 0.01f;
  PlaceOutlineScene(0.25, 200.0);
  Model_Hardware_DrawMesh(&quad, -1);
  float sent[4];
  std::memcpy(sent, g_D3D9ShaderConstantCache.blocks[0][2].data + kModelD3D9OutlineWidthRegister * 16, sizeof sent);
  EXPECT_NEAR(sent[0], 0.0225f, 0.0225f * 1e-5);
}

// Each feature a material or the scene may add to the shader-variant
// indices has its variant: the four- or eight-bone list of such a mesh is
// drawn from its chunk with one indexed draw, skinned by its vertex
// shader, and never through the fixed-function path (no vertex image
// skinned on the CPU, no DrawIndexedPrimitiveUP). So it is under three
// lights, which the ordinary pair lights, and under four (and six), where
// a device with shader 3.0 takes the six-light pair for the lit main pass:
// its vertex shader of the list's skin class and the same pixel shader,
// told to light them all; without shader 3.0 the ordinary pair, whose
// lit vertex shader lights from the vertex registers' switches.
// The special types and drawing into a shadow map, unlit, keep their
// ordinary vertex shader.
TEST_F(ModelD3D9Draw, EveryFeatureOfAListHasItsShaderVariant) {
  struct Feature {
    const char* name;
    bool normalMap;
    std::function<void(ModelMesh&)> on;
    std::function<void(ModelMesh&)> off;
  };
  const auto nothing = [](ModelMesh&) {};
  // Toon type 2 with a sphere map in `mode`.
  const auto toonSphere = [](int mode) {
    return [mode](ModelMesh& m) {
      m.material->base->type = 2;
      m.material->sphereMapTexture = 0;
      m.material->sphereMapMode = mode;
    };
  };
  std::vector<Feature> features = {
      {"plain", false, nothing, nothing},
      {"fog", false, [](ModelMesh&) { FogOn(true); }, [](ModelMesh&) { FogOn(false); }},
      {"normal map", true, nothing, nothing},
      {"specular", false, [](ModelMesh& m) { m.material->specular[0] = 0.5f; }, nothing},
      {"specular map", false, [](ModelMesh& m) { m.material->specularMapCount = 1; }, nothing},
      {"second layer", false,
       [](ModelMesh& m) {
         m.material->diffuseTextureCount = 2;
         m.material->secondTextureBlend = 2;
       },
       nothing},
      {"toon type 1 with highlight added", false,
       [](ModelMesh& m) {
         m.material->base->type = 1;
         m.material->specular[0] = 0.5f;
         m.material->specularGradationBlend = 1;
       },
       nothing},
      {"toon type 1 with ramp multiplied", false,
       [](ModelMesh& m) {
         m.material->base->type = 1;
         m.material->diffuseGradationBlend = 2;
       },
       nothing},
      {"toon type 2 with sphere added", false, toonSphere(1), nothing},
      {"toon type 2 with sphere multiplied", false, toonSphere(2), nothing},
      {"drawing into a shadow map", false, [](ModelMesh&) { g_GraphicsState.shadowMapDrawing = 1; },
       [](ModelMesh&) { g_GraphicsState.shadowMapDrawing = 0; }},
      // A handle that resolves to no map: the slot stays empty.
      {"reading a shadow map", false, [](ModelMesh&) { g_GraphicsState.shadowMapSlots[0] = 0x7ABC; },
       [](ModelMesh&) { g_GraphicsState.shadowMapSlots[0] = 0; }},
  };
  for (int type = 3; type <= 8; ++type) {
    features.push_back({"special type", false, [type](ModelMesh& m) {
                          m.material->base->type = type;
                          FogOn(true);
                        },
                        [](ModelMesh&) { FogOn(false); }});
  }
  struct Lights {
    const char* name;
    int count;  // directional lights from slot 0
    bool shader30;
    int lit;  // the lights the six-light pixel shader is told to light
    bool everyFeature;  // else with the first feature alone
  };
  const Lights lightings[] = {
      {"three lights", 3, true, 3, true},
      {"four lights", 4, true, 4, true},
      {"four lights, no shader 3.0", 4, false, 3, false},
      {"six lights", 6, true, 6, false},
  };
  g_D3D9StateCache.lighting = 1;
  for (const Feature& feature : features) {
    // Mesh 1 the four-bone triangle, mesh 2 the eight-bone one.
    for (int m : {1, 2}) {
      const void* pixelShaders[std::size(lightings)] = {};
      for (std::size_t l = 0; l < std::size(lightings); ++l) {
        const Lights& lights = lightings[l];
        if (!lights.everyFeature && &feature != &features.front()) continue;
        const bool sixLights = lights.lit > 3;
        SCOPED_TRACE(std::string(feature.name) + ", mesh " + std::to_string(m) + ", " + lights.name);
        for (int i = 0; i < 6; ++i) {
          g_D3D9StateCache.lightEnabled[i] = i < lights.count ? 1 : 0;
          g_D3D9StateCache.lights[i].Type = d3d9::D3DLIGHT_DIRECTIONAL;
        }
        g_D3D9DeviceInfo.vertexShader30 = g_D3D9DeviceInfo.pixelShader30 = lights.shader30 ? 1 : 0;
        ModelHandleData* model = MakeDrawnModel(0, feature.normalMap);
        ModelMesh& triangle = model->meshes[m];
        ModelBaseTriangleList& list = model->base->triangleLists[m];
        feature.on(triangle);
        // A toon mesh's draw leaves lighting as the front end has it.
        g_D3D9StateCache.lighting = 1;
        Forget();
        Model_Hardware_DrawMesh(&triangle, -1);
        // Neither the special types nor drawing into a shadow map are lit.
        const bool unlit = triangle.material->base->type >= 3 || g_GraphicsState.shadowMapDrawing != 0;
        const int fog = g_D3D9StateCache.fogEnable != 0 ? g_D3D9StateCache.fogKind : 0;
        const int tangent = triangle.material->base->normalMapCount != 0 ? 1 : 0;
        feature.off(triangle);
        EXPECT_EQ(Draws(), (std::vector<Indexed>{{0, 3, 0, 1}}));
        const std::vector<std::string> pipeline = Pipeline(model->base);
        EXPECT_EQ(std::find(pipeline.begin(), pipeline.end(), "DrawIndexedPrimitiveUP"), pipeline.end());
        // The shaders the list was drawn with, whether sent now or before.
        const int vertexSlot = VertexSlotOf(g_D3D9StateCache.vertexShader);
        const int sixLightSlot = Graphics_D3D9_ModelPerPixelVertexShaderSlot(fog + 4 * tangent + 8 * m);
        EXPECT_EQ(vertexSlot == sixLightSlot, sixLights && !unlit) << vertexSlot;
        pixelShaders[l] = g_D3D9StateCache.pixelShader;
        if (!unlit && sixLights) {
          // The kinds of the lights the six-light pair's pixel shader
          // lights: all of them.
          float kinds[8];
          std::memcpy(kinds, g_D3D9ShaderConstantCache.blocks[3][0].data + kD3D9PsModelLightKinds * 16, sizeof kinds);
          for (int i = 0; i < 6; ++i)
            EXPECT_EQ(kinds[i], i < lights.lit ? 3.0f : 0.0f) << "light " << i;
        } else if (!unlit) {
          // The ordinary pair's lit vertex shader lights from the vertex
          // registers' switches.
          EXPECT_EQ(vertexSlot / 2 % 2, 1) << vertexSlot;
        }
        EXPECT_EQ(list.d3d9SystemVertices, nullptr) << "skinned on the CPU";
      }
      // Rows drawn with the first feature alone leave theirs null.
      for (const void* pixelShader : pixelShaders) {
        if (pixelShader == nullptr) continue;
        EXPECT_EQ(pixelShader, pixelShaders[0]) << feature.name << ", mesh " << m;
      }
    }
  }
}

// The toon type-1 shaders' colour-to-full-brightness lookup: the main pass
// on the shader path binds the back end's volume texture to sampler 6 and
// keeps it in the texture cache; toon type 2 and the standard material
// leave the sampler alone.
TEST_F(ModelD3D9Draw, AToonType1MeshBindsTheBrightnessVolumeToSampler6) {
  // A stand-in: the recording device keeps the pointers it is given.
  char mark = 0;
  auto* volume = reinterpret_cast<d3d9::IDirect3DVolumeTexture9*>(&mark);
  g_D3D9DeviceInfo.maxBrightnessVolume = volume;
  std::size_t textureCallsSeen = Sent().textureCalls.size();
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& quad = model->meshes[0];
  for (int type : {1, 2, 0}) {
    SCOPED_TRACE(type);
    quad.material->base->type = type;
    g_D3D9StateCache.textureStages[6].texture = nullptr;
    Forget();
    Model_Hardware_DrawMesh(&quad, 0);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(g_D3D9StateCache.textureStages[6].texture, type == 1 ? volume : nullptr);
    const auto& calls = Sent().textureCalls;
    const bool bound = std::find(calls.begin() + static_cast<std::ptrdiff_t>(textureCallsSeen), calls.end(),
                                 std::pair<d3d9::DWORD, const void*>(6, volume)) != calls.end();
    EXPECT_EQ(bound, type == 1);
    textureCallsSeen = calls.size();
  }
}

}  // namespace
}  // namespace model_test
