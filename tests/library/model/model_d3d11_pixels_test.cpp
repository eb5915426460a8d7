// The hand-built model drawn through the Direct3D 11 renderer on the
// OpenGL device (llvmpipe), against a reference worked out here from the
// renderer's math for a flat-shaded mesh: each vertex through the frame's
// world matrix (three rows, column vectors), the view and the projection
// to a pixel position, a pixel lit where its centre lies inside one of the
// list's triangles, in the material's diffuse colour (white texture, no
// vertex colours, opacity 1). The table of pixels is reported as equal /
// within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelDefaultTextures.h"
#include "library/model/d3d11/RzModelD3D11_ShaderNumbering.h"
#include "library/model/d3d11/RzModelD3D11_Textures.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_d3d11_hand_model.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

constexpr int kWidth = 96;
constexpr int kHeight = 80;
constexpr std::uint32_t kBackground = 0x203040;

// The model layer's table builders, used from a graphics test.
class ModelBuilder : public ModelLayerTest {
 public:
  void TestBody() override {}
  using ModelLayerTest::Base;
  using ModelLayerTest::MakeBase;
  using ModelLayerTest::MakeModel;
  using ModelLayerTest::Model;
};

class ModelD3D11Pixels : public graphics_test::GraphTest {
 protected:
  void SetUp() override {
    // Made first: the layer's blocks are counted from here.
    builder_ = std::make_unique<ModelBuilder>();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(false);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11)
      GTEST_SKIP() << "no OpenGL context: " << d3d11::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    const d3d11::D3D11_TEXTURE2D_DESC desc = {kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0, 0};
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &target_), win32::S_OK);
    ASSERT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target_, nullptr, &view_), win32::S_OK);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target_, view_, 0), 0);
    ASSERT_EQ(Graphics_D3D11_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    // Pixels to device: x' = 2x / W - 1, y' = 1 - 2y / H; view identity.
    Matrix4 projection{};
    projection.m[0] = 2.0f / kWidth;
    projection.m[5] = -2.0f / kHeight;
    projection.m[10] = 1.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = 1.0f;
    projection.m[15] = 1.0f;
    ASSERT_EQ(Graphics_D3D11_StateCache_SetProjectionMatrix(&projection), 0);
    Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[5 * i] = 1.0f;
    ASSERT_EQ(Graphics_D3D11_SetViewMatrix(&identity), 0);
    Graphics_D3D11_SetLighting(0);
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view_, background);
  }
  void TearDown() override {
    if (builder_ != nullptr) {
      Model_DeleteAll();
      Model_DeleteAllBases();
    }
    if (view_ != nullptr) view_->Release();
    if (target_ != nullptr) target_->Release();
    view_ = nullptr;
    target_ = nullptr;
    Graphics_Graph_DeleteAll();
    Graphics_Hardware_Terminate();
    builder_.reset();
    d3d11::RestoreDeviceSwitches();
  }

  std::unique_ptr<ModelBuilder> builder_;
  HandModelGeometry geometry_;
  d3d11::ID3D11Texture2D* target_ = nullptr;
  d3d11::ID3D11RenderTargetView* view_ = nullptr;
};

struct Point {
  double x, y;
};

// Twice the signed area of (a, b, p).
double Edge(const Point& a, const Point& b, const Point& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool Inside(const Point& a, const Point& b, const Point& c, const Point& p) {
  const double e0 = Edge(a, b, p), e1 = Edge(b, c, p), e2 = Edge(c, a, p);
  return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

struct Tally {
  int equal = 0, near = 0, beyond = 0;
};

Tally Compare(const graphics_test::Picture& drawn, const std::vector<std::uint32_t>& expected) {
  Tally t;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(static_cast<int>(drawn.pixels[i] >> shift & 0xFF) -
                                       static_cast<int>(expected[i] >> shift & 0xFF)));
    (worst == 0 ? t.equal : worst <= 2 ? t.near : t.beyond) += 1;
  }
  return t;
}

