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

#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_d3d11_shadow_map.h"

namespace model_test {
namespace {

using namespace RuZiv;

// A base of one mesh on material 0 and `textureCount` textures.
ObjectHandle OneMeshBase(ModelBuilder& builder, int textureCount) {
  BaseLayout layout;
  layout.meshes = {MeshLayout{0, 0}};
  layout.textureCount = textureCount;
  return builder.MakeBase(layout);
}

TEST_F(ModelD3D11Pixels, AFlatShadedMeshCoversThePixelsOfItsTransformedTriangles) {
  ModelHandleData* model = MakeHandModel();
  ASSERT_FALSE(HasFailure());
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
  PlaceWorld(model, world);
  BeginDraw(model);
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
  ModelHandleData* model = MakeHandModel();
  ASSERT_FALSE(HasFailure());
  ModelMesh& mesh = model->meshes[1];
  ModelMaterial& material = *mesh.material;
  const float diffuse[4] = {0.2f, 0.6f, 0.9f, 1.0f};
  for (int i = 0; i < 4; ++i) material.diffuse[i] = diffuse[i];
  material.blendMode = 0;
  mesh.base->usesVertexDiffuse = 0;
  mesh.effective.opacity = 1.0f;
  // Bone b: a turn and scale of its own and a move to its own place.
  const BoneFan fan(model, 30.0f);
  BeginDraw(model);
  Model_Hardware_DrawMesh(&mesh, -1);
  Model_Hardware_DrawEnd();
  const graphics_test::Picture drawn = graphics_test::ReadBack(target_);
  ASSERT_EQ(drawn.width, kWidth);

  const std::vector<Point> at = SkinnedOnScreen(geometry_.skin4, geometry_.boneTable, fan.bones);
  int covered = 0;
  const std::vector<std::uint32_t> expected = Expected(at, geometry_.triangleIndices, 1, diffuse, &covered);
  const Tally tally = Compare(drawn, expected);
  std::printf("skinned triangle, %d of %d pixels covered: %d equal, %d within 2, %d beyond\n", covered,
              kWidth * kHeight, tally.equal, tally.near, tally.beyond);
  EXPECT_GT(covered, 100);
  EXPECT_EQ(tally.beyond, 0);
}

// Every variant of every family is a program the device takes: the
// package's GLSL, one source per stage whose keys switch its parts on and
// off, compiles on the OpenGL device for each index.
TEST_F(ModelD3D11Pixels, EveryVariantOfEveryFamilyIsMade) {
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandModel(), 1);
  for (int f = 0; f < kModelShaderFamilyCount; ++f) {
    const ModelShaderFamilyInfo& info = ModelShader_Family(static_cast<ModelShaderFamily>(f));
    for (int index = 0; index < info.entries; ++index) {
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
// missing gradation, toon materials read the back end's
// colour-to-maximum-brightness volume in slot 6, empty slots stay null; a
// coordinate scale counts only beyond 0.0001.
TEST_F(ModelD3D11Pixels, TextureSlotsAndTheCoordinateScale) {
  const ObjectHandle base = OneMeshBase(*builder_, 1);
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
  d3d11::ID3D11ShaderResourceView* volume = g_D3D11RGBToMaxBrightnessVolumeView;
  ASSERT_NE(volume, nullptr);
  using Views = std::vector<d3d11::ID3D11ShaderResourceView*>;
  auto slots = [] { return Views(g_D3D11StateCache.psResources, g_D3D11StateCache.psResources + 11); };
  const Views none(11, nullptr);

  struct Case {
    const char* name;
    int type, diffuseGradation, specularGradation;
    Views expected;
  } cases[] = {
      {"standard", 0, -1, -2, {white, nullptr, white, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {"toon type 1", 1, -1, -2, {white, nullptr, white, steps, smooth, nullptr, volume, nullptr, nullptr, nullptr, nullptr}},
      {"toon type 2", 2, -1, -1, {white, nullptr, white, white, steps, nullptr, volume, nullptr, nullptr, nullptr, nullptr}},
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
  {
    // The shadow-map slots hold shadow-map handles: slot 8 takes the view
    // of the texture the map's depths are drawn into.
    const ShadowLeftOf anywhere(0.0);
    const D3D11ShadowMapInSlot shadow(anywhere.rows, 0.0f);
    ASSERT_NE(shadow.map(), nullptr);
    ASSERT_NE(shadow.map()->resourceView, nullptr);
    baseMaterial.type = 0;
    Graphics_D3D11_StateCache_SetPSShaderResources(0, 11, none.data());
    MDL_D3D11_SetupTextures(&mesh);
    const Views expected = {white,   nullptr, white,   nullptr, nullptr, nullptr, nullptr, nullptr,
                            shadow.map()->resourceView, nullptr, nullptr};
    EXPECT_EQ(slots(), expected);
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

  // A transform of the mesh's own leaves the front end's to be sent again
  // by the next draw; switching the transform off does so only when the
  // front end has one switched on.
  struct Mark {
    const char* name;
    int frameOn;
    float scaleU;
    int frontOn;
    int sentAfter;
  } marks[] = {
      {"the frame's own", 1, 1.0f, 0, 0},
      {"a scale alone", 0, 2.0f, 0, 0},
      {"off, the front end's off too", 0, 1.0f, 0, 1},
      {"off, the front end's on", 0, 1.0f, 1, 0},
  };
  const int frontOn = g_GraphicsState.textureTransformOn;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.name);
    frame.textureTransformOn = m.frameOn;
    model->textures[0].scaleU = m.scaleU;
    model->textures[0].scaleV = 1.0f;
    g_GraphicsState.textureTransformOn = m.frontOn;
    g_GraphicsTextureTransformSent = 1;
    MDL_D3D11_SetupTextures(&mesh);
    EXPECT_EQ(g_GraphicsTextureTransformSent, m.sentAfter);
  }
  g_GraphicsState.textureTransformOn = frontOn;
  g_GraphicsTextureTransformSent = 0;
}

// A base texture the user overrode, not loaded by the model: its slots take
// the view of the override graph, for the diffuse texture as for the
// sphere map.
TEST_F(ModelD3D11Pixels, AnOverriddenBaseTextureIsSampledFromItsOverrideGraph) {
  const ObjectHandle base = OneMeshBase(*builder_, 2);
  ModelHandleData* model = ModelBuilder::Model(builder_->MakeModel(base));
  ModelMesh& mesh = model->meshes[0];
  ModelMaterial& material = *mesh.material;
  const ObjectHandle overrides[2] = {Model_GetDefaultTexture(-1), Model_GetDefaultTexture(-2)};
  for (int t = 0; t < 2; ++t) {
    ModelBaseTexture& overridden = ModelBuilder::Base(base)->textures[t];
    overridden.userOverride = 1;
    overridden.userOverrideGraph = overrides[t];
  }
  ModelBuilder::Base(base)->materials[0].type = 2;
  material.diffuseTextureCount = 1;
  material.diffuseTexture = 0;
  material.sphereMapTexture = 1;
  MDL_D3D11_SetupTextures(&mesh);
  d3d11::ID3D11ShaderResourceView* steps = MDL_D3D11_GetGraphTextureView(overrides[0]);
  d3d11::ID3D11ShaderResourceView* smooth = MDL_D3D11_GetGraphTextureView(overrides[1]);
  ASSERT_NE(steps, nullptr);
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(g_D3D11StateCache.psResources[0], steps);
  EXPECT_EQ(g_D3D11StateCache.psResources[5], smooth);
}

}  // namespace
}  // namespace model_test
