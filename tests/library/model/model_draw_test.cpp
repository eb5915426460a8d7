// The deferred model draw: the flush, which meshes are drawn in which
// order, the view test, the propagation of draw settings and the
// semi-transparency test. What reaches the back end is read from the call
// record ("MDL_D3D11_DrawMesh <mesh> <list>").

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/model/RzModelDraw.h"
#include "library/core/numeric/RzModelMath.h"
#include "tests/library/model/model_fixture.h"

namespace model_test {
namespace {

using namespace RuZiv;

// The model back end's calls only, in order.
std::vector<std::string> Drawn(std::initializer_list<int> meshes) {
  // The strings must match the call record exactly, including the -1 that stands as the list of
  // each mesh drawn.
  std::vector<std::string> calls;
  for (int mesh : meshes) calls.push_back("MDL_D3D11_DrawMesh " + std::to_string(mesh) + " -1");
  return calls;
}

// The meshes drawn by the last draw, between its begin and its end.
std::vector<std::string> MeshesDrawn() {
  std::vector<std::string> calls = ModelLayerTest::BackEndCalls();
  EXPECT_GE(calls.size(), 2u);
  // The EXPECT above does not stop the function. With fewer than two calls, front() and back() or
  // the range from begin() + 1 to end() - 1 would be invalid.
  if (calls.size() < 2) return {};
  EXPECT_EQ(calls.front(), "MDL_D3D11_DrawBegin");
  EXPECT_EQ(calls.back(), "MDL_D3D11_RestoreWorld");
  return std::vector<std::string>(calls.begin() + 1, calls.end() - 1);
}

// Gives every test the same known camera. The whole graphics state is copied before the
// constructor's body changes it, and the destructor writes back only the members changed here.
class ModelDrawTest : public ModelLayerTest {
 protected:
  ModelDrawTest() : savedState_(g_GraphicsState) {
    // Looking along +z from the origin; depth 1 to 100.
    // The view volume is built from the transforms' product over a 100 x
    // 100 draw area.
    GraphicsState& g = g_GraphicsState;
    ModelMath_Mat4IdentityD(&g.world);
    ModelMath_Mat4IdentityD(&g.view);
    ModelMath_Mat4PerspectiveD(&g.projection, 1.0, 1, 100, 1);
    ModelMath_Mat4ViewportD(&g.viewport, 50, 50, 100, 100);
    g.drawAreaEmpty = 0;
    g.drawAreaF[0] = g.drawAreaF[1] = 0;
    g.drawAreaF[2] = g.drawAreaF[3] = 100;
    // The matrices were written straight into the state, so the products are marked stale by hand
    // before the update; the view volume must come from the new matrices.
    g.productsUpToDate = 0;
    Graphics_Transform_Update();
    g.shadowMapDrawing = 0;
  }
  ~ModelDrawTest() override {
    GraphicsState& g = g_GraphicsState;
    g.world = savedState_.world;
    g.view = savedState_.view;
    g.projection = savedState_.projection;
    g.viewport = savedState_.viewport;
    g.drawAreaEmpty = savedState_.drawAreaEmpty;
    std::copy(savedState_.drawAreaF, savedState_.drawAreaF + 4, g.drawAreaF);
    // The products are rebuilt from the restored matrices instead of being copied back, so the two
    // agree for the next test.
    g.productsUpToDate = 0;
    Graphics_Transform_Update();
    g.shadowMapDrawing = savedState_.shadowMapDrawing;
  }
  // Draws the model at once, as a flush of it pending would.
  void Draw(ObjectHandle model) {
    // Empties the record first, so that MeshesDrawn sees the calls of this draw alone, without
    // those of earlier draws or of the setup.
    TakeCalls();
    g_ModelSystem.pendingDraw = Model(model);
    EXPECT_EQ(Model_FlushPendingDraw(), 0);
    EXPECT_EQ(g_ModelSystem.pendingDraw, nullptr);
  }
  // An override of 0 makes a mesh semi-transparent whatever its material says; MakeModel leaves it
  // at -1, which means no override.
  static void MakeSemiTransparent(ModelMesh& mesh) { mesh.blendModeOverride = 0; }

