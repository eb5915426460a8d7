// Drawing the hand-built model on a Direct3D 11 recording device, read
// from the calls that reach the device context: one indexed draw per
// triangle list and pass with the list's index range, copies drawn in
// batches of the repeat count, the one-list filter, the outline pass only
// for toon materials outside shadow maps, the matrices in the constant
// buffers, and the outline width held to its on-screen minimum.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/model/RzModelHardware.h"
#include "library/model/d3d11/RzModelD3D11_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Draw.h"
#include "library/model/d3d11/RzModelD3D11_ShaderSetup.h"
#include "library/model/d3d11/RzModelD3D11_Skinning.h"
#include "tests/library/graphics/d3d11/counting_context.h"
#include "tests/library/model/model_d3d11_device_fixture.h"
#include "tests/library/model/model_free_bone_record.h"
#include "tests/library/model/model_outline_scene.h"

namespace model_test {
namespace {

using namespace RuZiv;

class ModelD3D11Draw : public ModelD3D11DeviceTest {
 protected:
  void SetUp() override {
    ModelD3D11DeviceTest::SetUp();
    context_ = std::make_unique<graphics_test::CountingContext>();
    ASSERT_EQ(Graphics_D3D11_ConstantBuffers_Create(), 0);
  }
  void TearDown() override {
    Graphics_D3D11_InputLayout_Model_Release();
    Graphics_D3D11_Shader_ReleaseAll();
    Graphics_D3D11_ConstantBuffers_Release();
    Graphics_D3D11_ShaderCode_ReleaseModel();
    context_.reset();
    ModelD3D11DeviceTest::TearDown();
  }

  // A built base and one model: frame 0's bones point at skin matrices
  // numbered 100, 200, ... so a matrix in the buffer tells where it came from.
  ModelHandleData* MakeDrawnModel(int copyDrawMode = 0) {
    const ObjectHandle base = MakeHandBase(copyDrawMode);
    const ObjectHandle handle = MakeModel(base);
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    ModelHandleData* model = Model(handle);
    NumberBones(model, skin_, bones_);
    for (int m = 0; m < 3; ++m) {
      ModelMaterial& material = *model->meshes[m].material;
      for (float& c : material.diffuse) c = 1.0f;
    }
    return model;
  }
  std::vector<std::string> Draws() {
    std::vector<std::string> draws;
    for (const std::string& call : context_->calls())
      if (call.rfind("DrawIndexed", 0) == 0) draws.push_back(call);
    context_->Clear();
    return draws;
  }
  static Matrix3x4 SkinningSlot(int slot) {
    Matrix3x4 m;
    std::memcpy(m.m, g_D3D11CBModel->memory + slot * 48, 48);
    return m;
  }

