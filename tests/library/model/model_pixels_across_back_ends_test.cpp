// The hand-built model drawn on llvmpipe through the whole model draw of
// each back end — Direct3D 9 (device buffers built, the lists drawn from
// their chunks through the model shaders, or through the fixed-function
// path on a card without them) and Direct3D 11 — beside each other and
// against a reference worked out here from the renderer's math for a
// flat-shaded mesh: the rigid records through the frame's world rows, the
// skinned records through their weighted bones, and a pixel projection; a
// pixel painted where its centre lies inside one of the list's triangles.
// The two back ends put pixel centres half a pixel apart (whole
// coordinates on Direct3D 9, half coordinates on Direct3D 11), so their
// pictures may differ only where the two references do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/model/RzModel.h"
#include "library/model/RzModelHardware.h"
#include "library/model/RzModelSystem.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d9/d3d9.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_d3d9_device_fixture.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_fixture.h"
#include "tests/library/model/model_pixel_camera.h"

namespace model_test {
namespace d3d9_pixels {
namespace {

using namespace RuZiv;

// The quad's colour, as material diffuse (Direct3D 11 draws it) and as
// vertex colour bytes blue, green, red, alpha (the fixed path, unlit).
constexpr float kDiffuse[4] = {0.8f, 0.4f, 0.2f, 1.0f};
constexpr std::uint8_t kVertexColour[4] = {0x33, 0x66, 0xCC, 0xFF};
constexpr std::uint32_t kRgb = 0xCC6633;
// Turned, sheared and moved off the pixel grid.
constexpr float kWorld[3][4] = {{8.0f, -3.0f, 0, 48.37f}, {2.0f, 7.0f, 0, 40.21f}, {0, 0, 1.0f, 0}};
// With the skinned triangle beside it, the quad moves left.
constexpr float kWorldBeside[3][4] = {{8.0f, -3.0f, 0, 28.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};
// The four-bone triangle's colour, both ways.
constexpr float kTriangleDiffuse[4] = {0.2f, 0.6f, 0.4f, 1.0f};
constexpr std::uint8_t kTriangleVertexColour[4] = {0x66, 0x99, 0x33, 0xFF};
constexpr std::uint32_t kTriangleRgb = 0x339966;

// Bone b of the hand-built model: turned by 0.3 b, scaled by 12 + b / 2
// and moved to (62 + 1.3 b, 46 + 1.1 b), each bone its own.
Matrix3x4 HandBone(int b) {
  return TurnedBone(0.3 * b, 12.0 + 0.5 * b, 62.0f + 1.3f * static_cast<float>(b), 46.0f + 1.1f * static_cast<float>(b));
}

using Pixels = std::vector<std::uint32_t>;

class ModelPixelsAcrossBackEnds : public graphics_test::GraphTest {
 protected:
  void TearDown() override {
    d3d9::RestoreDeviceSwitches();
    d3d11::RestoreDeviceSwitches();
    directx::RestoreAvailability();
  }

  // The quad's model in the builder's layer, its buffers built; with
  // `skinned` the four-bone triangle (material 1 without its normal map:
  // the pictures stay flat) and the eight-bone triangle are drawn beside
  // it.
  ModelMesh* MakeQuad(ModelBuilder& builder) {
    const ObjectHandle base = builder.MakeBase(HandModelLayout());
    for (ModelBaseVertexRecord& r : geometry_.vertices[0]) std::copy(kVertexColour, kVertexColour + 4, r.diffuse);
    for (ModelBaseVertexRecord& r : geometry_.vertices[1])
      std::copy(kTriangleVertexColour, kTriangleVertexColour + 4, r.diffuse);
    for (ModelBaseVertexRecord& r : geometry_.vertices[2]) std::copy(kVertexColour, kVertexColour + 4, r.diffuse);
    geometry_.Attach(ModelBuilder::Base(base));
    if (skinned_) ModelBuilder::Base(base)->materials[1].normalMapCount = 0;
    ModelHandleData* model = ModelBuilder::Model(builder.MakeModel(base));
    ModelBuilder::Base(base)->materials[0].type = quadType_;
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    const float(&world)[3][4] = skinned_ ? kWorldBeside : kWorld;
    PlaceWorld(model, world);
    for (int b = 0; b < 8; ++b) {
      bones_[b] = HandBone(b);
      boneTable_[b] = &bones_[b];
    }
    model->skinMatrices = bones_;
    model->frames[0].boneMatrices = boneTable_;
    for (int m = 0; m < 3; ++m) {
      ModelMesh& mesh = model->meshes[m];
      const float* diffuse = m == 1 ? kTriangleDiffuse : kDiffuse;
      std::copy(diffuse, diffuse + 4, mesh.material->diffuse);
      mesh.material->blendMode = 0;
      mesh.material->blendParam = 255;
      mesh.material->sphereMapTexture = -1;
      mesh.blendModeOverride = mesh.blendParamOverride = -1;
      mesh.effective.opacity = 1.0f;
    }
    return &model->meshes[0];
  }

  // The eight-bone triangle (material 0, the quad's colour) left of the
  // four-bone one, over the quad's corner; its weights sum to 1, bones 4-7
  // weighing most.
  void PlaceEightBoneTriangle() {
    for (ModelPositionSkin8& r : geometry_.skin8) {
      for (int w = 0; w < 8; ++w)
        r.weights[w] = w < 4 ? 0.025f * static_cast<float>(w + 1) : 0.15f + 0.025f * static_cast<float>(w - 4);
      r.position[0] -= 1.0f;
      r.position[1] += 2.5f;
      r.position[2] += 1.0f;  // in front of the near plane
    }
  }

  void Draw(ModelMesh* quad) const {
    ASSERT_EQ(Model_Hardware_DrawBegin(quad->frame->model), 0);
    Model_Hardware_DrawMesh(quad, -1);
    if (skinned_) {
      Model_Hardware_DrawMesh(quad + 1, -1);
      Model_Hardware_DrawMesh(quad + 2, -1);
    }
    Model_Hardware_DrawEnd();
  }

  // Direct3D 9 on the drawing device, through the model shaders or (on a
  // card without programmable shaders) the fixed-function path; false
  // without an OpenGL context.
  bool DrawOnD3D9(Pixels* out, bool shaders = true) {
    ModelBuilder builder(kGraphicsApiD3D9);
    d3d9::UseRecordingDevices(false);
    d3d9::SetCapsProfile(shaders ? d3d9::CapsProfile::Current : d3d9::CapsProfile::FixedFunctionOnly);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(2), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D9) {
      Graphics_Hardware_Terminate();
      return false;
    }
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    EXPECT_EQ(g_D3D9ProgrammableShadersInUse, shaders ? 1 : 0);
    d3d9::IDirect3DSurface9* target = nullptr;
    d3d9::IDirect3DSurface9* readBack = nullptr;
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kWidth, kHeight, d3d9::D3DFMT_A8R8G8B8, 0, 0, 0,
                                                              &target, nullptr),
              win32::S_OK);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(kWidth, kHeight, d3d9::D3DFMT_A8R8G8B8,
                                                                       d3d9::D3DPOOL_SYSTEMMEM, &readBack, nullptr),
              win32::S_OK);
    EXPECT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(target, 0), 0);
    EXPECT_EQ(Graphics_D3D9_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    SetPixelTransforms(kWidth, kHeight);
    g_ModelSystem.worldIsIdentity = 0;
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1.0f, 0);
    Draw(MakeQuad(builder));
    GraphicsApi_IDirect3DDevice9_EndScene();
    g_D3D9SceneBegun = 0;
    out->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target, readBack), win32::S_OK);
    d3d9::D3DLOCKED_RECT locked{};
    if (readBack->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY) == win32::S_OK) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          (*out)[static_cast<std::size_t>(y) * kWidth + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] & 0xFFFFFFu;
      readBack->UnlockRect();
    }
    Model_DeleteAll();
    Model_DeleteAllBases();
    GraphicsApi_IUnknown_Release(target);
    GraphicsApi_IUnknown_Release(readBack);
    Graphics_Graph_DeleteAll();
    Graphics_D3D9_Shader_ReleaseAll();
    Graphics_Hardware_Terminate();
    return true;
  }

  // Direct3D 11 on the drawing device; false without an OpenGL context.
  bool DrawOnD3D11(Pixels* out) {
    ModelBuilder builder(kGraphicsApiD3D11);
    d3d11::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(3), 0);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11) {
      Graphics_Hardware_Terminate();
      return false;
    }
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    const d3d11::D3D11_TEXTURE2D_DESC desc = {kWidth, kHeight, 1, 1, dxgi::DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0},
                                              d3d11::D3D11_USAGE_DEFAULT,
                                              d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
                                              0, 0};
    d3d11::ID3D11Texture2D* target = nullptr;
    d3d11::ID3D11RenderTargetView* view = nullptr;
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &target), win32::S_OK);
    EXPECT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target, nullptr, &view), win32::S_OK);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target, view, 0), 0);
    EXPECT_EQ(Graphics_D3D11_StateCache_SetViewportRect(0, 0, kWidth, kHeight), 0);
    SetPixelTransforms(kWidth, kHeight);
    Matrix4 projection = g_GraphicsState.projectionF;
    EXPECT_EQ(Graphics_D3D11_StateCache_SetProjectionMatrix(&projection), 0);
    Matrix4 identity = g_GraphicsState.viewF;
    EXPECT_EQ(Graphics_D3D11_SetViewMatrix(&identity), 0);
    Graphics_D3D11_SetLighting(0);
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view, background);
    ModelMesh* quad = MakeQuad(builder);
    quad[0].base->usesVertexDiffuse = 0;
    quad[1].base->usesVertexDiffuse = 0;
    quad[2].base->usesVertexDiffuse = 0;
    Draw(quad);
    *out = graphics_test::ReadBack(target).pixels;
    Model_DeleteAll();
    Model_DeleteAllBases();
    view->Release();
    target->Release();
    Graphics_Graph_DeleteAll();
    Graphics_Hardware_Terminate();
    return true;
  }

  HandModelGeometry geometry_;
  bool skinned_ = false;
  // The shading type of the quad's material.
  int quadType_ = 0;
  Matrix3x4 bones_[8];
  Matrix3x4* boneTable_[8];
};