  const GraphicsState savedState_;
};

// With no model pending not even the begin and the world restore may reach the back end, unlike
// the draw of a model that merely has no meshes.
TEST_F(ModelDrawTest, WithNothingPendingTheFlushCallsNothing) {
  TakeCalls();
  EXPECT_EQ(Model_FlushPendingDraw(), 0);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ModelDrawTest, AModelWithoutMeshesStillBeginsEndsAndRestoresTheConstant) {
  const ObjectHandle model = MakeModel(MakeBase(BaseLayout{}));
  // Three different values, so that a channel swapped or overwritten by the draw shows up below.
  Graphics_DrawState_SetRgbConstant(10, 20, 30);
  Draw(model);
  EXPECT_TRUE(MeshesDrawn().empty());
  int r = 0, g = 0, b = 0;
  Graphics_DrawState_GetRgbConstant(&r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  // The fixture's destructor does not put this constant back, so the test sets it to white itself.
  Graphics_DrawState_SetRgbConstant(255, 255, 255);
  // Models go before bases, because each model points into its base and holds a reference to it.
  Model_DeleteAll();
  Model_DeleteAllBases();
}

TEST_F(ModelDrawTest, SortingByMaterialKeepsTheOrderOfArrivalWithinAMaterial) {
  BaseLayout layout;
  layout.materialCount = 3;
  layout.sortByMaterial = 1;
  layout.frames = {FrameLayout{}, FrameLayout{0}};
  // The frames are exempt from the view test, so the result depends on the sorting alone.
  for (auto& frame : layout.frames) frame.noViewTest = 1;
  layout.meshes = {MeshLayout{0, 2}, MeshLayout{0, 0}, MeshLayout{1, 2}, MeshLayout{1, 1}};
  const ObjectHandle model = MakeModel(MakeBase(layout));
  MakeSemiTransparent(Model(model)->meshes[2]);  // still sorted with the others
  Draw(model);
  // The meshes have materials 2, 0, 2 and 1. Material 0 brings mesh 1, material 1 brings mesh 3,
  // and material 2 brings meshes 0 and 2 in the order they came, although mesh 2 is
  // semi-transparent.
  EXPECT_EQ(MeshesDrawn(), Drawn({1, 3, 0, 2}));

  // Only the semi-transparent lists: sorting leaves them empty.
  g_ModelSystem.semiTransDrawMode = 1;
  Draw(model);
  EXPECT_TRUE(MeshesDrawn().empty());
  Model_DeleteAll();
  Model_DeleteAllBases();
}

TEST_F(ModelDrawTest, OpaqueMeshesComeFirstThenTheTwoSemiTransparentLists) {
  BaseLayout layout;
  layout.frames[0].noViewTest = 1;
  layout.meshes = {MeshLayout{}, MeshLayout{}, MeshLayout{}, MeshLayout{}, MeshLayout{}};
  // The list choice matters only once the mesh is semi-transparent: it moves mesh 1 behind meshes
  // 2 and 3, which keep the choice they start with.
  layout.meshes[1].listChoice = 1;
  const ObjectHandle model = MakeModel(MakeBase(layout));
  ModelHandleData* m = Model(model);
  MakeSemiTransparent(m->meshes[1]);  // third list
  MakeSemiTransparent(m->meshes[2]);  // second list
  // Opacity works as well as a blend mode here: the first draw multiplies it into the effective
  // opacity, and anything below 1 makes the mesh semi-transparent.
  m->meshes[3].own.opacity = 0.5f;    // second list
  // Mode 0 draws all three lists, mode 1 only the two semi-transparent ones and mode 2 only the
  // opaque one. Meshes 0 and 4 are opaque, 2 and 3 fill the second list and 1 the third, so mode 0
  // gives 0, 4, 2, 3, 1.
  struct Case {
    int mode;
    std::vector<std::string> drawn;
  } cases[] = {{0, Drawn({0, 4, 2, 3, 1})}, {1, Drawn({2, 3, 1})}, {2, Drawn({0, 4})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    g_ModelSystem.semiTransDrawMode = c.mode;
    Draw(model);
    EXPECT_EQ(MeshesDrawn(), c.drawn);
  }
  Model_DeleteAll();
  Model_DeleteAllBases();
}

TEST_F(ModelDrawTest, AFrameWhollyBehindOneViewPlaneIsSkipped) {
  BaseLayout layout;
  // Frame 0 behind the eye, frame 1 across the near plane, frame 2 beyond
  // the far plane, frame 3 off to the right.
  layout.frames.resize(4);
  // Each row holds the box's minimum x, y, z and then its maximum. Frame 1 reaches from z = -1 to
  // 5 across the near plane at 1; being only partly outside, it must still be drawn.
  const float boxes[4][6] = {{-1, -1, -10, 1, 1, -5}, {-1, -1, -1, 1, 1, 5}, {-1, -1, 150, 1, 1, 200},
                             {300, -1, 10, 400, 1, 20}};
  for (int f = 0; f < 4; ++f)
    for (int i = 0; i < 3; ++i) {
      layout.frames[static_cast<std::size_t>(f)].boundsMin[i] = boxes[f][i];
      layout.frames[static_cast<std::size_t>(f)].boundsMax[i] = boxes[f][3 + i];
    }
  layout.meshes = {MeshLayout{0}, MeshLayout{1}, MeshLayout{2}, MeshLayout{3}};
  const ObjectHandle base = MakeBase(layout);
  const ObjectHandle model = MakeModel(base);
  Draw(model);
  EXPECT_EQ(MeshesDrawn(), Drawn({1}));

  // Moving the frame moves its box: frame 0 shifted forward by 20 shows.
  Model(model)->frames[0].world.m[2][3] = 20;
  Draw(model);
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1}));
  // Moved back behind the eye, so that frame 0 appears in the draws below only where the view test
  // is left out.
  Model(model)->frames[0].world.m[2][3] = 0;

