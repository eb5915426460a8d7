// The hand-built model drawn through the Direct3D 9 renderer on the
// OpenGL device (llvmpipe), against a reference worked out here from the
// renderer's math: through the fixed-function path on a card without
// shaders, the rigid quad (material 0, unlit, one vertex colour) through
// the frame's world matrix and the outline of the four-bone triangle
// (material 1, a toon material) whose positions are skinned by the
// blended bones and pushed out along the skinned normals by the outline
// width, in the outline colour; through the built-in shaders, the quad and
// its outline. Pixel centres sit on whole coordinates, as on Direct3D 9.
// Each picture is reported as equal / within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_FixedFunction.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_d3d11_hand_model.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

constexpr int kWidth = 96;
constexpr int kHeight = 80;
constexpr std::uint32_t kBackground = 0x203040;

class ModelBuilder : public ModelLayerTest {
 public:
  ModelBuilder() : ModelLayerTest(kGraphicsApiD3D9) {}
  void TestBody() override {}
  using ModelLayerTest::Base;
  using ModelLayerTest::MakeBase;
  using ModelLayerTest::MakeModel;
  using ModelLayerTest::Model;
};

class ModelD3D9Pixels : public graphics_test::GraphTest {
 protected:
  virtual bool Shaders() const = 0;
  void SetUp() override {
    builder_ = std::make_unique<ModelBuilder>();
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    if (!Shaders()) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D9)
      GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(g_D3D9ProgrammableShadersInUse, Shaders() ? 1 : 0);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, 0, 0, 0, &target_,
                                                              nullptr),
              win32::S_OK);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8,
                                                                       D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
              win32::S_OK);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(target_, 0), 0);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    Graphics_D3D9_StateCache_SetDepthEnable(0);
    Graphics_D3D9_StateCache_SetShadeMode(static_cast<int>(D3DSHADE_GOURAUD));
    // Pixels to device: x' = 2x / W - 1, y' = 1 - 2y / H; view identity.
    GraphicsState& g = g_GraphicsState;
    Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
    g.viewF = identity;
    ASSERT_EQ(Graphics_D3D9_SetViewMatrix(&identity), 0);
    g.transform2DActive = 0;
    g.projection = Matrix4D{};
    g.projection.m[0] = 2.0 / kWidth;
    g.projection.m[5] = -2.0 / kHeight;
    g.projection.m[10] = 1.0 / 100.0;
    g.projection.m[12] = -1.0;
    g.projection.m[13] = 1.0;
    g.projection.m[15] = 1.0;
    g.viewport = g.viewport2DInverse = Matrix4D{};
    for (int i = 0; i < 4; ++i) g.viewport.m[i * 5] = g.viewport2DInverse.m[i * 5] = 1.0;
    ASSERT_EQ(Graphics_D3D9_SetProjectionMatrix(0), 0);
    g.lightingOff = 1;
    g_ModelSystem.worldIsIdentity = 0;
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_BeginScene();
  }
  void TearDown() override {
    if (builder_ != nullptr) {
      Model_DeleteAll();
      Model_DeleteAllBases();
    }
    if (target_ != nullptr) GraphicsApi_IUnknown_Release(target_);
    if (readBack_ != nullptr) GraphicsApi_IUnknown_Release(readBack_);
    target_ = readBack_ = nullptr;
    Graphics_Graph_DeleteAll();
    Graphics_D3D9_Shader_ReleaseAll();
    Graphics_Hardware_Terminate();
    builder_.reset();
  }

  std::vector<std::uint32_t> ReadBack() {
    GraphicsApi_IDirect3DDevice9_EndScene();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target_, readBack_), win32::S_OK);
    D3DLOCKED_RECT locked{};
    if (readBack_->LockRect(&locked, nullptr, D3DLOCK_READONLY) == win32::S_OK) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          pixels[static_cast<std::size_t>(y) * kWidth + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] & 0xFFFFFFu;
      readBack_->UnlockRect();
    }
    return pixels;
  }

  std::unique_ptr<ModelBuilder> builder_;
  HandModelGeometry geometry_;
  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* readBack_ = nullptr;
};

class ModelD3D9FixedPixels : public ModelD3D9Pixels {
 protected:
  bool Shaders() const override { return false; }
};

class ModelD3D9ShaderPixels : public ModelD3D9Pixels {
 protected:
  bool Shaders() const override { return true; }
};

struct Point {
  double x, y;
};

