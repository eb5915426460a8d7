// The Direct3D 9 model material and texture stages, read from the draw
// state record they fill: the blend table row by row (main pass, with and
// without premultiplied colours, into a shadow map, and the outline
// pass), the texture factor, the alpha cut-off, the specular rule, the
// shader-variant digits, and the fixed-function combiner stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "library/core/numeric/RzModelMath.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTextureTransformSent.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/model/RzModelSystem.h"
#include "library/model/d3d9/RzModelD3D9_Material.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/model/model_hand_model.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

constexpr int kLeft = 99;  // a value no row writes: "left as it is"
constexpr int kKeep = -1;  // the device keeps its value

class ModelD3D9Material : public HandModelLayerTest {
 protected:
  void SetUp() override {
    saved_ = g_GraphicsState;
    savedSystem_ = g_ModelSystem;
    savedShaders_ = g_D3D9ProgrammableShadersInUse;
    model_ = Model(MakeModel(MakeHandBase()));
    mesh_ = &model_->meshes[0];
    ModelMaterial& m = *mesh_->material;
    const float diffuse[4] = {0.5f, 0.25f, 1.0f, 0.75f};
    std::memcpy(m.diffuse, diffuse, sizeof diffuse);
    m.blendParam = 255;
    m.sphereMapTexture = -1;
    mesh_->effective.opacity = 1.0f;
    mesh_->effective.hasColourScale = 0;
    mesh_->blendModeOverride = -1;
    mesh_->blendParamOverride = -1;
    g_GraphicsState.shadowMapDrawing = 0;
    // Stand-ins for the default textures, so that nothing is made.
    g_ModelSystem.whiteTexture = 0x7001;
    g_ModelSystem.blackTexture = 0x7002;
    g_ModelSystem.stepRampTexture = 0x7003;
    g_ModelSystem.greyRampTexture = 0x7004;
  }
  void TearDown() override {
    g_GraphicsState = saved_;
    g_ModelSystem = savedSystem_;
    g_D3D9ProgrammableShadersInUse = savedShaders_;
  }
  // A model of a hand-built base of one mesh (the rigid quad, opaque, no
  // blend overrides) and `textureCount` textures.
  ModelHandleData* MakeTexturedModel(int textureCount) {
    BaseLayout layout;
    layout.meshes = {MeshLayout{0, 0}};
    layout.textureCount = textureCount;
    const ObjectHandle base = MakeBase(layout);
    geometry_.Attach(Base(base));
    ModelHandleData* model = Model(MakeModel(base));
    ModelMesh& mesh = model->meshes[0];
    mesh.effective.opacity = 1.0f;
    mesh.blendModeOverride = mesh.blendParamOverride = -1;
    return model;
  }
  static void Mark(D3D9DrawStateRecord* r) {
    r->alphaBlendEnable = r->sourceBlend = r->destinationBlend = r->blendOperation = kLeft;
  }
  bool Setup(D3D9DrawStateRecord* r, int* indices, int* specular) {
    return MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], r, mesh_, specular);
  }
  bool Setup(D3D9DrawStateRecord* r) {
    int indices[4] = {};
    int specular = 0;
    return Setup(r, indices, &specular);
  }

  GraphicsState saved_;
  ModelSystemState savedSystem_;
  int savedShaders_ = 0;
  ModelHandleData* model_ = nullptr;
  ModelMesh* mesh_ = nullptr;
};

struct BlendRow {
  int mode;
  int enable, source, destination, operation;  // kLeft: as it was
};

void ExpectBlend(const D3D9DrawStateRecord& r, const BlendRow& row) {
  EXPECT_EQ(r.alphaBlendEnable, row.enable);
  EXPECT_EQ(r.sourceBlend, row.source);
  EXPECT_EQ(r.destinationBlend, row.destination);
  EXPECT_EQ(r.blendOperation, row.operation);
}

constexpr int kOne = D3DBLEND_ONE, kZero = D3DBLEND_ZERO, kSrcAlpha = D3DBLEND_SRCALPHA,
              kInvSrcAlpha = D3DBLEND_INVSRCALPHA, kSrcColour = D3DBLEND_SRCCOLOR, kAdd = D3DBLENDOP_ADD,
              kRevSub = D3DBLENDOP_REVSUBTRACT;