// The picture the reference expects: the background, and `colour` where a
// pixel centre lies inside one of the triangles (index triples into `at`).
std::vector<std::uint32_t> Expected(const std::vector<Point>& at, const std::uint16_t* indices, int triangles,
                                    const float colour[3], int* covered) {
  auto unorm = [](double v) { return static_cast<std::uint32_t>(std::floor(v * 255.0 + 0.5)); };
  const std::uint32_t rgb = unorm(colour[0]) << 16 | unorm(colour[1]) << 8 | unorm(colour[2]);
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Point centre{x + 0.5, y + 0.5};
      for (int t = 0; t < triangles; ++t) {
        if (Inside(at[indices[3 * t]], at[indices[3 * t + 1]], at[indices[3 * t + 2]], centre)) {
          expected[static_cast<std::size_t>(y) * kWidth + x] = rgb;
          ++*covered;
          break;
        }
      }
    }
  }
  return expected;
}

TEST_F(ModelD3D11Pixels, AFlatShadedMeshCoversThePixelsOfItsTransformedTriangles) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  const ObjectHandle base = builder_->MakeBase(layout);
  geometry_.Attach(ModelBuilder::Base(base));
  const ObjectHandle handle = builder_->MakeModel(base);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
  ModelHandleData* model = ModelBuilder::Model(handle);
  ModelMesh& quad = model->meshes[0];
  ModelMaterial& material = *quad.material;
  const float diffuse[4] = {0.8f, 0.4f, 0.2f, 1.0f};
  for (int i = 0; i < 4; ++i) material.diffuse[i] = diffuse[i];
  material.blendMode = 0;
  quad.base->usesVertexDiffuse = 0;
  quad.effective.opacity = 1.0f;
  // Turned, sheared and moved off the pixel grid, so that no pixel centre
  // lies on an edge.
  const float world[3][4] = {{8.0f, -3.0f, 0, 48.37f}, {2.0f, 7.0f, 0, 40.21f}, {0, 0, 1.0f, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) model->frames[0].world.m[r][c] = world[r][c];
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Model_Hardware_DrawMesh(&quad, -1);
  Model_Hardware_DrawEnd();
  const graphics_test::Picture drawn = graphics_test::ReadBack(target_);
  ASSERT_EQ(drawn.width, kWidth);

  // The reference: the list's vertices through the world rows and the
  // pixel projection, its main index group's triangles.
  std::vector<Point> at;
  for (const ModelPositionRigid& p : geometry_.rigid) {
    const double x = world[0][0] * p.position[0] + world[0][1] * p.position[1] + world[0][2] * p.position[2] + world[0][3];
    const double y = world[1][0] * p.position[0] + world[1][1] * p.position[1] + world[1][2] * p.position[2] + world[1][3];
    at.push_back({x, y});
  }
  int covered = 0;
  const std::vector<std::uint32_t> expected = Expected(at, geometry_.quadIndices, 2, diffuse, &covered);
  const Tally tally = Compare(drawn, expected);
  std::printf("flat-shaded quad, %d of %d pixels covered: %d equal, %d within 2, %d beyond\n", covered,
              kWidth * kHeight, tally.equal, tally.near, tally.beyond);
  EXPECT_GT(covered, 500);
  EXPECT_EQ(tally.beyond, 0);
}