  // In front of the device's context while the test runs.
  std::unique_ptr<graphics_test::CountingContext> context_;
  Matrix3x4 skin_[8];
  Matrix3x4* bones_[8];
};

TEST_F(ModelD3D11Draw, OneIndexedDrawPerListWithItsMatrices) {
  ModelHandleData* model = MakeDrawnModel();
  context_->Clear();
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexed 6"});
  Matrix3x4 world;
  std::memcpy(world.m, g_D3D11CBBase->memory + d3d11_cb::kWorldMatrix, 48);
  EXPECT_TRUE(Same(world, model->frames[0].world));
  EXPECT_EQ(g_D3D11StateCache.vertexBuffer, model->base->triangleLists[0].chunk->vertexBuffer);
  EXPECT_EQ(g_D3D11StateCache.vertexStride, 64u);
  EXPECT_EQ(g_D3D11StateCache.indexFormat, dxgi::DXGI_FORMAT_R16_UINT);

  // The four-bone list: its bone table's matrices in slots 0-3.
  Model_Hardware_DrawMesh(&model->meshes[1], -1);
  EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexed 3"});
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(Same(SkinningSlot(j), skin_[j])) << j;
  // The eight-bone list: eight.
  Model_Hardware_DrawMesh(&model->meshes[2], -1);
  EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexed 3"});
  for (int j = 0; j < 8; ++j) EXPECT_TRUE(Same(SkinningSlot(j), skin_[j])) << j;
  EXPECT_EQ(Model_Hardware_DrawEnd(), 0);
  // A list the filter leaves out is not drawn.
  Model_Hardware_DrawMesh(&model->meshes[2], 1);
  EXPECT_TRUE(Draws().empty());
  Model_Hardware_DrawMesh(&model->meshes[2], 0);
  EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexed 3"});
}

TEST_F(ModelD3D11Draw, CopiesAreDrawnInBatchesOfTheRepeatCount) {
  ModelHandleData* model = MakeDrawnModel(1);
  ModelBaseHandleData* base = model->base;
  // Built again with repeat count 4 on the rigid list.
  ASSERT_EQ(Model_Hardware_ReleaseBaseBuffers(model->baseHandle), 0);
  base->triangleLists[0].repeatCount = 4;
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(model->baseHandle, 1, 0), 0);
  base->matricesPerCopy = 2;
  base->firstRigidCopySlot = 1;
  std::vector<Matrix3x4> copies(20);
  for (int i = 0; i < 20; ++i) copies[static_cast<std::size_t>(i)] = Numbered(1000.0f * static_cast<float>(i));
  model->copyMatrices = copies.data();
  model->copyCount = 10;
  context_->Clear();
  Model_Hardware_DrawMesh(&model->meshes[0], -1);
  EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawIndexed 24", "DrawIndexed 24", "DrawIndexed 12"}));
  // The last batch held copies 8 and 9: each copy's matrix of frame 0 is
  // its slot 1 + 0.
  EXPECT_TRUE(Same(SkinningSlot(0), copies[8 * 2 + 1]));
  EXPECT_TRUE(Same(SkinningSlot(1), copies[9 * 2 + 1]));
}

TEST_F(ModelD3D11Draw, OnlyToonMaterialsOutsideShadowMapsGetTheOutlinePass) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& quad = model->meshes[0];
  quad.material->outlineWidths[0] = 0.01f;
  struct Case {
    const char* name;
    int type;
    int shadowMapDrawing;
    int outlineOff;
    float widths[2];
    std::vector<std::string> draws;
  } cases[] = {
      {"standard", 0, 0, 0, {0.01f, 0}, {"DrawIndexed 6"}},
      {"toon 1", 1, 0, 0, {0.01f, 0}, {"DrawIndexed 6", "DrawIndexed 3"}},
      {"toon 2, only a minimum width", 2, 0, 0, {0, 2.0f}, {"DrawIndexed 6", "DrawIndexed 3"}},
      {"toon 1 without widths", 1, 0, 0, {1e-6f, 1e-6f}, {"DrawIndexed 6"}},
      {"toon 1 into a shadow map", 1, 1, 0, {0.01f, 0}, {"DrawIndexed 6"}},
      {"toon 1, outline off", 1, 0, 1, {0.01f, 0}, {"DrawIndexed 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model->base->materials[0].type = c.type;
    g_GraphicsState.shadowMapDrawing = c.shadowMapDrawing;
    model->outlineOff = c.outlineOff;
    quad.material->outlineWidths[0] = c.widths[0];
    quad.material->outlineWidths[1] = c.widths[1];
    context_->Clear();
    Model_Hardware_DrawMesh(&quad, -1);
    EXPECT_EQ(Draws(), c.draws);
  }
  g_GraphicsState.shadowMapDrawing = 0;
  // Skipping the main pass leaves the outline alone.
  model->base->materials[0].type = 1;
  model->outlineOff = 0;
  model->skipMainPass = 1;
  quad.material->outlineWidths[0] = 0.01f;
  Model_Hardware_DrawMesh(&quad, -1);
  EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexed 3"});
}

// The outline pass sends the width measured through the front end's whole
// projection, world matrix included: 0.01 shrunk by 4 spans 0.5 pixel and
// is raised to 1.125 pixels (0.0225), as on Direct3D 9.
TEST_F(ModelD3D11Draw, TheOutlineWidthSentIsMeasuredThroughTheWorldMatrix) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& quad = model->meshes[0];
  model->base->materials[0].type = 1;
  quad.material->outlineWidths[0] = 0.01f;
  PlaceOutlineScene(0.25, 200.0);
  Model_Hardware_DrawMesh(&quad, -1);
  EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawIndexed 6", "DrawIndexed 3"}));
  EXPECT_NEAR(Graphics_D3D11_ConstBuffer_ReadFloat(g_D3D11CBBase, d3d11_cb::kModelScalar), 0.0225f, 0.0225f * 1e-5);
}

// A list whose repeat count x matrices per copy exceeds the 54-matrix
// skinning buffer is drawn in batches of what the buffer holds
// (⌊54 / matrices per copy⌋ copies), so that no copy reads past it; the
// last batch's last slot holds the last copy's last matrix.
TEST_F(ModelD3D11Draw, CopyBatchesHoldNoMoreCopiesThanTheSkinningBuffer) {
  struct Case {
    int mesh, repeat;
    std::vector<std::string> draws;
    int lastSlot, lastEntry;  // where the last copy's last matrix lands, and its block entry
  } cases[] = {
      {0, 60, {"DrawIndexed 324", "DrawIndexed 36"}, 5, 8},  // rigid: 54 + 6, the frame's at 8
      {1, 14, {"DrawIndexed 39", "DrawIndexed 3"}, 3, 3},     // four bones: 13 + 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    ModelHandleData* model = MakeDrawnModel(1);
    ModelBaseHandleData* base = model->base;
    ASSERT_EQ(Model_Hardware_ReleaseBaseBuffers(model->baseHandle), 0);
    base->triangleLists[c.mesh].repeatCount = c.repeat;
    ASSERT_EQ(Model_Hardware_CreateBaseBuffers(model->baseHandle, 1, 0), 0);
    // Blocks of 9: the skin matrices at 0-7, the frame's rigid matrix at 8.
    base->matricesPerCopy = 9;
    base->firstRigidCopySlot = 8;
    std::vector<Matrix3x4> copies(static_cast<std::size_t>(9 * c.repeat));
    for (std::size_t i = 0; i < copies.size(); ++i) copies[i] = Numbered(1000.0f * static_cast<float>(i));
    model->copyMatrices = copies.data();
    model->copyCount = c.repeat;
    context_->Clear();
    Model_Hardware_DrawMesh(&model->meshes[c.mesh], -1);
    EXPECT_EQ(Draws(), c.draws);
    EXPECT_TRUE(
        Same(SkinningSlot(c.lastSlot), copies[static_cast<std::size_t>(9 * (c.repeat - 1) + c.lastEntry)]));
    Model_DeleteAll();
    Model_DeleteAllBases();
  }
}

// A second-texture blend outside 0-3 selects the variants of mode 0 (blend
// by the texture's alpha), as the Direct3D 9 stages treat it, and the
// set-up finds its shaders.
TEST_F(ModelD3D11Draw, ASecondTextureBlendOutsideItsModesIsTakenAsModeZero) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& quad = model->meshes[0];
  quad.material->diffuseTextureCount = 2;
  D3D11StateCache& cache = g_D3D11StateCache;
  cache.lightingOn = 1;
  cache.lights[0].kind = 3;
  cache.lightEnabled[0] = 1;
  struct Case {
    int mode, b2;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {-1, 1}, {4, 1}, {100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    quad.material->secondTextureBlend = c.mode;
    EXPECT_EQ(ModelD3D11_ShaderKeys(&quad, 0).b2, c.b2);
    EXPECT_EQ(MDL_D3D11_ShaderSetup(&quad, 0, 0), 1);
  }
}

// Free-bone pairs are checked against the frame's bone table, as on
// Direct3D 9: a pair naming a bone the frame lacks ends the pairs, and a
// vertex whose first pair does keeps the position it had.
TEST_F(ModelD3D11Draw, FreeBonePairsNamingMissingBonesAreNotRead) {
  ModelHandleData* model = MakeDrawnModel();
  ModelBaseTriangleList& quadList = model->base->triangleLists[0];
  // Bone 0 doubles and moves x by 1; bone 1 moves y by 3.
  Matrix3x4 bones[2]{};
  bones[0].m[0][0] = bones[0].m[1][1] = bones[0].m[2][2] = 2.0f;
  bones[0].m[0][3] = 1.0f;
  bones[1].m[0][0] = bones[1].m[1][1] = bones[1].m[2][2] = 1.0f;
  bones[1].m[1][3] = 3.0f;
  Matrix3x4* table[2] = {&bones[0], &bones[1]};
  ModelBaseFrame baseFrame{};
  baseFrame.boneCount = 2;
  ModelFrame frame{};
  frame.model = model;
  frame.base = &baseFrame;
  frame.boneMatrices = table;
  FreeBoneRecord records[3] = {{{1, 2, 3}, {0, 0, 1}, {{0, 0.5f}, {5, 0.5f}, {1, 0.5f}, {-1, 0}}, {}},
                               {{-1, 0.5f, 2}, {0, 1, 0}, {{7, 1.0f}, {0, 0}, {-1, 0}, {0, 0}}, {}},
                               {{0.5f, -2, 1}, {1, 0, 0}, {{1, 0.25f}, {0, 0.75f}, {-1, 0}, {0, 0}}, {}}};
  // The list over the quad's chunk range, with its image already made:
  // every position 9, 9, 9 until skinned.
  const int stride = quadList.chunk->vertexStride;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(3 * stride));
  for (int v = 0; v < 3; ++v)
    for (int a = 0; a < 3; ++a) {
      const float nine = 9.0f;
      std::memcpy(image.data() + v * stride + 4 * a, &nine, 4);
    }
  ModelBaseTriangleList list{};
  list.vertexType = 3;
  list.vertexCount = 3;
  list.chunk = quadList.chunk;
  list.baseVertex = quadList.baseVertex;
  list.positions = records;
  list.positionStride = sizeof(FreeBoneRecord);
  list.maxBonesPerVertex = 4;
  list.d3d11SystemVertices = image.data();
  ASSERT_EQ(MDL_D3D11_SkinVerticesOnCpu(&baseFrame, &list, &frame, nullptr), 0);
  list.d3d11SystemVertices = nullptr;
  // (1, 2, 3) by half of bone 0 alone; (-1, 0.5, 2) untouched; (0.5, -2, 1)
  // by a quarter of bone 1 and three quarters of bone 0.
  const float want[3][3] = {{1.5f, 2.0f, 3.0f}, {9.0f, 9.0f, 9.0f}, {1.625f, -2.75f, 1.75f}};
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    float got[3];
    std::memcpy(got, image.data() + v * stride, sizeof got);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[v][a], 1e-5);
  }
}