TEST_F(ModelD3D9Material, BlendModesRowByRow) {
  // Mode 0: blending off; the factors are the back end's unblended ones:
  // whatever the device holds, with an add.
  const BlendRow plain[] = {
      {0, 0, kKeep, kKeep, kAdd},          {1, 1, kSrcAlpha, kInvSrcAlpha, kAdd}, {2, 1, kSrcAlpha, kOne, kAdd},
      {3, 1, kSrcAlpha, kOne, kRevSub},   {4, 1, kZero, kSrcColour, kAdd},      {11, 1, kZero, kSrcColour, kAdd},
      {10, 1, kSrcAlpha, kInvSrcAlpha, kAdd}, {14, 1, kOne, kZero, kAdd},
      {5, kLeft, kLeft, kLeft, kLeft},    {12, kLeft, kLeft, kLeft, kLeft},     {20, kLeft, kLeft, kLeft, kLeft},
      {-5, kLeft, kLeft, kLeft, kLeft}};
  for (int premultiplied = 0; premultiplied < 2; ++premultiplied) {
    model_->premultipliedAlpha = static_cast<std::uint8_t>(premultiplied);
    for (BlendRow row : plain) {
      SCOPED_TRACE(std::to_string(row.mode) + (premultiplied ? " premultiplied" : " plain"));
      // Premultiplied colours add themselves whole in modes 1-3.
      if (premultiplied && row.mode >= 1 && row.mode <= 3) row.source = kOne;
      mesh_->material->blendMode = row.mode;
      D3D9DrawStateRecord r{};
      Mark(&r);
      ASSERT_TRUE(Setup(&r));
      ExpectBlend(r, row);
      EXPECT_EQ(r.separateAlphaBlendEnable, 0);
      EXPECT_EQ(r.sourceBlendAlpha, -1);
      EXPECT_EQ(r.destinationBlendAlpha, -1);
      EXPECT_EQ(r.blendOperationAlpha, -1);
    }
  }
  // The mesh's override wins unless it is -1; into a shadow map, mode 0.
  model_->premultipliedAlpha = 0;
  mesh_->material->blendMode = 1;
  mesh_->blendModeOverride = 3;
  D3D9DrawStateRecord r{};
  ASSERT_TRUE(Setup(&r));
  ExpectBlend(r, {3, 1, kSrcAlpha, kOne, kRevSub});
  g_GraphicsState.shadowMapDrawing = 1;
  ASSERT_TRUE(Setup(&r));
  ExpectBlend(r, {0, 0, kKeep, kKeep, kAdd});
}

TEST_F(ModelD3D9Material, OutlineBlendRowByRow) {
  // No premultiplied form; modes 3 and 14 leave the main pass's fields.
  const BlendRow rows[] = {{0, 0, kKeep, kKeep, kAdd},
                           {1, 1, kSrcAlpha, kInvSrcAlpha, kAdd},
                           {10, 1, kSrcAlpha, kInvSrcAlpha, kAdd},
                           {2, 1, kSrcAlpha, kOne, kAdd},
                           {4, 1, kZero, kSrcColour, kAdd},
                           {11, 1, kZero, kSrcColour, kAdd},
                           {3, kLeft, kLeft, kLeft, kLeft},
                           {14, kLeft, kLeft, kLeft, kLeft},
                           {7, kLeft, kLeft, kLeft, kLeft}};
  model_->premultipliedAlpha = 1;
  for (const BlendRow& row : rows) {
    SCOPED_TRACE(row.mode);
    mesh_->material->blendMode = row.mode;
    D3D9DrawStateRecord r{};
    Mark(&r);
    MDL_D3D9_SetupOutlineMaterial(&r, mesh_, 0.25f);
    ExpectBlend(r, row);
    EXPECT_EQ(r.stageCount, 1u);
  }
  // Main pass mode 3, then the outline with mode 3: the subtraction stays.
  mesh_->material->blendMode = 3;
  model_->premultipliedAlpha = 0;
  D3D9DrawStateRecord r{};
  ASSERT_TRUE(Setup(&r));
  MDL_D3D9_SetupOutlineMaterial(&r, mesh_, 0.25f);
  ExpectBlend(r, {3, 1, kSrcAlpha, kOne, kRevSub});
}

