// Pictures of more than one draw of the hand-built model on the Direct3D
// 11 renderer (the OpenGL device, llvmpipe), unlit, against references
// painted here in drawing order: a toon mesh and its outline pass (the
// outline group's triangle pushed out along the vertex normals by the
// outline width, drawn only where its front is turned away, in the outline
// colour over the mesh), and two meshes of the model in one image (the
// rigid quad through its frame's world matrix, the four-bone triangle
// through its blended bones over it). Each picture is reported as equal /
// within 2 / beyond.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_shading_reference.h"

namespace model_test {
namespace {

using namespace RuZiv;

// Turned, sheared and moved off the pixel grid, so that no pixel centre
// lies on an edge; the mirrored one turns the quad's back to the viewer.
constexpr float kWorld[3][4] = {{8.0f, -3.0f, 0, 48.37f}, {2.0f, 7.0f, 0, 40.21f}, {0, 0, 1.0f, 0}};
constexpr float kMirroredWorld[3][4] = {{-8.0f, -3.0f, 0, 48.37f}, {-2.0f, 7.0f, 0, 40.21f}, {0, 0, 1.0f, 0}};

class ModelD3D11ScenePixels : public ModelD3D11Pixels {
 protected:
  void SetUp() override {
    ModelD3D11Pixels::SetUp();
    if (IsSkipped()) return;
    model_ = MakeHandModel();
    ASSERT_FALSE(HasFailure());
    PlaceFrame(kWorld);
  }

  void PlaceFrame(const float (&world)[3][4]) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) model_->frames[0].world.m[r][c] = world_[r][c] = world[r][c];
  }

  // A model-space point through the frame's world rows to its pixel
  // position (the view is the identity and the projection maps pixels).
  Point ThroughWorld(const float p[3]) const {
    double out[2];
    for (int r = 0; r < 2; ++r)
      out[r] = world_[r][0] * p[0] + world_[r][1] * p[1] + world_[r][2] * p[2] + world_[r][3];
    return {out[0], out[1]};
  }

  // Mesh m drawn flat in `colour`: no vertex colours, opaque.
  ModelMesh& Flat(int m, const float colour[4]) {
    ModelMesh& mesh = model_->meshes[m];
    for (int i = 0; i < 4; ++i) mesh.material->diffuse[i] = colour[i];
    mesh.material->blendMode = 0;
    mesh.base->usesVertexDiffuse = 0;
    mesh.effective.opacity = 1.0f;
    return mesh;
  }

  // The rigid quad's list vertices, at their positions moved along their
  // normals by `push`, in pixels and (`depths`, when asked for) their view
  // depths.
  std::vector<Point> QuadOnScreen(float push, std::vector<double>* depths = nullptr) const {
    std::vector<Point> at;
    for (int i = 0; i < 4; ++i) {
      const int record = static_cast<int>(geometry_.vertexIndices[0][i]);
      const float* n = geometry_.normals[geometry_.vertices[0][record].normalIndex].normal;
      const float* p = geometry_.rigid[i].position;
      const float pushed[3] = {p[0] + push * n[0], p[1] + push * n[1], p[2] + push * n[2]};
      at.push_back(ThroughWorld(pushed));
      if (depths != nullptr)
        depths->push_back(world_[2][0] * pushed[0] + world_[2][1] * pushed[1] + world_[2][2] * pushed[2] + world_[2][3]);
    }
    return at;
  }

  void Report(const char* what, const graphics_test::Picture& drawn, const std::vector<std::uint32_t>& expected) {
    const Tally tally = Compare(drawn, expected);
    std::printf("%s: %d equal, %d within 2, %d beyond\n", what, tally.equal, tally.near, tally.beyond);
    EXPECT_EQ(tally.beyond, 0);
  }

  ModelHandleData* model_ = nullptr;
  float world_[3][4] = {};
};

