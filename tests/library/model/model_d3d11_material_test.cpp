// The Direct3D 11 model material: the blend table row by row (every model
// blend mode with and without premultiplied colours, and into a shadow
// map), the colour factor's opacity, the colour scale, the specular and
// cull rules, the alpha cut-off and the outline pass, read back from the
// state cache's record and the constant-buffer memories.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/model/d3d11/RzModelD3D11_Material.h"
#include "tests/library/model/model_d3d11_device_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

float FactorAlpha() {
  float factor[4];
  std::memcpy(factor, g_D3D11CBPixelBase->memory + d3d11_cb::kFactorColour, sizeof factor);
  EXPECT_EQ(factor[0], 1.0f);
  EXPECT_EQ(factor[1], 1.0f);
  EXPECT_EQ(factor[2], 1.0f);
  return factor[3];
}

class ModelD3D11Material : public ModelD3D11DeviceTest {
 protected:
  void SetUp() override {
    ModelD3D11DeviceTest::SetUp();
    const ObjectHandle base = MakeHandBase();
    model_ = Model(MakeModel(base));
    mesh_ = &model_->meshes[0];
    ModelMaterial& m = *mesh_->material;
    const float diffuse[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    std::memcpy(m.diffuse, diffuse, sizeof diffuse);
    m.power = 8.0f;
    mesh_->effective.opacity = 1.0f;
  }
  // A blend mode the tests never expect, so "left unchanged" shows.
  static void MarkBlend() {
    g_D3D11StateCache.blendMode = 9;
    g_D3D11StateCache.blendKeepDestAlpha = 1;
  }
  ModelHandleData* model_ = nullptr;
  ModelMesh* mesh_ = nullptr;
};

TEST_F(ModelD3D11Material, BlendModesRowByRow) {
  // model mode -> back-end mode without / with premultiplied colours; -1:
  // the blend mode stays as it was.
  struct Row {
    int mode, plain, premultiplied;
  } rows[] = {{0, 0, 0},    {1, 1, 17},   {2, 2, 18},   {3, 16, 16},  {4, 4, 4},    {5, -1, -1},  {6, -1, -1},
              {7, -1, -1},  {8, -1, -1},  {9, -1, -1},  {10, 10, 10}, {11, 11, 11}, {12, -1, -1}, {13, -1, -1},
              {14, 14, 14}, {15, -1, -1}, {20, -1, -1}, {-5, -1, -1}};
  g_GraphicsState.targetHasAlpha = 0;
  for (const Row& row : rows) {
    for (int premultiplied = 0; premultiplied < 2; ++premultiplied) {
      SCOPED_TRACE(std::to_string(row.mode) + (premultiplied ? " premultiplied" : " plain"));
      const int expected = premultiplied ? row.premultiplied : row.plain;
      EXPECT_EQ(ModelD3D11_BlendModeFor(row.mode, premultiplied != 0), expected);
      model_->premultipliedAlpha = static_cast<std::uint8_t>(premultiplied);
      mesh_->material->blendMode = row.mode;
      MarkBlend();
      ASSERT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
      EXPECT_EQ(g_D3D11StateCache.blendMode, expected < 0 ? 9 : expected);
      // The destination-alpha flag goes with every mode that is set.
      EXPECT_EQ(g_D3D11StateCache.blendKeepDestAlpha, expected < 0 ? 1 : 0);
    }
  }
  // The mesh's override wins over the material's mode unless it is -1.
  mesh_->material->blendMode = 1;
  mesh_->blendModeOverride = 3;
  model_->premultipliedAlpha = 0;
  MarkBlend();
  MDL_D3D11_SetupMaterial(mesh_);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 16);
  // Drawing into a shadow map: mode 0, whatever the material says, and no
  // culling.
  mesh_->blendModeOverride = 7;
  mesh_->base->cull = 1;
  g_GraphicsState.shadowMapDrawing = 1;
  g_GraphicsState.targetHasAlpha = 1;
  MarkBlend();
  MDL_D3D11_SetupMaterial(mesh_);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 0);
  EXPECT_EQ(g_D3D11StateCache.blendKeepDestAlpha, 1);
  EXPECT_EQ(g_D3D11StateCache.rasterizerDesc.CullMode, d3d11::D3D11_CULL_NONE);
  g_GraphicsState.shadowMapDrawing = 0;
  MDL_D3D11_SetupMaterial(mesh_);
  EXPECT_EQ(g_D3D11StateCache.rasterizerDesc.CullMode, d3d11::D3D11_CULL_BACK);
}

TEST_F(ModelD3D11Material, OpacityAndBlendParameterMakeTheFactorAlpha) {
  struct Row {
    float opacity;
    int materialParam, override;
    float alpha;
  } rows[] = {{0.5f, 255, -1, 0.5f}, {0.5f, 128, -1, 0.5f * 128.0f / 255.0f}, {1.0f, 255, 51, 0.2f},
              {0.25f, 0, -1, 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.materialParam);
    mesh_->effective.opacity = row.opacity;
    mesh_->material->blendParam = row.materialParam;
    mesh_->blendParamOverride = row.override;
    ASSERT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
    EXPECT_NEAR(FactorAlpha(), row.alpha, 1e-6);
  }
}