double Edge(const Point& a, const Point& b, const Point& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool Inside(const Point& a, const Point& b, const Point& c, const Point& p) {
  const double e0 = Edge(a, b, p), e1 = Edge(b, c, p), e2 = Edge(c, a, p);
  return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

// Paints `rgb` where a pixel centre lies inside one of the triangles.
int Paint(std::vector<std::uint32_t>* picture, const std::vector<Point>& at, const std::uint16_t* indices,
          int triangles, std::uint32_t rgb) {
  int covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point centre{static_cast<double>(x), static_cast<double>(y)};
      for (int t = 0; t < triangles; ++t) {
        if (Inside(at[indices[3 * t]], at[indices[3 * t + 1]], at[indices[3 * t + 2]], centre)) {
          (*picture)[static_cast<std::size_t>(y) * kWidth + x] = rgb;
          ++covered;
          break;
        }
      }
    }
  }
  return covered;
}

struct Tally {
  int equal = 0, near = 0, beyond = 0;
};

Tally Compare(const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& expected) {
  Tally t;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(static_cast<int>(drawn[i] >> shift & 0xFF) -
                                       static_cast<int>(expected[i] >> shift & 0xFF)));
    (worst == 0 ? t.equal : worst <= 2 ? t.near : t.beyond) += 1;
  }
  return t;
}

TEST_F(ModelD3D9FixedPixels, TheQuadAndTheSkinnedOutlineCoverTheirComputedTriangles) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  const ObjectHandle base = builder_->MakeBase(layout);
  // One colour on every vertex of the quad: blue, green, red, alpha bytes.
  const std::uint8_t quadColour[4] = {0x33, 0x99, 0xCC, 0xFF};
  for (ModelBaseVertexRecord& r : geometry_.vertices[0]) std::copy(quadColour, quadColour + 4, r.diffuse);
  geometry_.Attach(ModelBuilder::Base(base));
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));

  // The quad: turned, sheared and moved off the pixel grid.
  const float world[3][4] = {{8.0f, -3.0f, 0, 38.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
  ModelMesh& quad = model->meshes[0];
  quad.base->usesVertexDiffuse = 1;
  quad.effective.opacity = 1.0f;
  quad.material->diffuse[3] = 1.0f;
  quad.material->blendMode = 0;
  quad.material->blendParam = 255;
  quad.blendModeOverride = quad.blendParamOverride = -1;

  // The skinned triangle's bones: a turn and scale of their own and a
  // move to their own place.
  Matrix3x4 bones[8];
  Matrix3x4* table[8];
  for (int b = 0; b < 8; ++b) {
    const double angle = 0.3 * b, scale = 6.0 + b;
    bones[b] = Matrix3x4{};
    bones[b].m[0][0] = static_cast<float>(scale * std::cos(angle));
    bones[b].m[0][1] = static_cast<float>(-scale * std::sin(angle));
    bones[b].m[1][0] = static_cast<float>(scale * std::sin(angle));
    bones[b].m[1][1] = static_cast<float>(scale * std::cos(angle));
    bones[b].m[2][2] = 1.0f;
    bones[b].m[0][3] = 62.0f + 1.3f * static_cast<float>(b);
    bones[b].m[1][3] = 55.0f + 1.1f * static_cast<float>(b);
    table[b] = &bones[b];
  }
  model->skinMatrices = bones;
  model->frames[0].boneMatrices = table;
  ModelMesh& toon = model->meshes[1];
  toon.material->base->type = 1;
  toon.material->diffuse[3] = 1.0f;
  toon.material->blendMode = 0;
  toon.material->blendParam = 255;
  toon.blendModeOverride = toon.blendParamOverride = -1;
  toon.effective.opacity = 1.0f;
  const float outlineColour[4] = {0.9f, 0.1f, 0.5f, 1.0f};
  std::copy(outlineColour, outlineColour + 4, toon.material->outlineColour);
  toon.material->outlineWidths[0] = 0.4f;
  // The outline draws the list's outline group: its one triangle, wound
  // so that the front-face culling of the outline pass keeps it.
  const std::uint16_t outlineIndices[3] = {0, 2, 1};
  ModelBaseTriangleList& skinned = ModelBuilder::Base(base)->triangleLists[1];
  skinned.outlineIndices = {3, outlineIndices};
  const float width = 0.4f;

  // Main pass of the quad, then the outline pass of the toon triangle, as
  // the mesh draw runs them.
  int indices[4] = {};
  int specular = 0;
  D3D9DrawStateRecord quadState{};
  ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &quadState, &quad,
                                     &specular));
  ModelD3D9StageMarker marker = kModelD3D9StagesNotSet;
  ASSERT_TRUE(MDL_D3D9_DrawFixedList(&quad, 0, &quadState, specular, &marker));
  D3D9DrawStateRecord toonState{};
  MDL_D3D9_SetupOutlineMaterial(&toonState, &toon, width);
  marker = kModelD3D9StagesNotSet;
  ASSERT_TRUE(MDL_D3D9_DrawFixedOutline(&toon, 0, &toonState, width, &marker));
  const std::vector<std::uint32_t> drawn = ReadBack();

  // The reference. Quad: the rigid records through the world rows.
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  std::vector<Point> quadAt;
  for (const ModelPositionRigid& p : geometry_.rigid) {
    const double x = world[0][0] * p.position[0] + world[0][1] * p.position[1] + world[0][2] * p.position[2] + world[0][3];
    const double y = world[1][0] * p.position[0] + world[1][1] * p.position[1] + world[1][2] * p.position[2] + world[1][3];
    quadAt.push_back({x, y});
  }
  const int quadCovered = Paint(&expected, quadAt, geometry_.quadIndices, 2, 0xCC9933u);
  // Outline: list vertex i is skin record i and mesh vertex record
  // vertexIndices[1][i + 1], whose normal record gives the rest normal;
  // position and normal through the weighted sum of the bones' matrices.
  std::vector<Point> outlineAt;
  for (int i = 0; i < 3; ++i) {
    const ModelPositionSkin4& r = geometry_.skin4[i];
    const ModelBaseVertexRecord& v = geometry_.vertices[1][geometry_.vertexIndices[1][i + 1]];
    const float* n = geometry_.normals[v.normalIndex].normal;
    double p[2] = {0, 0}, q[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
      const Matrix3x4& m = bones[geometry_.boneTable[r.bones[k]]];
      for (int row = 0; row < 2; ++row) {
        p[row] += r.weights[k] * (m.m[row][0] * r.position[0] + m.m[row][1] * r.position[1] +
                                  m.m[row][2] * r.position[2] + m.m[row][3]);
        q[row] += r.weights[k] * (m.m[row][0] * n[0] + m.m[row][1] * n[1] + m.m[row][2] * n[2]);
      }
    }
    outlineAt.push_back({p[0] + q[0] * width, p[1] + q[1] * width});
  }
  const auto byte = [](float c) { return static_cast<std::uint32_t>(c * 255.0f); };
  const std::uint32_t outlineRgb = byte(outlineColour[0]) << 16 | byte(outlineColour[1]) << 8 | byte(outlineColour[2]);
  const int outlineCovered = Paint(&expected, outlineAt, outlineIndices, 1, outlineRgb);

  const Tally tally = Compare(drawn, expected);
  std::printf("fixed function: quad %d, outline %d pixels; %d equal, %d within 2, %d beyond\n", quadCovered,
              outlineCovered, tally.equal, tally.near, tally.beyond);
  EXPECT_GT(quadCovered, 300);
  EXPECT_GT(outlineCovered, 60);
  EXPECT_EQ(tally.beyond, 0);
}