TEST_F(ModelD3D11ScenePixels, AToonMeshsOutlineIsItsPushedOutBackFaces) {
  const float body[4] = {0.8f, 0.4f, 0.2f, 1.0f};
  const float outline[4] = {0.1f, 0.9f, 0.3f, 1.0f};
  ModelMesh& quad = Flat(0, body);
  PlaceFrame(kMirroredWorld);
  ModelMaterial& material = *quad.material;
  ModelBuilder::Base(model_->baseHandle)->materials[0].type = 1;
  // Unlit, the toon body counts as fully lit: the default four-step
  // gradation's white end, multiplied, leaves the body's colour.
  material.diffuseGradationTexture = -1;
  material.diffuseGradationBlend = 2;
  std::copy(outline, outline + 4, material.outlineColour);
  // Width 0.3 in model units; the on-screen minimum set below any span, so
  // the width is kept: the front end's camera maps world units 1:1 (its
  // products made again from these).
  const float width = 0.3f;
  material.outlineWidths[0] = width;
  material.outlineWidths[1] = 1e-7f;
  GraphicsState& g = g_GraphicsState;
  for (Matrix4D* m : {&g.world, &g.view, &g.projection, &g.viewport}) {
    *m = Matrix4D{};
    for (int i = 0; i < 4; ++i) m->m[5 * i] = 1.0;
  }
  g.productsUpToDate = 0;
  auto packed = [](const float (&c)[4]) { return Packed(c[0], c[1], c[2]); };
  // Plain, and in linear fog over view depth 0-2 (the body lies at 0.5 to
  // 1, the outline pushed 0.3 nearer): the outline's vertices give its
  // fog factors too.
  for (const bool fogged : {false, true}) {
    SCOPED_TRACE(fogged ? "fogged" : "plain");
    constexpr std::uint32_t kFog = 0xD0E0F0;
    constexpr double kFogEnd = 2.0;
    const float background[4] = {0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1.0f};
    g_D3D11DeviceContext->ClearRenderTargetView(view_, background);
    Graphics_DrawState_SwitchFog(fogged ? 1 : 0);
    if (fogged) {
      Graphics_DrawState_SetFogRange(0.0f, static_cast<float>(kFogEnd));
      // As the front end's defaults send them (this fixture starts the
      // back end alone).
      Graphics_D3D11_SetFogKind(3);
      Graphics_D3D11_SetFogRgb(kFog);
    }
    BeginDraw(model_);
    Model_Hardware_DrawMesh(&quad, -1);
    Model_Hardware_DrawEnd();
    Graphics_DrawState_SwitchFog(0);
    const graphics_test::Picture drawn = graphics_test::ReadBack(target_);
    ASSERT_EQ(drawn.width, kWidth);

    // Each pixel in `rgb`, fogged by the depth its corners give it.
    auto paint = [&](std::vector<std::uint32_t>* picture, float push, const std::uint16_t* indices, int triangles,
                     std::uint32_t rgb) {
      std::vector<double> depth;
      const std::vector<Point> at = QuadOnScreen(push, &depth);
      return PaintEach(picture, at, indices, triangles, 0.5, [&](const std::uint16_t* k, const double* w) {
        const double z = w[0] * depth[k[0]] + w[1] * depth[k[1]] + w[2] * depth[k[2]];
        return fogged ? Fogged(rgb, kFog, 0.0, kFogEnd, z) : rgb;
      });
    };
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    const int bodyPixels = paint(&expected, 0.0f, geometry_.quadIndices, 2, packed(body));
    // The outline group's triangle: culled when its front faces the viewer
    // (clockwise on the screen, whose rows run down).
    const std::vector<Point> pushed = QuadOnScreen(width);
    const std::uint16_t* k = geometry_.quadOutline;
    const bool frontFacing = Edge(pushed[k[0]], pushed[k[1]], pushed[k[2]]) > 0;
    const int outlinePixels = frontFacing ? 0 : paint(&expected, width, k, 1, packed(outline));
    std::printf("toon quad %d pixels, outline triangle %d pixels (%s)\n", bodyPixels, outlinePixels,
                frontFacing ? "front: culled" : "back: drawn");
    EXPECT_GT(outlinePixels, 300) << "the case must show an outline";
    Report(fogged ? "toon quad and its outline in fog" : "toon quad and its outline", drawn, expected);
  }
  Graphics_D3D11_SetFogKind(0);
}

TEST_F(ModelD3D11ScenePixels, TwoMeshesOfOneModelInOneImage) {
  const float quadColour[4] = {0.8f, 0.4f, 0.2f, 1.0f};
  const float triangleColour[4] = {0.2f, 0.6f, 0.9f, 1.0f};
  ModelMesh& quad = Flat(0, quadColour);
  ModelMesh& triangle = Flat(1, triangleColour);
  // Bone b: a turn and scale of its own and a move to its own place,
  // across the quad.
  const BoneFan fan(model_, 40.0f);
  BeginDraw(model_);
  Model_Hardware_DrawMesh(&quad, -1);
  Model_Hardware_DrawMesh(&triangle, -1);
  Model_Hardware_DrawEnd();
  const graphics_test::Picture drawn = graphics_test::ReadBack(target_);
  ASSERT_EQ(drawn.width, kWidth);

  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
  const int quadPixels = Paint(expected, QuadOnScreen(0.0f), geometry_.quadIndices, 2, quadColour);
  const std::vector<Point> skinned = SkinnedOnScreen(geometry_.skin4, geometry_.boneTable, fan.bones);
  const int trianglePixels = Paint(expected, skinned, geometry_.triangleIndices, 1, triangleColour);
  // The quad's colour, 0.8, 0.4, 0.2 in bytes.
  int quadLeft = 0;
  for (std::uint32_t pixel : expected) quadLeft += pixel == 0xCC6633u ? 1 : 0;
  std::printf("quad %d pixels, triangle %d pixels over it, %d of the quad's left showing\n", quadPixels,
              trianglePixels, quadLeft);
  EXPECT_GT(trianglePixels, 100);
  EXPECT_LT(quadLeft, quadPixels) << "the triangle must lie partly over the quad";
  EXPECT_GT(quadLeft, 100);
  Report("quad and skinned triangle", drawn, expected);
}

}  // namespace
}  // namespace model_test
