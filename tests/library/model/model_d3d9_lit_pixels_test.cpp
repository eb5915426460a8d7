// Lit materials drawn through both Direct3D 9 paths: a standard material
// under Direct3D's lighting (per vertex on the fixed-function path and
// through the ordinary pair of model shaders alike), and a toon material
// whose light intensity picks its ramp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/model/RzModelDefaultTextures.h"
#include "tests/library/model/model_d3d9_device_fixture.h"

namespace model_test {
namespace d3d9_pixels {
namespace {

// The quad on a standard material lit by a directional and a point light,
// through each path: every pixel well inside the quad (a pixel or more from
// its edges) against Direct3D's lighting worked out here in doubles, per
// vertex and interpolated across each triangle (the model shaders' ordinary
// pair lights as the fixed-function path does); every pixel well outside
// against the background.
class ModelD3D9LitPixels : public ModelD3D9Pixels, public ::testing::WithParamInterface<bool> {
 protected:
  // The projection maps units of `scale` pixels.
  static void ProjectUnitsOf(double scale) {
    GraphicsState& g = g_GraphicsState;
    g.projection.m[0] = 2.0 * scale / kWidth;
    g.projection.m[5] = -2.0 * scale / kHeight;
    ASSERT_EQ(Graphics_D3D9_SetProjectionMatrix(0), 0);
  }
  bool Shaders() const override { return GetParam(); }
};

struct LitColour {
  double r, g, b;
};

TEST_P(ModelD3D9LitPixels, AStandardMaterialIsLitAsDirect3DLightsAVertexOnBothPaths) {
  // Unit normals, each vertex its own.
  const float normals[4][3] = {{0, 0, -1}, {0.6f, 0, -0.8f}, {0, 0.6f, -0.8f}, {-0.48f, 0.36f, -0.8f}};
  for (int i = 0; i < 4; ++i) std::copy(normals[i], normals[i] + 3, geometry_.normals[i].normal);
  ModelHandleData* model = MakeHandModel();
  // Units of 10 pixels: the world only turns (by 0.35) and moves.
  const double turn = 0.35, scale = 10.0;
  const float world[3][4] = {{static_cast<float>(std::cos(turn)), static_cast<float>(-std::sin(turn)), 0, 4.53f},
                             {static_cast<float>(std::sin(turn)), static_cast<float>(std::cos(turn)), 0, 3.71f},
                             {0, 0, 1, 10.0f}};
  PlaceWorld(model, world);
  ASSERT_NO_FATAL_FAILURE(ProjectUnitsOf(scale));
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
  g_GraphicsState.lightingOff = 0;
  ASSERT_EQ(Graphics_D3D9_SetLight(0, &sun), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(0, 1), 0);
  ASSERT_EQ(Graphics_D3D9_SetLight(1, &lamp), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(1, 1), 0);
  BeginModelDraw();
  Graphics_D3D9_SetLighting(1);

  ModelBaseTriangleList& list = HandBase()->triangleLists[0];
  D3D9DrawStateRecord state{};
  int specular = 0;
  if (Shaders()) {
    int indices[4] = {g_D3D9ShaderVariant.vertexVariant, g_D3D9ShaderVariant.pixelVariant, 0, 0};
    ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
    ASSERT_NE(indices[0] / 2 % 20, 0) << "a light combination";
    ASSERT_EQ(Graphics_D3D9_Model_SetupShader(indices[0], indices[2], indices[1], indices[3]), 1);
    MDL_D3D9_SetupTextureStages(specular, &state, &quad, 1);
    DrawThroughShaders(quad, &list, list.mainIndices, world);
  } else {
    int indices[4] = {};
    ASSERT_TRUE(MDL_D3D9_SetupMaterial(&indices[0], &indices[1], &indices[2], &indices[3], &state, &quad, &specular));
    ModelD3D9StageMarker marker = kModelD3D9StagesNotSet;
    ASSERT_TRUE(MDL_D3D9_DrawFixedList(&quad, 0, &state, specular, &marker));
  }
  const std::vector<std::uint32_t> drawn = ReadBack();

  // Direct3D's lighting of a world position and unit normal (view
  // identity).
  auto lightAt = [&](const double wp[3], const double wn[3]) {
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
    return LitColour{out[0], out[1], out[2]};
  };
  // Per list vertex: world position and normal, and the vertex lit.
  struct Lit {
    Point at;
    double position[3];
    double normal[3];
    LitColour colour;
  };
  std::vector<Lit> vertices;
  for (int i = 0; i < 4; ++i) {
    const float* p = geometry_.rigid[i].position;
    const float* n = normals[geometry_.vertices[0][geometry_.vertexIndices[0][i]].normalIndex];
    Lit v{};
    for (int r = 0; r < 3; ++r) {
      v.position[r] = world[r][0] * p[0] + world[r][1] * p[1] + world[r][2] * p[2] + world[r][3];
      v.normal[r] = world[r][0] * n[0] + world[r][1] * n[1] + world[r][2] * n[2];
    }
    v.at = {v.position[0] * scale, v.position[1] * scale};
    v.colour = lightAt(v.position, v.normal);
    vertices.push_back(v);
  }
  // Both paths light each vertex and blend the colours across the
  // triangle.
  auto colourAt = [&](const Lit* const v[3], const double w[3]) {
    return LitColour{w[0] * v[0]->colour.r + w[1] * v[1]->colour.r + w[2] * v[2]->colour.r,
                     w[0] * v[0]->colour.g + w[1] * v[1]->colour.g + w[2] * v[2]->colour.g,
                     w[0] * v[0]->colour.b + w[1] * v[1]->colour.b + w[2] * v[2]->colour.b};
  };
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
          const LitColour colour = colourAt(v, w);
          const double rgb[3] = {colour.r, colour.g, colour.b};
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
  for (ModelBaseNormalRecord& n : geometry_.normals) {
    n.normal[0] = n.normal[1] = 0.0f;
    n.normal[2] = -1.0f;
  }
  ModelHandleData* model = MakeHandModel(1);
  const double scale = 10.0;
  const float world[3][4] = {{0.9f, -0.3f, 0, 4.53f}, {0.3f, 0.9f, 0, 3.71f}, {0, 0, 1, 10.0f}};
  PlaceWorld(model, world);
  ASSERT_NO_FATAL_FAILURE(ProjectUnitsOf(scale));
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
  g_GraphicsState.lightingOff = 0;
  Graphics_D3D9_SetLighting(1);
  ASSERT_EQ(Graphics_D3D9_SetLight(0, &sun), 0);
  ASSERT_EQ(Graphics_D3D9_EnableLight(0, 1), 0);
  BeginModelDraw();
  Graphics_D3D9_RefreshShaderVariantIndex();

  ModelBaseTriangleList& list = HandBase()->triangleLists[0];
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
    DrawThroughShaders(quad, &list, list.mainIndices, world);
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
}  // namespace d3d9_pixels
}  // namespace model_test