// Every slot of the model code table that has code makes its shader on the
// device; the hand-built model's variants have code.
TEST_F(ModelD3D9ShaderPixels, EveryModelShaderOfTheTableCompiles) {
  int vertex = 0, pixel = 0;
  for (int slot = 0; slot < kD3D9ModelCodeSlots; ++slot) {
    const D3D9ShaderCodeSlot& code = g_D3D9ModelShaderCode[slot];
    if (code.code == nullptr) continue;
    std::string text(reinterpret_cast<const char*>(code.code), static_cast<std::size_t>(code.size));
    text.push_back('\0');
    const auto* function = reinterpret_cast<const DWORD*>(text.data());
    if (slot < kD3D9ModelPixelSlotBase) {
      IDirect3DVertexShader9* shader = nullptr;
      EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateVertexShader(function, &shader), win32::S_OK) << "slot " << slot;
      if (shader != nullptr) GraphicsApi_IUnknown_Release(shader);
      ++vertex;
    } else {
      IDirect3DPixelShader9* shader = nullptr;
      EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreatePixelShader(function, &shader), win32::S_OK) << "slot " << slot;
      if (shader != nullptr) GraphicsApi_IUnknown_Release(shader);
      ++pixel;
    }
  }
  EXPECT_EQ(vertex, 48);
  EXPECT_EQ(pixel, 16);
  // Main and outline passes of rigid, four-bone and eight-bone lists, unlit
  // and lit, with and without highlights; standard and both toon types.
  for (int skin = 0; skin < 3; ++skin)
    for (int pass : {0, 2})
      for (int light : {0, 3})
        for (int specular = 0; specular < 2; ++specular) {
          const int v = specular + light * 2 + skin * 320 + pass * 3840;
          EXPECT_GE(Graphics_D3D9_ModelVertexShaderSlot(v), 0) << v;
          EXPECT_GE(Graphics_D3D9_ModelVertexShaderSlot(v + 160), 0) << v + 160;
        }
  for (int p : {0, 1, 1920, 1920 + 160 + 80 + 1, 2880 + 320, 2880 + 640 + 1}) {
    EXPECT_GE(Graphics_D3D9_ModelPixelShaderSlot(p), kD3D9ModelPixelSlotBase) << p;
  }
  // No code: fog, the shadow-map pass, normal maps, second layers, type 5.
  for (int v : {40, 3840}) EXPECT_EQ(Graphics_D3D9_ModelVertexShaderSlot(v), -1) << v;
  for (int p : {20, 3840, 5 * 230400}) EXPECT_EQ(Graphics_D3D9_ModelPixelShaderSlot(p), -1) << p;
}