TEST_F(ModelD3D9Material, TextureFactorAlphaTestAndTheAlphaCutOff) {
  ModelMaterial& m = *mesh_->material;
  m.alphaTestEnable = 1;
  m.alphaTestComparison = D3DCMP_GREATEREQUAL;
  m.alphaTestRef = 77;
  struct Row {
    float opacity;
    int param, override;
    std::uint32_t factor;
  } rows[] = {{1.0f, 255, -1, 0xFFFFFFFFu}, {0.5f, 255, -1, 0x7FFFFFFFu}, {0.5f, 255, 128, 0x40FFFFFFu},
              {1.0f, 0, -1, 0x00FFFFFFu},   {0.999f, 255, -1, 0xFEFFFFFFu}};
  for (const Row& row : rows) {
    mesh_->effective.opacity = row.opacity;
    m.blendParam = row.param;
    mesh_->blendParamOverride = row.override;
    D3D9DrawStateRecord r{};
    ASSERT_TRUE(Setup(&r));
    EXPECT_EQ(r.textureFactor, row.factor) << row.opacity << " x " << row.param << " / " << row.override;
    EXPECT_EQ(r.alphaTestEnable, 1);
    EXPECT_EQ(r.alphaFunction, static_cast<int>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(r.alphaReference, 77);
  }
  // Diffuse alpha 0.75 x a colour-scale alpha of 1e-7 is below the cut:
  // nothing is drawn and nothing set; with the scale switched off it is,
  // and so it is with a scale of 2e-7 (1.5e-7, above the cut).
  mesh_->effective.hasColourScale = 1;
  for (float& f : mesh_->effective.colourScale) f = 1.0f;
  mesh_->effective.colourScale[3] = 1e-7f;
  D3D9DrawStateRecord r{};
  Mark(&r);
  int indices[4] = {5, 6, 7, 8};
  int specular = 42;
  EXPECT_FALSE(Setup(&r, indices, &specular));
  EXPECT_EQ(r.alphaBlendEnable, kLeft);
  EXPECT_EQ(r.textureFactor, 0u);
  EXPECT_EQ(indices[1], 6);
  EXPECT_EQ(specular, 42);
  mesh_->effective.hasColourScale = 0;
  EXPECT_TRUE(Setup(&r, indices, &specular));
  mesh_->effective.hasColourScale = 1;
  mesh_->effective.colourScale[3] = 2e-7f;
  EXPECT_TRUE(Setup(&r, indices, &specular));
}

TEST_F(ModelD3D9Material, SpecularSwitch) {
  ModelMaterial& m = *mesh_->material;
  struct Row {
    float red;
    int vertexSpecular, type, shaders, expected;
  } rows[] = {
      {0.00001f, 0, 0, 1, 0},  // not above 1e-5
      {0.00002f, 0, 0, 1, 1}, {0.0f, 1, 0, 1, 1},
      {0.5f, 0, 1, 1, 1},       // toon with shaders keeps it
      {0.5f, 0, 1, 0, 0},       // toon without shaders: off
      {0.5f, 1, 2, 0, 0},       {0.5f, 0, 3, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.red << " type " << row.type << " shaders " << row.shaders);
    m.specular[0] = row.red;
    mesh_->base->usesVertexSpecular = row.vertexSpecular;
    m.base->type = row.type;
    g_D3D9ProgrammableShadersInUse = row.shaders;
    D3D9DrawStateRecord r{};
    int indices[4] = {};
    int specular = -1;
    ASSERT_TRUE(Setup(&r, indices, &specular));
    EXPECT_EQ(specular, row.expected);
    // The specular digit follows the switch.
    EXPECT_EQ(indices[0] % 2, row.expected);
  }
}

TEST_F(ModelD3D9Material, ShaderVariantDigits) {
  ModelMaterial& m = *mesh_->material;
  g_D3D9ProgrammableShadersInUse = 1;
  // Starting indices with every digit the clearing step removes set:
  // vertex = pass 2, skin 1, tangent 1, fog 3, lights 7, specular 1.
  const int vertex0 = 2 * 3840 + 1 * 320 + 1 * 160 + 3 * 40 + 7 * 2 + 1;
  const int pixel0 = 5 * 2 + 1;
  const int perPixelVertex0 = 3;
  const int perPixelPixel0 = 50 * 2 + 1;
  struct Row {
    const char* name;
    int type, diffuseMode, specularMode, sphere, sphereMode, textures, layerBlend, normalMap, specularMap;
    float specular;
    int vertex, pixel, perPixelVertex, perPixelPixel;  // expected additions / results
  } rows[] = {
      {"standard, nothing", 0, 0, 0, -1, 0, 1, 0, 0, 0, 0.0f, vertex0, pixel0, perPixelVertex0, perPixelPixel0},
      {"standard, specular", 0, 0, 0, -1, 0, 1, 0, 0, 0, 0.5f, vertex0 + 1, pixel0 + 1, perPixelVertex0,
       perPixelPixel0 + 1},
      {"toon 1, ramp modes 2 and 1 with specular", 1, 2, 1, -1, 0, 1, 0, 0, 0, 0.5f, vertex0 + 1,
       pixel0 + 1920 + 160 + 80 + 1, perPixelVertex0, perPixelPixel0 + 161280 + 1344 + 672 + 1},
      {"toon 1, specular mode 1 without specular", 1, 0, 1, -1, 0, 1, 0, 0, 0, 0.0f, vertex0, pixel0 + 1920,
       perPixelVertex0, perPixelPixel0 + 161280},
      {"toon 2, sphere 4 mode 2", 2, 0, 0, 4, 2, 1, 0, 0, 0, 0.0f, vertex0, pixel0 + 2880 + 320, perPixelVertex0,
       perPixelPixel0 + 169344 + 2688},
      {"toon 2, sphere 4 mode 1", 2, 0, 0, 4, 1, 1, 0, 0, 0, 0.0f, vertex0, pixel0 + 2880 + 640, perPixelVertex0,
       perPixelPixel0 + 169344 + 5376},
      {"toon 2, sphere 4 mode 3", 2, 0, 0, 4, 3, 1, 0, 0, 0, 0.0f, vertex0, pixel0 + 2880, perPixelVertex0,
       perPixelPixel0 + 169344},
      {"toon 2, no sphere", 2, 0, 0, -1, 2, 1, 0, 0, 0, 0.0f, vertex0, pixel0 + 2880, perPixelVertex0,
       perPixelPixel0 + 169344},
      {"two layers, blend 2", 0, 0, 0, -1, 0, 2, 2, 0, 0, 0.0f, vertex0, pixel0 + 3840 * 3, perPixelVertex0,
       perPixelPixel0 + 16128 * 3},
      // Blend types the layer does not know blend by its alpha, as type 0.
      {"two layers, blend 4", 0, 0, 0, -1, 0, 2, 4, 0, 0, 0.0f, vertex0, pixel0 + 3840, perPixelVertex0,
       perPixelPixel0 + 16128},
      {"two layers, blend -1", 0, 0, 0, -1, 0, 2, -1, 0, 0, 0.0f, vertex0, pixel0 + 3840, perPixelVertex0,
       perPixelPixel0 + 16128},
      {"normal map and specular map", 0, 0, 0, -1, 0, 1, 0, 1, 1, 0.0f, vertex0 + 160, pixel0 + 20 + 40,
       perPixelVertex0 + 4, perPixelPixel0 + 168 + 336},
      // Types 3-8 lose the light digits and the vertex pass, tangent, fog
      // and specular digits; the skin digit (320) stays; then type x 230,400.
      {"type 5, normal map", 5, 0, 0, -1, 0, 1, 0, 1, 0, 0.0f, 320 + 160, 1 + 20 + 5 * 230400, perPixelVertex0 + 4,
       1 + 168},
      {"type 8, specular", 8, 0, 0, -1, 0, 1, 0, 0, 0, 0.5f, 320 + 1, 1 + 1 + 8 * 230400, perPixelVertex0, 1 + 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m.base->type = row.type;
    m.diffuseGradationBlend = row.diffuseMode;
    m.specularGradationBlend = row.specularMode;
    m.sphereMapTexture = row.sphere;
    m.sphereMapMode = row.sphereMode;
    m.diffuseTextureCount = row.textures;
    m.secondTextureBlend = row.layerBlend;
    m.base->normalMapCount = row.normalMap;
    m.specularMapCount = row.specularMap;
    m.specular[0] = m.specular[1] = m.specular[2] = row.specular;
    D3D9DrawStateRecord r{};
    int indices[4] = {vertex0, pixel0, perPixelVertex0, perPixelPixel0};
    int specular = 0;
    ASSERT_TRUE(Setup(&r, indices, &specular));
    EXPECT_EQ(indices[0], row.vertex);
    EXPECT_EQ(indices[1], row.pixel);
    EXPECT_EQ(indices[2], row.perPixelVertex);
    EXPECT_EQ(indices[3], row.perPixelPixel);
  }
}

// ---- Texture stages --------------------------------------------------------------

struct StageOps {
  int colourOp, colourArg1, colourArg2, alphaOp, alphaArg1;
};

void ExpectStage(const D3D9DrawStateRecord& r, int i, const StageOps& ops, const void* texture, int texCoord) {
  SCOPED_TRACE("stage " + std::to_string(i));
  const D3D9TextureStage& s = r.stages[i];
  EXPECT_EQ(s.colorOp, ops.colourOp);
  EXPECT_EQ(s.colorArg1, ops.colourArg1);
  EXPECT_EQ(s.colorArg2, ops.colourArg2);
  EXPECT_EQ(s.alphaOp, ops.alphaOp);
  EXPECT_EQ(s.alphaArg1, ops.alphaArg1);
  EXPECT_EQ(s.texture, texture);
  EXPECT_EQ(s.texCoordIndex, texCoord);
}

const void* Graph(ObjectHandle h) { return reinterpret_cast<const void*>(static_cast<std::intptr_t>(h)); }

constexpr StageOps kModulateDiffuse{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE};
constexpr StageOps kClosing{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE};

TEST_F(ModelD3D9Material, FixedFunctionStagesOfAToonType2WithSphereMap) {
  ModelMaterial& m = *mesh_->material;
  m.base->type = 2;
  m.diffuseTextureCount = 0;
  m.diffuseGradationTexture = -1;
  m.diffuseGradationBlend = 0;
  m.sphereMapTexture = 4;  // beyond the model's textures: black stands in
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE("sphere mode " + std::to_string(mode));
    m.sphereMapMode = mode;
    D3D9DrawStateRecord r{};
    r.textureFactor = 0xFFFFFFFFu;
    MDL_D3D9_SetupTextureStages(1, &r, mesh_, 0);
    int i = 0;
    ExpectStage(r, i++, kModulateDiffuse, Graph(0x7001), 0);
    if (mode != 3) {
      const int op = mode == 1 ? D3DTOP_ADD : D3DTOP_MODULATE;
      ExpectStage(r, i++, {op, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT}, nullptr, 2);
    }
    // The diffuse ramp: the four-step default for index -1.
    ExpectStage(r, i++, {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT},
                Graph(0x7003), 1);
    // Specular added, keeping the stage's coordinate set.
    ExpectStage(r, i++, {D3DTOP_ADD, D3DTA_SPECULAR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_CURRENT}, nullptr, -1);
    ExpectStage(r, i++, kClosing, nullptr, 0);
    EXPECT_EQ(r.stageCount, static_cast<unsigned>(i));
  }
}

TEST_F(ModelD3D9Material, FixedFunctionFactorStageAndTheOutlineStages) {
  ModelMaterial& m = *mesh_->material;
  m.base->type = 0;
  m.diffuseTextureCount = 0;
  for (int mode : {11, 1}) {
    SCOPED_TRACE("blend mode " + std::to_string(mode));
    m.blendMode = mode;
    D3D9DrawStateRecord r{};
    r.textureFactor = 0x80FFFFFFu;
    MDL_D3D9_SetupTextureStages(0, &r, mesh_, 0);
    ExpectStage(r, 0, kModulateDiffuse, Graph(0x7001), 0);
    const StageOps factor =
        mode == 11 ? StageOps{D3DTOP_BLENDFACTORALPHA, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_CURRENT}
                   : StageOps{D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTOP_MODULATE, D3DTA_CURRENT};
    ExpectStage(r, 1, factor, nullptr, 0);
    ExpectStage(r, 2, kClosing, nullptr, 0);
    EXPECT_EQ(r.stageCount, 3u);
    D3D9DrawStateRecord outline{};
    outline.textureFactor = 0x80FFFFFFu;
    MDL_D3D9_SetupPlainTextureStages(mesh_, &outline, 0);
    ExpectStage(outline, 0, kModulateDiffuse, Graph(0x7001), 0);
    ExpectStage(outline, 1, factor, nullptr, 0);
    EXPECT_EQ(outline.stageCount, 3u);
  }
  // An opaque white factor adds no stage.
  D3D9DrawStateRecord r{};
  r.textureFactor = 0xFFFFFFFFu;
  MDL_D3D9_SetupTextureStages(0, &r, mesh_, 0);
  ExpectStage(r, 1, kClosing, nullptr, 0);
  EXPECT_EQ(r.stageCount, 2u);
}

// A mesh's texture transform on the fixed-function path is its own: the
// front end keeps its transform, which the next draw sends again unless
// both are off.
TEST_F(ModelD3D9Material, AFixedFunctionMeshsTextureTransformLeavesTheFrontEndsToBeSentAgain) {
  GraphicsState& g = g_GraphicsState;
  mesh_->material->diffuseTextureCount = 0;
  Matrix4 front{};
  ModelMath_Mat4Identity(&front);
  front.m[8] = 0.25f;
  g.textureMatrix = front;
  ModelFrame& frame = *mesh_->frame;
  for (int i = 0; i < 16; ++i) frame.textureTransform[i] = static_cast<float>(i + 1);
  struct Case {
    const char* name;
    int frameOn, frontOn;
    int sentAfter;
  } const cases[] = {
      {"the frame's own", 1, 0, 0},
      {"off, the front end's on", 0, 1, 0},
      {"off, the front end's off too", 0, 0, 1},
  };
  const int savedSent = g_GraphicsTextureTransformSent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.textureTransformOn = c.frameOn;
    g.textureTransformOn = c.frontOn;
    g_GraphicsTextureTransformSent = 1;
    D3D9DrawStateRecord r{};
    MDL_D3D9_SetupTextureStages(0, &r, mesh_, 0);
    EXPECT_EQ(g.textureTransformOn, c.frontOn);
    EXPECT_EQ(std::memcmp(g.textureMatrix.m, front.m, sizeof front.m), 0);
    EXPECT_EQ(g_GraphicsTextureTransformSent, c.sentAfter);
  }
  g_GraphicsTextureTransformSent = savedSent;
}