// The variant keys read from the material and the back end's lights and
// fog, and the alpha-test reference the set-up leaves.
TEST_F(ModelD3D11Draw, ShaderKeysComeFromTheMaterialLightsAndFog) {
  ModelHandleData* model = MakeDrawnModel();
  ModelMesh& mesh = model->meshes[1];  // material 1: a normal map
  ModelMaterial& m = *mesh.material;
  D3D11StateCache& cache = g_D3D11StateCache;
  const int types[6] = {3, 2, 1, 1, 0, 0};
  for (int slot = 0; slot < 6; ++slot) {
    cache.lights[slot].kind = types[slot];
    cache.lightEnabled[slot] = types[slot] != 0 ? 1 : 0;
  }
  cache.fogOn = 1;
  cache.fogKind = 3;
  m.diffuseTextureCount = 2;
  m.secondTextureBlend = 2;
  m.diffuseGradationBlend = 2;
  m.specularGradationBlend = 1;
  m.sphereMapTexture = 0;
  m.sphereMapMode = 1;
  m.alphaTestEnable = 1;
  m.alphaTestComparison = 5;
  m.alphaTestRef = 77;
  ModelShaderKeys k = ModelD3D11_ShaderKeys(&mesh, 3);
  EXPECT_EQ(k.vc, 0);  // free bones: class 0
  EXPECT_EQ(k.t, 1);
  EXPECT_EQ(k.f, 3);
  EXPECT_EQ(k.at, 0);  // "greater" is the plain shaders' own test
  EXPECT_EQ(k.b2, 3);
  EXPECT_EQ(k.d2, 1);
  EXPECT_EQ(k.s1, 1);
  EXPECT_EQ(k.sp, 2);
  EXPECT_EQ(k.n, 4);
  EXPECT_EQ(k.keyB, 14);  // types (3, 2, 1)
  EXPECT_EQ(k.keyA, 6);   // classes (2, 1, 1)
  m.alphaTestComparison = 4;
  m.sphereMapMode = 2;
  m.diffuseTextureCount = 1;
  cache.fogOn = 0;
  cache.lights[1].kind = 1;
  cache.lights[2].kind = 3;  // (3, 1, 3) does not fall: key 0
  k = ModelD3D11_ShaderKeys(&mesh, 2);
  EXPECT_EQ(k.vc, 2);
  EXPECT_EQ(k.f, 0);
  EXPECT_EQ(k.at, 1);
  EXPECT_EQ(k.b2, 0);
  EXPECT_EQ(k.sp, 1);
  EXPECT_EQ(k.keyB, 0);
  EXPECT_EQ(k.keyA, 0);
  m.sphereMapTexture = -1;
  EXPECT_EQ(ModelD3D11_ShaderKeys(&mesh, 1).sp, 0);

  // The set-up leaves the material's reference, or -1 without the test.
  ASSERT_EQ(MDL_D3D11_ShaderSetup(&mesh, 1, 0), 1);
  EXPECT_EQ(cache.alphaTestRef, 77);
  m.alphaTestEnable = 0;
  ASSERT_EQ(MDL_D3D11_ShaderSetup(&mesh, 1, 0), 1);
  EXPECT_EQ(cache.alphaTestRef, -1);
  EXPECT_EQ(cache.inputLayout, g_D3D11InputLayoutModel[1][1]);
  EXPECT_NE(cache.inputLayout, nullptr);
}