// The rigid quad and its outline through the built-in shaders, drawn from
// a vertex image in the model layout (the layout of the declaration with
// no skin, no tangent frame and n + 2 sets) with the world rows in
// c94-c96, as the device path draws a list.
TEST_F(ModelD3D9ShaderPixels, TheQuadAndItsOutlineCoverTheirComputedTriangles) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  const ObjectHandle base = builder_->MakeBase(layout);
  const std::uint8_t quadColour[4] = {0x33, 0x99, 0xCC, 0xFF};
  for (ModelBaseVertexRecord& r : geometry_.vertices[0]) std::copy(quadColour, quadColour + 4, r.diffuse);
  geometry_.Attach(ModelBuilder::Base(base));
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
  const float world[3][4] = {{8.0f, -3.0f, 0, 38.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
  ModelMesh& quad = model->meshes[0];
  quad.base->usesVertexDiffuse = 1;
  quad.effective.opacity = 1.0f;
  quad.material->diffuse[3] = 1.0f;
  quad.material->blendMode = 0;
  quad.material->blendParam = 255;
  const float outlineColour[4] = {0.9f, 0.1f, 0.5f, 1.0f};
  std::copy(outlineColour, outlineColour + 4, quad.material->outlineColour);
  quad.blendModeOverride = quad.blendParamOverride = -1;
  ModelBaseTriangleList& list = ModelBuilder::Base(base)->triangleLists[0];
  const std::uint16_t outlineIndices[3] = {0, 2, 1};
  list.outlineIndices = {3, outlineIndices};
  const float width = 0.3f;

  // As a model draw begins: constant areas 0 and 2 active; the 3D state's
  // world registers in place.
  Matrix4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  ASSERT_EQ(Graphics_D3D9_SetWorldMatrix(&identity), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 5), 0);
  Graphics_D3D9_RefreshShaderVariantIndex();
  int indices[4] = {g_D3D9ShaderVariant.vertexVariant, g_D3D9ShaderVariant.pixelVariant, 0, 0};
  int specular = 0;
  D3D9DrawStateRecord state{};
  ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
  ASSERT_EQ(Graphics_D3D9_Model_SetupShader(indices[0], indices[2], indices[1], indices[3]), 1);
  MDL_D3D9_SetupTextureStages(specular, &state, &quad, 1);
  ASSERT_TRUE(MDL_D3D9_CreateFixedVertexImage(ModelBuilder::Base(base), &list));
  const int sets = quad.base->texCoordSetCount;
  ASSERT_EQ(Graphics_D3D9_StateCache_SetVertexDeclaration(g_D3D9ModelDeclarations[0][0][sets + 2]), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 0, 94, world, 3, 0), 0);
  const auto draw = [&](const ModelIndexGroup& group) {
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
                  D3DPT_TRIANGLELIST, 0, static_cast<win32::UINT>(list.vertexCount), group.count / 3u,
                  group.indices, D3DFMT_INDEX16, list.d3d9SystemVertices,
                  static_cast<win32::UINT>(list.d3d9SystemVertexStride)),
              win32::S_OK);
  };
  draw(list.mainIndices);
  // The outline pass: its vertex index and pixel index 0.
  D3D9DrawStateRecord outlineState = state;
  MDL_D3D9_SetupOutlineMaterial(&outlineState, &quad, width);
  ASSERT_EQ(Graphics_D3D9_Model_SetupShader(192 * 40, 0, 0, 0), 1);
  MDL_D3D9_SetupPlainTextureStages(&quad, &outlineState, 1);
  draw(list.outlineIndices);
  const std::vector<std::uint32_t> drawn = ReadBack();

  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  const auto place = [&](const float p[3]) {
    return Point{world[0][0] * p[0] + world[0][1] * p[1] + world[0][2] * p[2] + world[0][3],
                 world[1][0] * p[0] + world[1][1] * p[1] + world[1][2] * p[2] + world[1][3]};
  };
  std::vector<Point> quadAt, outlineAt;
  for (int i = 0; i < 4; ++i) {
    const float* p = geometry_.rigid[i].position;
    quadAt.push_back(place(p));
    // List vertex i reads mesh record vertexIndices[0][i], whose normal
    // record is the rest normal.
    const ModelBaseVertexRecord& v = geometry_.vertices[0][geometry_.vertexIndices[0][i]];
    const float* n = geometry_.normals[v.normalIndex].normal;
    const float pushed[3] = {p[0] + n[0] * width, p[1] + n[1] * width, p[2] + n[2] * width};
    outlineAt.push_back(place(pushed));
  }
  const int quadCovered = Paint(&expected, quadAt, geometry_.quadIndices, 2, 0xCC9933u);
  const auto byte = [](float c) { return static_cast<std::uint32_t>(std::lround(c * 255.0f)); };
  const std::uint32_t outlineRgb = byte(outlineColour[0]) << 16 | byte(outlineColour[1]) << 8 | byte(outlineColour[2]);
  const int outlineCovered = Paint(&expected, outlineAt, outlineIndices, 1, outlineRgb);
  const Tally tally = Compare(drawn, expected);
  std::printf("shaders: quad %d, outline %d pixels; %d equal, %d within 2, %d beyond\n", quadCovered, outlineCovered,
              tally.equal, tally.near, tally.beyond);
  EXPECT_GT(quadCovered, 300);
  EXPECT_GT(outlineCovered, 100);
  EXPECT_EQ(tally.beyond, 0);
}