// The four-bone triangle: each vertex is the weighted sum of its bones'
// matrices applied to it (column vectors, translation in column 3), with
// no world matrix after.
TEST_F(ModelD3D11Pixels, ASkinnedTriangleIsPlacedByItsBlendedBones) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}, MeshLayout{0, 1}, MeshLayout{0, 0}};
  layout.materialCount = 2;
  const ObjectHandle base = builder_->MakeBase(layout);
  geometry_.Attach(ModelBuilder::Base(base));
  const ObjectHandle handle = builder_->MakeModel(base);
  ASSERT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
  ModelHandleData* model = ModelBuilder::Model(handle);
  ModelMesh& mesh = model->meshes[1];
  ModelMaterial& material = *mesh.material;
  const float diffuse[4] = {0.2f, 0.6f, 0.9f, 1.0f};
  for (int i = 0; i < 4; ++i) material.diffuse[i] = diffuse[i];
  material.blendMode = 0;
  mesh.base->usesVertexDiffuse = 0;
  mesh.effective.opacity = 1.0f;
  // Bone b: a turn and scale of its own and a move to its own place.
  Matrix3x4 bones[8];
  Matrix3x4* table[8];
  for (int b = 0; b < 8; ++b) {
    const double angle = 0.3 * b, scale = 9.0 + b;
    bones[b] = Matrix3x4{};
    bones[b].m[0][0] = static_cast<float>(scale * std::cos(angle));
    bones[b].m[0][1] = static_cast<float>(-scale * std::sin(angle));
    bones[b].m[1][0] = static_cast<float>(scale * std::sin(angle));
    bones[b].m[1][1] = static_cast<float>(scale * std::cos(angle));
    bones[b].m[2][2] = 1.0f;
    bones[b].m[0][3] = 30.0f + 4.3f * static_cast<float>(b);
    bones[b].m[1][3] = 35.0f + 2.1f * static_cast<float>(b);
    table[b] = &bones[b];
  }
  model->skinMatrices = bones;
  model->frames[0].boneMatrices = table;
  ASSERT_EQ(Model_Hardware_DrawBegin(model), 0);
  Model_Hardware_DrawMesh(&mesh, -1);
  Model_Hardware_DrawEnd();
  const graphics_test::Picture drawn = graphics_test::ReadBack(target_);
  ASSERT_EQ(drawn.width, kWidth);

  std::vector<Point> at;
  for (const ModelPositionSkin4& r : geometry_.skin4) {
    double x = 0, y = 0;
    for (int k = 0; k < 4; ++k) {
      const Matrix3x4& m = bones[geometry_.boneTable[r.bones[k]]];
      x += r.weights[k] * (m.m[0][0] * r.position[0] + m.m[0][1] * r.position[1] + m.m[0][2] * r.position[2] + m.m[0][3]);
      y += r.weights[k] * (m.m[1][0] * r.position[0] + m.m[1][1] * r.position[1] + m.m[1][2] * r.position[2] + m.m[1][3]);
    }
    at.push_back({x, y});
  }
  int covered = 0;
  const std::vector<std::uint32_t> expected = Expected(at, geometry_.triangleIndices, 1, diffuse, &covered);
  const Tally tally = Compare(drawn, expected);
  std::printf("skinned triangle, %d of %d pixels covered: %d equal, %d within 2, %d beyond\n", covered,
              kWidth * kHeight, tally.equal, tally.near, tally.beyond);
  EXPECT_GT(covered, 100);
  EXPECT_EQ(tally.beyond, 0);
}

// Every family's first and last variant is a program the device takes:
// the package's GLSL for each stage compiles on the OpenGL device.
TEST_F(ModelD3D11Pixels, EveryFamilysFirstAndLastVariantIsMade) {
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandModel(), 1);
  for (int f = 0; f < kModelShaderFamilyCount; ++f) {
    const ModelShaderFamilyInfo& info = ModelShader_Family(static_cast<ModelShaderFamily>(f));
    for (const int index : {0, info.entries - 1}) {
      SCOPED_TRACE(std::string(info.name) + " " + std::to_string(index));
      const D3D11ShaderCode& code = g_D3D11ModelShaderCode[info.firstSlot + index];
      ASSERT_NE(code.code, nullptr);
      if (info.vertex) {
        d3d11::ID3D11VertexShader* shader = nullptr;
        ASSERT_EQ(Graphics_D3D11_VertexShaderArray_Create(&code, &shader, 1), 0);
        GraphicsApi_ID3D11VertexShader_Release(shader);
      } else {
        d3d11::ID3D11PixelShader* shader = nullptr;
        ASSERT_EQ(Graphics_D3D11_PixelShaderArray_Create(&code, &shader, 1), 0);
        GraphicsApi_ID3D11PixelShader_Release(shader);
      }
    }
  }
}

