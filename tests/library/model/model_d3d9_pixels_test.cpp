// The hand-built model drawn through the Direct3D 9 renderer against a
// reference worked out here from the renderer's math: through the
// fixed-function path on a card without shaders, the rigid quad (material
// 0, unlit, one vertex colour) through the frame's world matrix and the
// outline of the four-bone triangle (material 1, a toon material) whose
// positions are skinned by the blended bones and pushed out along the
// skinned normals by the outline width, in the outline colour; through the
// built-in shaders, the quad and its outline, and every model shader of
// the package compiled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "tests/library/model/model_d3d9_device_fixture.h"

namespace model_test {
namespace d3d9_pixels {
namespace {

// The quad turned, sheared and moved off the pixel grid.
constexpr float kQuadWorld[3][4] = {{8.0f, -3.0f, 0, 38.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};

class ModelD3D9QuadPixels : public ModelD3D9Pixels {
 protected:
  // The hand model, its quad placed by kQuadWorld in one vertex colour
  // (blue, green, red, alpha bytes), opaque and unblended.
  ModelHandleData* MakeQuadModel() {
    const std::uint8_t quadColour[4] = {0x33, 0x99, 0xCC, 0xFF};
    for (ModelBaseVertexRecord& r : geometry_.vertices[0]) std::copy(quadColour, quadColour + 4, r.diffuse);
    ModelHandleData* model = MakeHandModel();
    PlaceWorld(model, kQuadWorld);
    ModelMesh& quad = model->meshes[0];
    quad.base->usesVertexDiffuse = 1;
    quad.effective.opacity = 1.0f;
    quad.material->diffuse[3] = 1.0f;
    quad.material->blendMode = 0;
    quad.material->blendParam = 255;
    quad.blendModeOverride = quad.blendParamOverride = -1;
    return model;
  }
};

class ModelD3D9FixedPixels : public ModelD3D9QuadPixels {
 protected:
  bool Shaders() const override { return false; }
};

class ModelD3D9ShaderPixels : public ModelD3D9QuadPixels {
 protected:
  bool Shaders() const override { return true; }
};

TEST_F(ModelD3D9FixedPixels, TheQuadAndTheSkinnedOutlineCoverTheirComputedTriangles) {
  ModelHandleData* model = MakeQuadModel();
  const auto& world = kQuadWorld;
  ModelMesh& quad = model->meshes[0];

  // The skinned triangle's bones: a turn and scale of their own and a
  // move to their own place.
  Matrix3x4 bones[8];
  Matrix3x4* table[8];
  for (int b = 0; b < 8; ++b) {
    bones[b] = TurnedBone(0.3 * b, 6.0 + b, 62.0f + 1.3f * static_cast<float>(b), 55.0f + 1.1f * static_cast<float>(b));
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
  ModelBaseTriangleList& skinned = HandBase()->triangleLists[1];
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
  // Vertex: 192 main, 6 into a shadow map, 24 outline, 24 main lit per
  // pixel; pixel: 1 into a shadow map, 192 main.
  EXPECT_EQ(vertex, 246);
  EXPECT_EQ(pixel, 193);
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
  // Fog, the shadow-map pass, shadow maps read, normal and specular maps,
  // second layers and the special types have theirs, each its own.
  std::vector<int> vertexSlots, pixelSlots;
  for (int v : {0, 40, 80, 120, 160, 960, 3840, 7680, 7680 + 120})
    vertexSlots.push_back(Graphics_D3D9_ModelVertexShaderSlot(v));
  for (int p : {0, 20, 40, 3840, 2 * 3840, 3 * 3840, 4 * 3840, 19200, 4 * 19200})
    pixelSlots.push_back(Graphics_D3D9_ModelPixelShaderSlot(p));
  for (const std::vector<int>* slots : {&vertexSlots, &pixelSlots}) {
    for (int slot : *slots) EXPECT_GE(slot, 0);
    EXPECT_EQ(std::set<int>(slots->begin(), slots->end()).size(), slots->size());
  }
  // Types 3-8 share the standard material's pixel shader.
  for (int type = 3; type <= 8; ++type)
    EXPECT_EQ(Graphics_D3D9_ModelPixelShaderSlot(type * 230400 + 3840), Graphics_D3D9_ModelPixelShaderSlot(3840));
  // Digits no draw produces have none: a second shadow bit, a toon option
  // on the standard material, type 1 in the type digit.
  for (int v : {2 * 960, 11520}) EXPECT_EQ(Graphics_D3D9_ModelVertexShaderSlot(v), -1) << v;
  for (int p : {2 * 19200, 8 * 19200, 80, 230400}) EXPECT_EQ(Graphics_D3D9_ModelPixelShaderSlot(p), -1) << p;

  // The per-pixel pair: a vertex shader of its own for each fog mode,
  // tangent frame and skin class (the shadow digit chooses none); the
  // pixel index names the pixel shader of the same material's pixel index.
  std::set<int> perPixelSlots;
  for (int v = 0; v < 48; ++v) {
    const int slot = Graphics_D3D9_ModelPerPixelVertexShaderSlot(v);
    EXPECT_GE(slot, kD3D9ModelPerPixelVertexSlotBase) << v;
    EXPECT_LT(slot, kD3D9ModelPixelSlotBase) << v;
    EXPECT_EQ(slot, Graphics_D3D9_ModelPerPixelVertexShaderSlot(v % 24)) << v;
    perPixelSlots.insert(slot);
  }
  EXPECT_EQ(perPixelSlots.size(), 24u);
  struct Pair {
    int pixel, perPixel;
  } pairs[] = {{0, 0},                            // standard
               {1, 1},                            // highlight
               {20, 168},                         // normal map
               {40, 336},                         // specular map
               {19200, 80640},                    // shadow map read
               {3 * 3840, 3 * 16128},             // second layer, multiplied
               {1920, 161280},                    // toon type 1
               {1920 + 160 + 80, 161280 + 1344 + 672},  // ramp multiplied, highlight added
               {2880 + 320, 169344 + 2688},       // toon type 2, sphere map multiplied
               {2880 + 640 + 1, 169344 + 5376 + 1}};  // sphere map added, highlight
  for (const Pair& pair : pairs) {
    EXPECT_GE(Graphics_D3D9_ModelPixelShaderSlot(pair.pixel), 0) << pair.pixel;
    EXPECT_EQ(Graphics_D3D9_ModelPerPixelPixelShaderSlot(pair.perPixel + 2 * 7),
              Graphics_D3D9_ModelPixelShaderSlot(pair.pixel + 2 * 3))
        << pair.perPixel;
  }
  // A toon type 2 digit on no toon material, a sphere on toon type 1.
  for (int p : {8064, 161280 + 2688, 322560}) EXPECT_EQ(Graphics_D3D9_ModelPerPixelPixelShaderSlot(p), -1) << p;
  for (int v : {-1, 48}) EXPECT_EQ(Graphics_D3D9_ModelPerPixelVertexShaderSlot(v), -1) << v;
}

// The rigid quad and its outline through the built-in shaders, drawn as the
// device path draws a list.
TEST_F(ModelD3D9ShaderPixels, TheQuadAndItsOutlineCoverTheirComputedTriangles) {
  ModelHandleData* model = MakeQuadModel();
  const auto& world = kQuadWorld;
  ModelMesh& quad = model->meshes[0];
  const float outlineColour[4] = {0.9f, 0.1f, 0.5f, 1.0f};
  std::copy(outlineColour, outlineColour + 4, quad.material->outlineColour);
  ModelBaseTriangleList& list = HandBase()->triangleLists[0];
  const std::uint16_t outlineIndices[3] = {0, 2, 1};
  list.outlineIndices = {3, outlineIndices};
  const float width = 0.3f;

  BeginModelDraw();
  Graphics_D3D9_RefreshShaderVariantIndex();
  int indices[4] = {g_D3D9ShaderVariant.vertexVariant, g_D3D9ShaderVariant.pixelVariant, 0, 0};
  int specular = 0;
  D3D9DrawStateRecord state{};
  ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
  ASSERT_EQ(Graphics_D3D9_Model_SetupShader(indices[0], indices[2], indices[1], indices[3]), 1);
  MDL_D3D9_SetupTextureStages(specular, &state, &quad, 1);
  DrawThroughShaders(quad, &list, list.mainIndices, world);
  // The outline pass: its vertex index and pixel index 0.
  D3D9DrawStateRecord outlineState = state;
  MDL_D3D9_SetupOutlineMaterial(&outlineState, &quad, width);
  ASSERT_EQ(Graphics_D3D9_Model_SetupShader(192 * 40, 0, 0, 0), 1);
  MDL_D3D9_SetupPlainTextureStages(&quad, &outlineState, 1);
  DrawThroughShaders(quad, &list, list.outlineIndices, world);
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

}  // namespace
}  // namespace d3d9_pixels
}  // namespace model_test