// The quad on a standard material lit by a directional and a point light,
// through each path: every pixel well inside the quad (a pixel or more from
// its edges) against Direct3D's vertex lighting worked out here per vertex
// in doubles and interpolated across each triangle; every pixel well
// outside against the background.
class ModelD3D9LitPixels : public ModelD3D9Pixels, public ::testing::WithParamInterface<bool> {
 protected:
  bool Shaders() const override { return GetParam(); }
};

struct LitColour {
  double r, g, b;
};

TEST_P(ModelD3D9LitPixels, AStandardMaterialIsLitAsDirect3DLightsAVertex) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  const ObjectHandle base = builder_->MakeBase(layout);
  // Unit normals, each vertex its own.
  const float normals[4][3] = {{0, 0, -1}, {0.6f, 0, -0.8f}, {0, 0.6f, -0.8f}, {-0.48f, 0.36f, -0.8f}};
  for (int i = 0; i < 4; ++i) std::copy(normals[i], normals[i] + 3, geometry_.normals[i].normal);
  geometry_.Attach(ModelBuilder::Base(base));
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
  // Units of 10 pixels: the world only turns (by 0.35) and moves.
  const double turn = 0.35, scale = 10.0;
  const float world[3][4] = {{static_cast<float>(std::cos(turn)), static_cast<float>(-std::sin(turn)), 0, 4.53f},
                             {static_cast<float>(std::sin(turn)), static_cast<float>(std::cos(turn)), 0, 3.71f},
                             {0, 0, 1, 10.0f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
  GraphicsState& g = g_GraphicsState;
  g.projection.m[0] = 2.0 * scale / kWidth;
  g.projection.m[5] = -2.0 * scale / kHeight;
  ASSERT_EQ(Graphics_D3D9_SetProjectionMatrix(0), 0);
  ModelMesh& quad = model->meshes[0];
  ModelMaterial& m = *quad.material;
  const float diffuse[4] = {0.8f, 0.6f, 0.4f, 1.0f}, ambient[4] = {0.3f, 0.5f, 0.7f, 1.0f},
              emissive[4] = {0.05f, 0.0f, 0.1f, 0.0f}, global[4] = {0.125f, 0.1875f, 0.25f, 1.0f};
  std::copy(diffuse, diffuse + 4, m.diffuse);
  std::copy(ambient, ambient + 4, m.ambient);
  std::copy(emissive, emissive + 4, m.emissive);
  std::copy(global, global + 4, m.globalAmbient);
  m.blendMode = 0;
  m.blendParam = 255;
  quad.base->usesVertexDiffuse = 0;
  quad.effective.opacity = 1.0f;
  quad.blendModeOverride = quad.blendParamOverride = -1;

  LightRecord sun{};
  sun.kind = D3DLIGHT_DIRECTIONAL;
  sun.diffuse[0] = 0.5f, sun.diffuse[1] = 0.4f, sun.diffuse[2] = 0.3f, sun.diffuse[3] = 1;
  sun.ambient[0] = sun.ambient[1] = sun.ambient[2] = 0.1f;
  sun.direction[1] = 0.6f, sun.direction[2] = 0.8f;
  LightRecord lamp{};
  lamp.kind = D3DLIGHT_POINT;
  lamp.diffuse[0] = 0.2f, lamp.diffuse[1] = 0.6f, lamp.diffuse[2] = 0.9f, lamp.diffuse[3] = 1;
  lamp.position[0] = 8, lamp.position[1] = 2, lamp.position[2] = 4;
  lamp.range = 1000;
  lamp.attenuation0 = 0.6f;
  lamp.attenuation1 = 0.04f;
  g.lightingOff = 0;
  ASSERT_EQ(Graphics_D3D9_SetLight(0, &sun), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(0, 1), 0);
  ASSERT_EQ(Graphics_D3D9_SetLight(1, &lamp), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(1, 1), 0);
  Matrix4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  ASSERT_EQ(Graphics_D3D9_SetWorldMatrix(&identity), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 5), 0);
  Graphics_D3D9_SetLighting(1);

  ModelBaseTriangleList& list = ModelBuilder::Base(base)->triangleLists[0];
  D3D9DrawStateRecord state{};
  int specular = 0;
  if (Shaders()) {
    int indices[4] = {g_D3D9ShaderVariant.vertexVariant, g_D3D9ShaderVariant.pixelVariant, 0, 0};
    ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
    ASSERT_NE(indices[0] / 2 % 20, 0) << "a light combination";
    ASSERT_EQ(Graphics_D3D9_Model_SetupShader(indices[0], indices[2], indices[1], indices[3]), 1);
    MDL_D3D9_SetupTextureStages(specular, &state, &quad, 1);
    ASSERT_TRUE(MDL_D3D9_CreateFixedVertexImage(ModelBuilder::Base(base), &list));
    ASSERT_EQ(Graphics_D3D9_StateCache_SetVertexDeclaration(
                  g_D3D9ModelDeclarations[0][0][quad.base->texCoordSetCount + 2]),
              0);
    ASSERT_EQ(Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 0, 94, world, 3, 0), 0);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
                  D3DPT_TRIANGLELIST, 0, static_cast<win32::UINT>(list.vertexCount), list.mainIndices.count / 3u,
                  list.mainIndices.indices, D3DFMT_INDEX16, list.d3d9SystemVertices,
                  static_cast<win32::UINT>(list.d3d9SystemVertexStride)),
              win32::S_OK);
  } else {
    int indices[4] = {};
    ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
    ModelD3D9StageMarker marker = kModelD3D9StagesNotSet;
    ASSERT_TRUE(MDL_D3D9_DrawFixedList(&quad, 0, &state, specular, &marker));
  }
  const std::vector<std::uint32_t> drawn = ReadBack();

  // Per list vertex: world position and normal (view identity), lit.
  struct Lit {
    Point at;
    LitColour colour;
  };
  std::vector<Lit> vertices;
  for (int i = 0; i < 4; ++i) {
    const float* p = geometry_.rigid[i].position;
    const float* n = normals[geometry_.vertices[0][geometry_.vertexIndices[0][i]].normalIndex];
    double wp[3], wn[3];
    for (int r = 0; r < 3; ++r) {
      wp[r] = world[r][0] * p[0] + world[r][1] * p[1] + world[r][2] * p[2] + world[r][3];
      wn[r] = world[r][0] * n[0] + world[r][1] * n[1] + world[r][2] * n[2];
    }
    double amb[3] = {global[0], global[1], global[2]}, dif[3] = {0, 0, 0};
    for (const LightRecord* light : {&sun, &lamp}) {
      double l[3], strength = 1.0;
      if (light->kind == D3DLIGHT_DIRECTIONAL) {
        for (int c = 0; c < 3; ++c) l[c] = -light->direction[c];
      } else {
        const double d[3] = {light->position[0] - wp[0], light->position[1] - wp[1], light->position[2] - wp[2]};
        const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int c = 0; c < 3; ++c) l[c] = d[c] / distance;
        strength = 1.0 / (light->attenuation0 + light->attenuation1 * distance + light->attenuation2 * distance * distance);
      }
      const double lambert = std::max(0.0, wn[0] * l[0] + wn[1] * l[1] + wn[2] * l[2]);
      for (int c = 0; c < 3; ++c) {
        amb[c] += strength * light->ambient[c];
        dif[c] += strength * lambert * light->diffuse[c];
      }
    }
    double out[3];
    for (int c = 0; c < 3; ++c) out[c] = std::clamp(emissive[c] + ambient[c] * amb[c] + diffuse[c] * dif[c], 0.0, 1.0);
    vertices.push_back({{wp[0] * scale, wp[1] * scale}, {out[0], out[1], out[2]}});
  }
  int inside = 0, outside = 0, near = 0, beyond = 0, equal = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point centre{static_cast<double>(x), static_cast<double>(y)};
      std::uint32_t want = kBackground;
      bool edge = false, in = false;
      for (int t = 0; t < 2 && !in; ++t) {
        const Lit* v[3] = {&vertices[geometry_.quadIndices[3 * t]], &vertices[geometry_.quadIndices[3 * t + 1]],
                           &vertices[geometry_.quadIndices[3 * t + 2]]};
        const double area = Edge(v[0]->at, v[1]->at, v[2]->at);
        double w[3], nearest = 1e9;
        for (int k = 0; k < 3; ++k) {
          const Point& a = v[(k + 1) % 3]->at;
          const Point& b = v[(k + 2) % 3]->at;
          w[k] = Edge(a, b, centre) / area;
          nearest = std::min(nearest, w[k] * std::abs(area) / std::hypot(b.x - a.x, b.y - a.y));
        }
        if (std::abs(nearest) < 1.0) edge = true;
        if (nearest >= 1.0) {
          in = true;
          double rgb[3] = {0, 0, 0};
          for (int k = 0; k < 3; ++k) {
            rgb[0] += w[k] * v[k]->colour.r;
            rgb[1] += w[k] * v[k]->colour.g;
            rgb[2] += w[k] * v[k]->colour.b;
          }
          want = 0;
          for (int c = 0; c < 3; ++c) want |= static_cast<std::uint32_t>(std::lround(rgb[c] * 255.0)) << (16 - 8 * c);
        }
      }
      // Pixels within a pixel of an edge (the diagonal's too) are the
      // rasteriser's to decide.
      if (!in && edge) continue;
      (in ? inside : outside) += 1;
      const std::uint32_t got = drawn[static_cast<std::size_t>(y) * kWidth + x];
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)));
      (worst == 0 ? equal : worst <= 2 ? near : beyond) += 1;
    }
  }
  std::printf("%s, lit quad: %d inside, %d outside; %d equal, %d within 2, %d beyond\n",
              Shaders() ? "shaders" : "fixed function", inside, outside, equal, near, beyond);
  EXPECT_GT(inside, 500);
  EXPECT_EQ(beyond, 0);
}