// The quad as the reference sees it with pixel centres at (x + centre,
// y + centre): its rigid records through the world rows.
Pixels Reference(const HandModelGeometry& geometry, double centre, int* covered,
                 const float (&world)[3][4] = kWorld) {
  std::vector<Point> at;
  for (const ModelPositionRigid& p : geometry.rigid) {
    const double x = world[0][0] * p.position[0] + world[0][1] * p.position[1] + world[0][2] * p.position[2] + world[0][3];
    const double y = world[1][0] * p.position[0] + world[1][1] * p.position[1] + world[1][2] * p.position[2] + world[1][3];
    at.push_back({x, y});
  }
  Pixels picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  *covered = PaintAt(&picture, at, geometry.quadIndices, 2, kRgb, centre);
  return picture;
}

// The quad moved left, the four-bone triangle and then the eight-bone
// one: each position record through the weighted sum of its bones'
// matrices (bone entries through the list's bone table), the weights as
// the record holds them.
Pixels SkinnedReference(const HandModelGeometry& geometry, double centre, int* quadCovered, int* triangleCovered) {
  Pixels picture = Reference(geometry, centre, quadCovered, kWorldBeside);
  std::vector<Point> at;
  for (const ModelPositionSkin4& r : geometry.skin4) {
    double p[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
      const Matrix3x4 m = HandBone(geometry.boneTable[r.bones[k]]);
      for (int row = 0; row < 2; ++row)
        p[row] += static_cast<double>(r.weights[k]) * (m.m[row][0] * r.position[0] + m.m[row][1] * r.position[1] +
                                                       m.m[row][2] * r.position[2] + m.m[row][3]);
    }
    at.push_back({p[0], p[1]});
  }
  *triangleCovered = PaintAt(&picture, at, geometry.triangleIndices, 1, kTriangleRgb, centre);
  // The eight-bone triangle, drawn after it.
  at.clear();
  for (const ModelPositionSkin8& r : geometry.skin8) {
    double p[2] = {0, 0};
    for (int k = 0; k < 8; ++k) {
      const Matrix3x4 m = HandBone(geometry.boneTable[k < 4 ? r.bones[k] : r.bones2[k - 4]]);
      for (int row = 0; row < 2; ++row)
        p[row] += static_cast<double>(r.weights[k]) * (m.m[row][0] * r.position[0] + m.m[row][1] * r.position[1] +
                                                       m.m[row][2] * r.position[2] + m.m[row][3]);
    }
    at.push_back({p[0], p[1]});
  }
  *triangleCovered += PaintAt(&picture, at, geometry.triangleIndices, 1, kRgb, centre);
  return picture;
}