  // No view test while drawing into a shadow map, nor for a copy-drawn
  // base, nor for a frame exempt from it.
  g_GraphicsState.shadowMapDrawing = 1;
  Draw(model);
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1, 2, 3}));
  g_GraphicsState.shadowMapDrawing = 0;
  // The base is changed in place after the model was made; the draw reads these fields afresh, so
  // no new model is needed.
  Base(base)->copyDrawMode = 1;
  Draw(model);
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1, 2, 3}));
  Base(base)->copyDrawMode = 0;
  // The exemption holds for one frame only: frame 3 shows although it lies outside, while frames 0
  // and 2 are dropped again.
  Base(base)->frames[3].noViewTest = 1;
  Draw(model);
  EXPECT_EQ(MeshesDrawn(), Drawn({1, 3}));
  Model_DeleteAll();
  Model_DeleteAllBases();
}

// The effective settings written from the rule: scales multiply factor by
// factor, a missing scale takes the other's, opacities multiply,
// visibility needs both.
ModelDrawSettings Combine(const ModelDrawSettings& parent, const ModelDrawSettings& own) {
  ModelDrawSettings result{};
  result.visible = own.visible != 0 && parent.visible != 0;
  result.opacity = own.opacity * parent.opacity;
  result.hasColourScale = own.hasColourScale || parent.hasColourScale;
  for (int i = 0; i < 16; ++i) {
    // A missing scale counts as 1, which leaves the other side's factors unchanged: 0.5 from the
    // parent and none of its own gives 0.5 * 1 = 0.5. With both missing the factors are ones and
    // the flag stays off.
    const float p = parent.hasColourScale ? parent.colourScale[i] : 1.0f;
    const float o = own.hasColourScale ? own.colourScale[i] : 1.0f;
    result.colourScale[i] = p * o;
  }
  return result;
}

void ExpectSettings(const ModelDrawSettings& actual, const ModelDrawSettings& expected) {
  EXPECT_EQ(actual.visible, expected.visible);
  EXPECT_FLOAT_EQ(actual.opacity, expected.opacity);
  EXPECT_EQ(actual.hasColourScale, expected.hasColourScale);
  // Without the flag the sixteen factors carry no meaning and may hold anything, so they are not
  // compared.
  if (!expected.hasColourScale) return;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual.colourScale[i], expected.colourScale[i]) << i;
}

// A scaleBase of 0 means no colour scale. Otherwise the factors differ from one another, 0.50,
// 0.51 and so on up to 0.65 for a base of 0.5, so a mixed-up position is noticed.
ModelDrawSettings Settings(bool visible, float opacity, float scaleBase) {
  ModelDrawSettings s{};
  s.visible = visible ? 1 : 0;
  s.opacity = opacity;
  if (scaleBase != 0) {
    s.hasColourScale = 1;
    for (int i = 0; i < 16; ++i) s.colourScale[i] = scaleBase + 0.01f * static_cast<float>(i);
  }
  return s;
}