// A toon type-2 quad lit flat by one directional light whose cosine to
// every normal is 0.375: the intensity selects the diffuse ramp (a texture
// entry holding the four-step ramp, whose second step 0x55 spans
// 0.25-0.5) through the toon coordinates, and the opaque ramp replaces the
// colour beneath it; the highlight is black. Through each path, every
// pixel well inside the quad is 0x555555. (Given as an entry: a negative
// ramp index means the four-step ramp to the combiner stages but white to
// the built-in shaders.)
TEST_P(ModelD3D9LitPixels, AToonMaterialTakesItsRampAtTheLightsIntensity) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  layout.textureCount = 1;
  const ObjectHandle base = builder_->MakeBase(layout);
  for (ModelBaseNormalRecord& n : geometry_.normals) {
    n.normal[0] = n.normal[1] = 0.0f;
    n.normal[2] = -1.0f;
  }
  geometry_.Attach(ModelBuilder::Base(base));
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
  const double scale = 10.0;
  const float world[3][4] = {{0.9f, -0.3f, 0, 4.53f}, {0.3f, 0.9f, 0, 3.71f}, {0, 0, 1, 10.0f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
  GraphicsState& g = g_GraphicsState;
  g.projection.m[0] = 2.0 * scale / kWidth;
  g.projection.m[5] = -2.0 * scale / kHeight;
  ASSERT_EQ(Graphics_D3D9_SetProjectionMatrix(0), 0);
  ModelMesh& quad = model->meshes[0];
  ModelMaterial& m = *quad.material;
  m.base->type = 2;
  const float diffuse[4] = {0.8f, 0.6f, 0.4f, 1.0f};
  std::copy(diffuse, diffuse + 4, m.diffuse);
  ModelTexture& ramp = model->textures[0];
  ramp.overrideSet = 0;
  ramp.loaded = 1;
  ramp.graph = Model_GetDefaultTexture(-1);
  ASSERT_GT(ramp.graph, 0);
  ramp.addressU = ramp.addressV = 3;
  ramp.scaleU = ramp.scaleV = 1.0f;
  ramp.filterMode = 1;
  m.diffuseGradationTexture = 0;
  m.sphereMapTexture = -1;
  m.blendMode = 0;
  m.blendParam = 255;
  quad.base->usesVertexDiffuse = 0;
  quad.base->usesVertexSpecular = 0;
  quad.effective.opacity = 1.0f;
  quad.blendModeOverride = quad.blendParamOverride = -1;
  LightRecord sun{};
  sun.kind = D3DLIGHT_DIRECTIONAL;
  sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = sun.diffuse[3] = 1.0f;
  sun.direction[1] = static_cast<float>(std::sqrt(1.0 - 0.375 * 0.375));
  sun.direction[2] = 0.375f;
  g.lightingOff = 0;
  Graphics_D3D9_SetLighting(1);
  ASSERT_EQ(Graphics_D3D9_SetLight(0, &sun), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(0, 1), 0);
  Matrix4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  ASSERT_EQ(Graphics_D3D9_SetWorldMatrix(&identity), 0);
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 5), 0);
  Graphics_D3D9_RefreshShaderVariantIndex();

  ModelBaseTriangleList& list = ModelBuilder::Base(base)->triangleLists[0];
  D3D9DrawStateRecord state{};
  int specular = 0;
  int indices[4] = {g_D3D9ShaderVariant.vertexVariant, g_D3D9ShaderVariant.pixelVariant, 0, 0};
  if (!Shaders()) indices[0] = indices[1] = 0;
  ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
  ASSERT_EQ(specular, 0);
  if (Shaders()) {
    // The toon material switched fixed-function lighting off; its shaders
    // light from the variant's light combination.
    ASSERT_EQ(Graphics_D3D9_Model_SetupShader(indices[0], indices[2], indices[1], indices[3]), 1);
    MDL_D3D9_SetupTextureStages(specular, &state, &quad, 1);
    ASSERT_TRUE(MDL_D3D9_CreateFixedVertexImage(ModelBuilder::Base(base), &list));
    ASSERT_EQ(Graphics_D3D9_StateCache_SetVertexDeclaration(
                  g_D3D9ModelDeclarations[0][0][quad.base->texCoordSetCount + 2]),
              0);
    ASSERT_EQ(Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 0, 94, world, 3, 0), 0);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_DrawIndexedPrimitiveUP(
                  D3DPT_TRIANGLELIST, 0, static_cast<win32::UINT>(list.vertexCount), list.mainIndices.count / 3u,
                  list.mainIndices.indices, D3DFMT_INDEX16, list.d3d9SystemVertices,
                  static_cast<win32::UINT>(list.d3d9SystemVertexStride)),
              win32::S_OK);
  } else {
    ModelD3D9StageMarker marker = kModelD3D9StagesNotSet;
    ASSERT_TRUE(MDL_D3D9_DrawFixedList(&quad, 0, &state, specular, &marker));
  }
  const std::vector<std::uint32_t> drawn = ReadBack();

  std::vector<Point> at;
  for (const ModelPositionRigid& p : geometry_.rigid) {
    at.push_back({(world[0][0] * p.position[0] + world[0][1] * p.position[1] + world[0][3]) * scale,
                  (world[1][0] * p.position[0] + world[1][1] * p.position[1] + world[1][3]) * scale});
  }
  int inside = 0, equal = 0, near = 0, beyond = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point centre{static_cast<double>(x), static_cast<double>(y)};
      // Well inside: a pixel or more from the quad's outer edges.
      bool in = true;
      for (int k = 0; k < 4; ++k) {
        const Point& a = at[k];
        const Point& b = at[(k + 1) % 4];
        const double distance = Edge(a, b, centre) / std::hypot(b.x - a.x, b.y - a.y);
        const double sign = Edge(at[0], at[1], at[2]) > 0 ? 1.0 : -1.0;
        if (distance * sign < 1.0) in = false;
      }
      if (!in) continue;
      ++inside;
      const std::uint32_t got = drawn[static_cast<std::size_t>(y) * kWidth + x];
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(got >> shift & 0xFF) - 0x55));
      (worst == 0 ? equal : worst <= 2 ? near : beyond) += 1;
    }
  }
  std::printf("%s, toon quad: %d inside; %d equal, %d within 2, %d beyond\n", Shaders() ? "shaders" : "fixed function",
              inside, equal, near, beyond);
  EXPECT_GT(inside, 500);
  EXPECT_EQ(beyond, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ModelD3D9LitPixels, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Shaders" : "FixedFunction");
                         });

}  // namespace
}  // namespace model_test