// Each back end's quad against the reference of its pixel centres, and
// the two apart only where those references are.
void ExpectTheQuadAlike(const HandModelGeometry& geometry, const Pixels& d3d9Picture, const Pixels& d3d11Picture) {
  ASSERT_EQ(d3d9Picture.size(), d3d11Picture.size());
  int covered9 = 0, covered11 = 0;
  const Pixels reference9 = Reference(geometry, 0.0, &covered9);
  const Pixels reference11 = Reference(geometry, 0.5, &covered11);
  const Tally against9 = Compare(d3d9Picture, reference9);
  const Tally against11 = Compare(d3d11Picture, reference11);
  const Tally between = Compare(d3d9Picture, d3d11Picture);
  std::printf("Direct3D 9 against its reference (%d covered): %d equal, %d within 2, %d beyond\n", covered9,
              against9.equal, against9.near, against9.beyond);
  std::printf("Direct3D 11 against its reference (%d covered): %d equal, %d within 2, %d beyond\n", covered11,
              against11.equal, against11.near, against11.beyond);
  std::printf("Direct3D 9 beside Direct3D 11: %d equal, %d within 2, %d beyond\n", between.equal, between.near,
              between.beyond);
  EXPECT_GT(covered9, 500);
  EXPECT_EQ(against9.beyond, 0);
  EXPECT_EQ(against11.beyond, 0);
  // Every pixel the back ends disagree on is one the half-pixel shift of
  // the centres moves across an edge.
  int explained = 0, unexplained = 0;
  for (std::size_t i = 0; i < d3d9Picture.size(); ++i) {
    if (Worst(d3d9Picture[i], d3d11Picture[i]) <= 2) continue;
    (reference9[i] != reference11[i] ? explained : unexplained) += 1;
  }
  std::printf("beyond: %d on the edges the centres move across, %d otherwise\n", explained, unexplained);
  EXPECT_EQ(unexplained, 0);
  EXPECT_EQ(explained, between.beyond);
}