TEST_F(ModelD3D11Material, ColourScaleSpecularAndTheAlphaCutOff) {
  ModelMaterial& m = *mesh_->material;
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f}, global[4] = {0.05f, 0.06f, 0.07f, 1.0f};
  std::memcpy(m.ambient, ambient, sizeof ambient);
  std::memcpy(m.globalAmbient, global, sizeof global);
  mesh_->effective.hasColourScale = 1;
  for (int i = 0; i < 16; ++i) mesh_->effective.colourScale[i] = 0.5f + 0.125f * static_cast<float>(i % 4);
  ASSERT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(g_D3D11StateCache.material.diffuse[i], m.diffuse[i] * (0.5f + 0.125f * static_cast<float>(i)));
    EXPECT_FLOAT_EQ(g_D3D11StateCache.material.ambient[i], ambient[i] * (0.5f + 0.125f * static_cast<float>(i)));
    EXPECT_EQ(g_D3D11StateCache.globalAmbient[i], global[i]);
  }
  EXPECT_EQ(g_D3D11StateCache.material.power, 8.0f);
  EXPECT_EQ(g_GraphicsState.materialChanged, 1);

  // Specular: on for a vertex-specular mesh or a specular colour above
  // 1e-5 in red, green or blue; the alpha does not count.
  struct SpecularRow {
    float colour[4];
    int vertexSpecular, on;
  } rows[] = {{{0, 0, 0, 1}, 0, 0},       {{0, 0, 0, 1}, 1, 1},    {{0, 2e-5f, 0, 0}, 0, 1},
              {{1e-5f, 1e-5f, 1e-5f, 1}, 0, 0}, {{0, 0, 3e-5f, 0}, 0, 1}};
  mesh_->effective.hasColourScale = 0;
  for (const SpecularRow& row : rows) {
    std::memcpy(m.specular, row.colour, sizeof row.colour);
    mesh_->base->usesVertexSpecular = row.vertexSpecular;
    mesh_->base->usesVertexDiffuse = 1 - row.vertexSpecular;
    ASSERT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
    EXPECT_EQ(g_D3D11StateCache.specularOn, row.on);
    EXPECT_EQ(g_D3D11StateCache.useVertexSpecular, row.vertexSpecular);
    EXPECT_EQ(g_D3D11StateCache.useVertexDiffuse, 1 - row.vertexSpecular);
  }

  // A diffuse alpha of 1e-7 or less (after the scale) draws nothing and
  // sets nothing.
  for (float& f : mesh_->effective.colourScale) f = 1.0f;
  m.diffuse[3] = 1e-7f;
  g_D3D11StateCache.specularOn = 7;
  g_GraphicsState.materialChanged = 0;
  EXPECT_FALSE(MDL_D3D11_SetupMaterial(mesh_));
  EXPECT_EQ(g_D3D11StateCache.specularOn, 7);
  EXPECT_EQ(g_GraphicsState.materialChanged, 0);
  m.diffuse[3] = 1.0f;
  mesh_->effective.hasColourScale = 1;
  mesh_->effective.colourScale[3] = 0.0f;
  EXPECT_FALSE(MDL_D3D11_SetupMaterial(mesh_));
  mesh_->effective.colourScale[3] = 2e-7f;
  EXPECT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
}

TEST_F(ModelD3D11Material, TheOutlinePassCullsFrontFacesWithoutSpecular) {
  ModelMaterial& m = *mesh_->material;
  const float outline[4] = {0.2f, 0.4f, 0.6f, 0.0f};
  std::memcpy(m.outlineColour, outline, sizeof outline);
  const float specular[4] = {1, 1, 1, 1};
  std::memcpy(m.specular, specular, sizeof specular);
  ASSERT_TRUE(MDL_D3D11_SetupMaterial(mesh_));
  EXPECT_EQ(g_D3D11StateCache.specularOn, 1);
  m.blendMode = 2;
  model_->premultipliedAlpha = 1;
  mesh_->effective.opacity = 0.5f;
  MDL_D3D11_SetupOutlineMaterial(mesh_, 0.0225f);
  const MaterialSettings& set = g_D3D11StateCache.material;
  const float expected[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(set.diffuse[i], expected[i]);
    EXPECT_EQ(set.ambient[i], 0.0f);
    EXPECT_EQ(set.specular[i], 0.0f);
    EXPECT_EQ(set.emissive[i], 0.0f);
  }
  EXPECT_EQ(set.power, 0.0f);
  EXPECT_EQ(g_D3D11StateCache.rasterizerDesc.CullMode, d3d11::D3D11_CULL_FRONT);
  EXPECT_EQ(g_D3D11StateCache.specularOn, 0);
  EXPECT_EQ(g_D3D11StateCache.blendMode, 18);
  EXPECT_NEAR(FactorAlpha(), 0.5f, 1e-6);
  float width[4];
  std::memcpy(width, g_D3D11CBBase->memory + d3d11_cb::kModelScalar, sizeof width);
  for (float w : width) EXPECT_EQ(w, 0.0225f);
}

}  // namespace
}  // namespace model_test