TEST_F(ModelDrawTest, SettingsFlowFromTheModelThroughFramesToMeshes) {
  BaseLayout layout;
  // 0 -> 1 -> 2, and 3 a second top-level frame.
  layout.frames = {FrameLayout{}, FrameLayout{0}, FrameLayout{1}, FrameLayout{}};
  for (auto& frame : layout.frames) frame.noViewTest = 1;
  layout.meshes = {MeshLayout{0}, MeshLayout{1}, MeshLayout{2}, MeshLayout{3}};
  const ObjectHandle handle = MakeModel(MakeBase(layout));
  ModelHandleData* model = Model(handle);
  // The opacities multiply down the chain: 0.5 * 0.8 = 0.4 for frames 0 and 1, 0.4 * 0.25 = 0.1
  // for frame 2, and 0.1 * 0.5 = 0.05 for mesh 2.
  model->settings = Settings(true, 0.5f, 0);
  model->frames[0].own = Settings(true, 0.8f, 0.5f);
  model->frames[1].own = Settings(true, 1.0f, 0);
  model->frames[2].own = Settings(true, 0.25f, 2.0f);
  model->frames[3].own = Settings(false, 1.0f, 0);
  model->meshes[2].own = Settings(true, 0.5f, 1.5f);
  Draw(handle);
  // The invisible frame's mesh is not drawn.
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1, 2}));
  // MakeModel set every bit, so this draw computed all settings; it must clear the bits, or the
  // partial update further down would prove nothing.
  EXPECT_EQ(model->changeWords[0], 0u);
  // Filled parent first, because frames 1 and 2 build on the entry before them. Frame 3 is
  // top-level and starts from the model's settings.
  ModelDrawSettings expected[4];
  expected[0] = Combine(model->settings, model->frames[0].own);
  expected[1] = Combine(expected[0], model->frames[1].own);
  expected[2] = Combine(expected[1], model->frames[2].own);
  expected[3] = Combine(model->settings, model->frames[3].own);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    ExpectSettings(model->frames[f].effective, expected[f]);
    ExpectSettings(model->meshes[f].effective, Combine(expected[f], model->meshes[f].own));
  }

  // Only the marked subtree is computed again, from its highest changed
  // frame: frame 1 is marked, frame 3's new setting waits for its mark.
  model->frames[1].own.opacity = 0.5f;
  model->frames[3].own.visible = 1;
  // Frame 1's mask covers frames 1 and 2 and meshes 1 and 2. With four frames and four meshes
  // these are bits 2, 3, 6 and 7, or 0xCC.
  Model_SetChangeBits(model->frames[1].changeMask, model->changeWords);
  Draw(handle);
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1, 2}));
  // 0.4 is frame 0's effective opacity, which was not computed again; the factors after it are the
  // own values of frame 1, frame 2 and mesh 2, giving 0.025.
  EXPECT_FLOAT_EQ(model->meshes[2].effective.opacity, 0.4f * 0.5f * 0.25f * 0.5f);
  // The setting is already 1 in own, but without its mark the effective value still hides mesh 3.
  EXPECT_EQ(model->frames[3].effective.visible, 0);
  Model_SetChangeBits(model->frames[3].changeMask, model->changeWords);
  Draw(handle);
  EXPECT_EQ(MeshesDrawn(), Drawn({0, 1, 2, 3}));
  Model_DeleteAll();
  Model_DeleteAllBases();
}