float Register(int file, int area, int r, int c) {
  float v = 0;
  std::memcpy(&v, g_D3D9ShaderConstantCache.blocks[file][area].data + r * 16 + c * 4, 4);
  return v;
}

// The built-in shaders' slots of a toon type-1 material with every layer:
// which texture each slot gets, the fallbacks, the outline constants and
// the coordinate rows of a scaled diffuse texture.
TEST_F(ModelD3D9Material, ShaderPathSlotsRowByRow) {
  const auto savedConstants = std::make_unique<D3D9ShaderConstantCache>(g_D3D9ShaderConstantCache);
  ModelHandleData* model = MakeTexturedModel(6);
  ModelMesh& mesh = model->meshes[0];
  for (int t = 0; t < 6; ++t) {
    ModelTexture& texture = model->textures[t];
    texture.overrideSet = 0;
    texture.loaded = 1;
    texture.graph = 0x7100 + t;
    texture.scaleU = texture.scaleV = 1.0f;
    texture.filterMode = 1;
  }
  // Diffuse texture 1, scaled 2 x 0.5.
  model->textures[1].scaleU = 2.0f;
  model->textures[1].scaleV = 0.5f;
  ModelMaterial& m = *mesh.material;
  m.base->type = 1;
  m.diffuseTextureCount = 2;
  m.diffuseTexture = 1;
  m.secondDiffuseTexture = 4;
  m.specularMapCount = 0;
  m.diffuseGradationTexture = -1;
  m.specularGradationTexture = 3;
  m.sphereMapTexture = 5;  // loaded, but its graph is not there: white for mode 2
  m.sphereMapMode = 2;
  m.outlineWidths[0] = 0.25f;
  const float outline[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::copy(outline, outline + 4, m.outlineColour);
  m.base->normalMapCount = 1;
  m.base->normalMapTexture = 2;
  mesh.frame->textureTransformOn = 0;
  for (int i = 0; i < 16; ++i) mesh.frame->textureTransform[i] = i % 5 == 0 ? 1.0f : 0.0f;

  D3D9DrawStateRecord r{};
  for (D3D9TextureStage& stage : r.stages) stage.texture = Graph(0x7FFF);
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  const ObjectHandle expected[12] = {0x7101, 0x7102, 0x7001, 0x7003, 0x7103, 0x7001, -1, 0x7104, -1, -1, -1, -1};
  for (int slot = 0; slot < 12; ++slot)
    EXPECT_EQ(r.stages[slot].texture, expected[slot] < 0 ? nullptr : Graph(expected[slot])) << "slot " << slot;
  EXPECT_EQ(r.stageCount, 11u);
  // c6 the outline colour, c7 1 / width (pixel file 3, area 2).
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Register(3, 2, 6, c), outline[c]);
    EXPECT_EQ(Register(3, 2, 7, c), 4.0f);
  }
  // c88-c89: the matrix's first two columns with the scales on (0, 0) and
  // (1, 1), read although its flag is off.
  const float rows[8] = {2.0f, 0, 0, 0, 0, 0.5f, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Register(0, 2, 88 + i / 4, i % 4), rows[i]) << i;
  // Unscaled with the flag off: the identity rows whatever the matrix holds.
  model->textures[1].scaleU = model->textures[1].scaleV = 1.00005f;
  mesh.frame->textureTransform[0] = 9.0f;
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  const float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Register(0, 2, 88 + i / 4, i % 4), identity[i]) << i;
  // Toon type 2 without diffuse ramp: white in slot 3; sphere mode 1:
  // black for the missing sphere graph.
  m.base->type = 2;
  m.sphereMapMode = 1;
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  EXPECT_EQ(r.stages[3].texture, Graph(0x7001));
  EXPECT_EQ(r.stages[5].texture, Graph(0x7002));
  // A standard material: no toon slots.
  m.base->type = 0;
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  for (int slot : {2, 3, 4, 5}) EXPECT_EQ(r.stages[slot].texture, nullptr) << slot;
  g_D3D9ShaderConstantCache = *savedConstants;
}