// The draw's start puts the front end's 3D state on the device: its lights
// in the device's slots, its fog switch, its view (the 3D transforms switched
// on), and leaves the world matrix and the 3D transforms to be sent again by
// the front end's next 3D draw.
TEST_F(ModelD3D11Draw, TheDrawsStartSendsTheFrontEndsLightsFogAndTransforms) {
  ModelHandleData* model = MakeDrawnModel();
  GraphicsState& g = g_GraphicsState;
  D3D11StateCache& cache = g_D3D11StateCache;
  const ObjectHandle light = Graphics_Light_Create();
  ASSERT_GT(light, 0);
  LightRecord& parameters = Graphics_Light_Lookup(light)->parameters;
  parameters.kind = kLightKindDirectional;
  parameters.direction[2] = 1.0f;
  g.lightingOff = 0;
  g.lightsForced = 1;
  cache.lightEnabled[0] = 0;
  cache.lightingOn = 0;
  g.fog.on = 1;
  cache.fogOn = 0;
  for (int i = 0; i < 16; ++i) g.viewF.m[i] = 1.0f + static_cast<float>(i);
  g.transforms3DSent = 0;
  g.viewSent = 0;
  g.worldSent = 1;

  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  EXPECT_EQ(cache.lightingOn, 1);
  EXPECT_EQ(cache.lightEnabled[0], 1);
  EXPECT_EQ(cache.lights[0].kind, kLightKindDirectional);
  EXPECT_EQ(g.activeLightCount, 1);
  EXPECT_EQ(cache.fogOn, 1);
  EXPECT_EQ(std::memcmp(cache.viewMatrix.m, g.viewF.m, sizeof g.viewF.m), 0);
  EXPECT_EQ(g.worldSent, 0);
  EXPECT_EQ(g.transforms3DSent, 0);
  EXPECT_EQ(Graphics_Light_Delete(light), 0);
}

}  // namespace
}  // namespace model_test