TEST_F(ModelDrawTest, AMeshIsOpaqueOnlyWhenEveryConditionHolds) {
  BaseLayout layout;
  layout.textureCount = 1;
  layout.meshes = {MeshLayout{}};
  const ObjectHandle handle = MakeModel(MakeBase(layout));
  ModelHandleData* model = Model(handle);
  // These references point into the model and its base. Each row resets the objects in place, so
  // they stay valid for the whole table.
  ModelMesh& mesh = model->meshes[0];
  ModelMaterial& material = *mesh.material;
  ModelTexture& texture = model->textures[0];
  ModelBaseTexture& baseTexture = *texture.base;
  // Each row starts from a plain opaque mesh and applies its change; expected is 1 for
  // semi-transparent and 0 for opaque. The lambdas capture nothing, which lets them convert to the
  // plain function pointer.
  struct Case {
    const char* name;
    void (*change)(ModelMesh&, ModelMaterial&, ModelTexture&, ModelBaseTexture&);
    int expected;
  } cases[] = {
      {"all plain", [](ModelMesh&, ModelMaterial&, ModelTexture&, ModelBaseTexture&) {}, 0},
      {"blend mode 0", [](ModelMesh& m, ModelMaterial&, ModelTexture&, ModelBaseTexture&) { m.blendModeOverride = 0; }, 1},
      {"material blend 2", [](ModelMesh&, ModelMaterial& mt, ModelTexture&, ModelBaseTexture&) { mt.blendMode = 2; }, 1},
      {"blend parameter 254",
       [](ModelMesh& m, ModelMaterial&, ModelTexture&, ModelBaseTexture&) { m.blendParamOverride = 254; }, 1},
      {"material alpha", [](ModelMesh&, ModelMaterial& mt, ModelTexture&, ModelBaseTexture&) { mt.colour[3] = 0.9f; }, 1},
      {"scale alpha",
       [](ModelMesh& m, ModelMaterial&, ModelTexture&, ModelBaseTexture&) {
         m.effective.hasColourScale = 1;
         for (float& f : m.effective.colourScale) f = 1;
         // Factor 3 scales alpha and makes the mesh semi-transparent; the row with factor 7 shows
         // that the others do not count.
         m.effective.colourScale[3] = 0.5f;
       },
       1},
      {"scale of another factor",
       [](ModelMesh& m, ModelMaterial&, ModelTexture&, ModelBaseTexture&) {
         m.effective.hasColourScale = 1;
         for (float& f : m.effective.colourScale) f = 1;
         m.effective.colourScale[7] = 0.5f;
       },
       0},
      {"vertex colours with alpha",
       [](ModelMesh& m, ModelMaterial& mt, ModelTexture&, ModelBaseTexture&) {
         m.base->usesVertexDiffuse = 1;
         // With vertex colours this flag decides in place of the material's alpha, which the next
         // row sets to 0.5 without effect.
         m.base->vertexAlpha = 1;
         mt.colour[3] = 0.5f;  // not read with vertex colours
       },
       1},
      {"vertex colours without alpha",
       [](ModelMesh& m, ModelMaterial& mt, ModelTexture&, ModelBaseTexture&) {
         m.base->usesVertexDiffuse = 1;
         mt.colour[3] = 0.5f;
       },
       0},
      {"opacity", [](ModelMesh& m, ModelMaterial&, ModelTexture&, ModelBaseTexture&) { m.effective.opacity = 0.99f; }, 1},
      {"base texture alpha",
       [](ModelMesh&, ModelMaterial& mt, ModelTexture&, ModelBaseTexture& bt) {
         mt.diffuseTextureCount = 1;
         mt.diffuseTexture = 0;
         bt.hasAlpha = 1;
       },
       1},
      {"base override without alpha over an alpha texture",
       [](ModelMesh&, ModelMaterial& mt, ModelTexture&, ModelBaseTexture& bt) {
         mt.diffuseTextureCount = 1;
         bt.hasAlpha = 1;
         // The base's alpha flag belongs to the texture that the override replaces. The override's
         // own flag is still 0 after the reset, so the mesh stays opaque.
         bt.userOverride = 1;
       },
       0},
      {"own loaded texture with alpha over the base override",
       [](ModelMesh&, ModelMaterial& mt, ModelTexture& t, ModelBaseTexture& bt) {
         mt.diffuseTextureCount = 1;
         bt.userOverride = 1;
         t.loaded = 1;
         // A texture loaded for the model itself ranks above the base's override, so its alpha
         // decides.
         t.hasAlpha = 1;
       },
       1},
      {"model override without alpha over everything",
       [](ModelMesh&, ModelMaterial& mt, ModelTexture& t, ModelBaseTexture& bt) {
         mt.diffuseTextureCount = 1;
         bt.hasAlpha = 1;
         t.loaded = 1;
         t.hasAlpha = 1;
         // The model's override ranks highest: both alpha flags below it are set, yet its own,
         // still 0, gives the answer.
         t.overrideSet = 1;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Plain again: settings computed, nothing marked.
    Model_UpdateDrawSettings(nullptr, &mesh);
    model->changeWords[0] = 0;
    material = {material.base, {1, 1, 1, 1}, 0, 0, {0, 0}, 1, 255};
    mesh.blendModeOverride = mesh.blendParamOverride = -1;
    mesh.base->usesVertexDiffuse = mesh.base->vertexAlpha = 0;
    texture = {texture.base, 0, {}, -1, 0, 0, -1, 0};
    baseTexture = ModelBaseTexture{};
    // -1 stands for no graph, as in MakeBase; 0 would pass for a handle.
    baseTexture.graph = -1;
    // Drops the answer kept from the previous row; otherwise the check would return that one.
    mesh.semiTransparentKnown = 0;
    c.change(mesh, material, texture, baseTexture);
    EXPECT_EQ(Model_CheckMeshSemiTransparent(handle, 0), c.expected);
    // Kept until the settings change.
    mesh.blendModeOverride = c.expected == 0 ? 0 : 1;
    EXPECT_EQ(Model_CheckMeshSemiTransparent(handle, 0), c.expected);
  }
  // The model has one mesh, so indices 1 and -1 are out of range. These and a bad handle give -1,
  // distinct from both real answers.
  EXPECT_EQ(Model_CheckMeshSemiTransparent(handle, 1), -1);
  EXPECT_EQ(Model_CheckMeshSemiTransparent(handle, -1), -1);
  EXPECT_EQ(Model_CheckMeshSemiTransparent(-1, 0), -1);
  Model_DeleteAll();
  Model_DeleteAllBases();
}

}  // namespace
}  // namespace model_test