TEST_F(ModelPixelsAcrossBackEnds, TheQuadDrawsAlikeThroughBothBackEndsButForThePixelCentres) {
  Pixels d3d9Picture, d3d11Picture;
  if (!DrawOnD3D9(&d3d9Picture)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();
  ExpectTheQuadAlike(geometry_, d3d9Picture, d3d11Picture);
}

// The special shading types 3-8 take no light and no fog on either back
// end (Direct3D 9 through their model shaders): the unlit quad of each
// draws as the standard one does.
TEST_F(ModelPixelsAcrossBackEnds, TheSpecialTypesDrawAlikeThroughBothBackEnds) {
  for (int type = 3; type <= 8; ++type) {
    SCOPED_TRACE(type);
    quadType_ = type;
    Pixels d3d9Picture, d3d11Picture;
    if (!DrawOnD3D9(&d3d9Picture)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
    ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();
    ExpectTheQuadAlike(geometry_, d3d9Picture, d3d11Picture);
  }
}

// The quad and the four- and eight-bone triangles through Direct3D 9's
// model shaders (the triangles from their chunks, bone bytes stored x 3
// and read by the vertex shader as register offsets from c94), Direct3D 9's fixed-function
// path (skinned on the CPU) and Direct3D 11, each against the reference of
// its pixel centres and beside each other.
TEST_F(ModelPixelsAcrossBackEnds, TheSkinnedTrianglesLandAlikeOnBothPathsAndBothBackEnds) {
  skinned_ = true;
  PlaceEightBoneTriangle();
  Pixels shaders, fixed, d3d11Picture;
  if (!DrawOnD3D9(&shaders, true)) GTEST_SKIP() << "no OpenGL context: " << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D9(&fixed, false)) << d3d9::LastDeviceFailure();
  ASSERT_TRUE(DrawOnD3D11(&d3d11Picture)) << d3d11::LastDeviceFailure();

  int quad9 = 0, triangle9 = 0, quad11 = 0, triangle11 = 0;
  const Pixels reference9 = SkinnedReference(geometry_, 0.0, &quad9, &triangle9);
  const Pixels reference11 = SkinnedReference(geometry_, 0.5, &quad11, &triangle11);
  struct Row {
    const char* name;
    const Pixels& drawn;
    const Pixels& reference;
  } rows[] = {{"Direct3D 9 shaders", shaders, reference9},
              {"Direct3D 9 fixed function", fixed, reference9},
              {"Direct3D 11", d3d11Picture, reference11}};
  std::printf("reference: quad %d, triangles %d pixels (centres on whole coordinates); %d, %d (on halves)\n", quad9,
              triangle9, quad11, triangle11);
  EXPECT_GT(triangle9, 100);
  EXPECT_GT(quad9, 300);
  for (const Row& row : rows) {
    const Tally t = Compare(row.drawn, row.reference);
    std::printf("%s against its reference: %d equal, %d within 2, %d beyond\n", row.name, t.equal, t.near, t.beyond);
    EXPECT_EQ(t.beyond, 0) << row.name;
  }
  const Tally paths = Compare(shaders, fixed);
  std::printf("Direct3D 9 shaders beside fixed function: %d equal, %d within 2, %d beyond\n", paths.equal, paths.near,
              paths.beyond);
  EXPECT_EQ(paths.beyond, 0);
  for (const Row& row : {rows[0], rows[1]}) {
    const Tally between = Compare(row.drawn, d3d11Picture);
    int explained = 0;
    for (std::size_t i = 0; i < d3d11Picture.size(); ++i)
      if (Worst(row.drawn[i], d3d11Picture[i]) > 2 && reference9[i] != reference11[i]) ++explained;
    std::printf("%s beside Direct3D 11: %d equal, %d within 2, %d beyond (%d on the edges the centres move across)\n",
                row.name, between.equal, between.near, between.beyond, explained);
    EXPECT_EQ(explained, between.beyond) << row.name;
  }
}

}  // namespace
}  // namespace d3d9_pixels
}  // namespace model_test