// A base texture the user overrode, not loaded by the model: its slots take
// the override graph, for the diffuse texture as for the sphere map.
TEST_F(ModelD3D9Material, AnOverriddenBaseTextureDrawsItsOverrideGraph) {
  ModelHandleData* model = MakeTexturedModel(2);
  ModelMesh& mesh = model->meshes[0];
  for (int t = 0; t < 2; ++t) {
    ModelBaseTexture& overridden = model->base->textures[t];
    overridden.graph = 0x7140 + t;
    overridden.userOverride = 1;
    overridden.userOverrideGraph = 0x7150 + t;
  }
  // Toon type 2: texture 0 the diffuse texture, texture 1 the sphere map.
  ModelMaterial& m = *mesh.material;
  m.base->type = 2;
  m.diffuseTextureCount = 1, m.diffuseTexture = 0;
  m.sphereMapTexture = 1, m.sphereMapMode = 1;
  D3D9DrawStateRecord r{};
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  EXPECT_EQ(r.stages[0].texture, Graph(0x7150));
  EXPECT_EQ(r.stages[5].texture, Graph(0x7151));
  // Without the flag, the base's own graph.
  model->base->textures[0].userOverride = 0;
  MDL_D3D9_SetupTextureStages(1, &r, &mesh, 1);
  EXPECT_EQ(r.stages[0].texture, Graph(0x7140));
}

}  // namespace
}  // namespace model_test