// The eleven texture slots of a mesh and the coordinate transform: white
// stands in for a missing diffuse or specular map, the toon ramps for a
// missing gradation, empty slots stay null; a coordinate scale counts only
// beyond 0.0001.
TEST_F(ModelD3D11Pixels, TextureSlotsAndTheCoordinateScale) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}};
  layout.textureCount = 1;
  const ObjectHandle base = builder_->MakeBase(layout);
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
  ModelMesh& mesh = model->meshes[0];
  ModelMaterial& material = *mesh.material;
  ModelBaseMaterial& baseMaterial = ModelBuilder::Base(base)->materials[0];
  d3d11::ID3D11ShaderResourceView* white = MDL_D3D11_GetWhiteTextureView();
  ASSERT_NE(white, nullptr);
  d3d11::ID3D11ShaderResourceView* steps = MDL_D3D11_GetGraphTextureView(Model_GetDefaultTexture(-1));
  d3d11::ID3D11ShaderResourceView* smooth = MDL_D3D11_GetGraphTextureView(Model_GetDefaultTexture(-2));
  ASSERT_NE(steps, nullptr);
  ASSERT_NE(smooth, nullptr);
  using Views = std::vector<d3d11::ID3D11ShaderResourceView*>;
  auto slots = [] { return Views(g_D3D11StateCache.psResources, g_D3D11StateCache.psResources + 11); };
  const Views none(11, nullptr);

  struct Case {
    const char* name;
    int type, diffuseGradation, specularGradation;
    Views expected;
  } cases[] = {
      {"standard", 0, -1, -2, {white, nullptr, white, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"toon type 1", 1, -1, -2, {white, nullptr, white, steps, smooth, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"toon type 2", 2, -1, -1, {white, nullptr, white, white, steps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    baseMaterial.type = c.type;
    material.diffuseGradationTexture = c.diffuseGradation;
    material.specularGradationTexture = c.specularGradation;
    material.sphereMapTexture = -1;
    Graphics_D3D11_StateCache_SetPSShaderResources(0, 11, none.data());
    MDL_D3D11_SetupTextures(&mesh);
    EXPECT_EQ(slots(), c.expected);
  }

  // The diffuse texture's scale: 1.00005 is no scale, 1.0002 is.
  material.diffuseTextureCount = 1;
  material.diffuseTexture = 0;
  struct Scale {
    float u, v;
    int on;
  } scales[] = {{1.00005f, 1.0f, 0}, {1.0002f, 1.0f, 1}, {1.0f, 0.5f, 1}};
  for (const Scale& sc : scales) {
    SCOPED_TRACE(sc.u);
    model->textures[0].scaleU = sc.u;
    model->textures[0].scaleV = sc.v;
    MDL_D3D11_SetupTextures(&mesh);
    EXPECT_EQ(g_D3D11StateCache.textureTransformOn, sc.on);
    if (sc.on) {
      EXPECT_EQ(g_D3D11StateCache.textureTransform.m[0], sc.u);
      EXPECT_EQ(g_D3D11StateCache.textureTransform.m[5], sc.v);
      EXPECT_EQ(g_D3D11StateCache.textureTransform.m[10], 1.0f);
    }
  }
  // The frame's own transform, scaled.
  ModelFrame& frame = model->frames[0];
  frame.textureTransformOn = 1;
  for (int i = 0; i < 16; ++i) frame.textureTransform[i] = static_cast<float>(i + 1);
  MDL_D3D11_SetupTextures(&mesh);
  EXPECT_EQ(g_D3D11StateCache.textureTransform.m[0], 1.0f);
  EXPECT_EQ(g_D3D11StateCache.textureTransform.m[5], 6.0f * 0.5f);
  EXPECT_EQ(g_D3D11StateCache.textureTransform.m[7], 8.0f);
}

}  // namespace
}  // namespace model_test
