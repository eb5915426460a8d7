// The lighting step of the Direct3D 9 draw settings, read back from what a
// recording device was sent: lights only after the front end changed them,
// the material once per change, the vertex-colour material sources from
// the front end's two flags, and the lighting switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using d3d9::DWORD;
namespace f = d3d9_draw_flags;

// D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR2; kNotSent: the state never
// reached the device.
constexpr long kFromMaterial = 0;
constexpr long kFromDiffuse = 1;
constexpr long kFromSpecular = 2;
constexpr long kNotSent = -1;

class D3D9DrawSettingsLightingTest : public GraphicsTest {
 protected:
  D3D9DrawSettingsLightingTest() {
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(1), 0);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    // One light in the front end's table, as after its start.
    EXPECT_GE(Graphics_Light_CreateDefault(1.0f, -1.0f, 1.0f), 0);
    g_GraphicsState.material = MaterialSettings{{0.1f, 0.2f, 0.3f, 0.4f},
                                                {0.5f, 0.6f, 0.7f, 0.8f},
                                                {0.9f, 1.0f, 0.25f, 0.5f},
                                                {0.125f, 0.375f, 0.625f, 0.875f},
                                                17.0f};
    CallTrace_SetRecording(true);
    CallTrace_Clear();
  }
  ~D3D9DrawSettingsLightingTest() override {
    CallTrace_SetRecording(false);
    Graphics_Light_FreeTable();
  }

  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(g_D3D9Device); }
  static long RenderState(DWORD state) {
    const auto states = Sent().renderStates;
    const auto it = states.find(state);
    return it == states.end() ? kNotSent : static_cast<long>(it->second);
  }
  static int LightingSwitches() {
    const auto calls = Sent().stateCalls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::vector<DWORD>& call) {
      return call[0] == 0 && call[1] == d3d9::D3DRS_LIGHTING;
    }));
  }
  static void ExpectColour(const d3d9::D3DCOLORVALUE& got, const float (&want)[4], const char* what) {
    EXPECT_EQ(got.r, want[0]) << what;
    EXPECT_EQ(got.g, want[1]) << what;
    EXPECT_EQ(got.b, want[2]) << what;
    EXPECT_EQ(got.a, want[3]) << what;
  }
  // The device material is the front end's, colour by colour.
  static void ExpectFrontMaterialSent() {
    const d3d9::D3DMATERIAL9 sent = Sent().material;
    const MaterialSettings& m = g_GraphicsState.material;
    ExpectColour(sent.Diffuse, m.diffuse, "diffuse");
    ExpectColour(sent.Ambient, m.ambient, "ambient");
    ExpectColour(sent.Specular, m.specular, "specular");
    ExpectColour(sent.Emissive, m.emissive, "emissive");
    EXPECT_EQ(sent.Power, m.power);
  }
};

struct LightingCase {
  const char* name;
  int flags;
  int frontLightingOff;
  int lightsChanged;
  int materialChanged;
  int diffuseNotMaterial;
  int specularNotMaterial;
  int deviceLightingBefore;
  // What the device was sent.
  int lightSends;
  int materialSends;
  int lightingSwitches;
  int deviceLightingAfter;
  long diffuseSource;
  long specularSource;
  // The front end's marks afterwards.
  int lightsChangedAfter;
  int materialChangedAfter;
};

// Failures name the row, not its bytes.
void PrintTo(const LightingCase& c, std::ostream* out) { *out << c.name; }

class D3D9LightingStepTest : public D3D9DrawSettingsLightingTest,
                             public ::testing::WithParamInterface<LightingCase> {};

TEST_P(D3D9LightingStepTest, SendsWhatTheFrontEndChangedAndSwitchesLighting) {
  const LightingCase& c = GetParam();
  Graphics_D3D9_SetLighting(c.deviceLightingBefore);
  GraphicsState& g = g_GraphicsState;
  g.lightingOff = c.frontLightingOff;
  g.lightsChanged = c.lightsChanged;
  g.materialChanged = c.materialChanged;
  g.vertexDiffuseNotMaterial = c.diffuseNotMaterial;
  g.vertexSpecularNotMaterial = c.specularNotMaterial;
  const int lightSets = Sent().lightSets;
  const int materialSets = Sent().materialSets;
  const int switches = LightingSwitches();

  Graphics_D3D9_ApplyDrawSettings(c.flags);

  EXPECT_EQ(Sent().lightSets - lightSets, c.lightSends);
  EXPECT_EQ(Sent().materialSets - materialSets, c.materialSends);
  if (c.materialSends != 0) ExpectFrontMaterialSent();
  EXPECT_EQ(LightingSwitches() - switches, c.lightingSwitches);
  EXPECT_EQ(g_D3D9StateCache.lighting, c.deviceLightingAfter);
  EXPECT_EQ(RenderState(d3d9::D3DRS_LIGHTING), c.deviceLightingAfter);
  EXPECT_EQ(RenderState(d3d9::D3DRS_DIFFUSEMATERIALSOURCE), c.diffuseSource);
  EXPECT_EQ(RenderState(d3d9::D3DRS_SPECULARMATERIALSOURCE), c.specularSource);
  EXPECT_EQ(g.lightsChanged, c.lightsChangedAfter);
  EXPECT_EQ(g.materialChanged, c.materialChangedAfter);
}

// Columns: flags, front-end lighting off, lights changed, material
// changed, vertex diffuse and specular forbidden as material, device
// lighting before | light sends, material sends, lighting switches, device
// lighting after, diffuse and specular source, lights and material marks
// after.
// clang-format off
const LightingCase kLightingCases[] = {
    {"LitWithEverythingChanged",         f::kLighting, 0, 1, 1, 0, 0, 0,   1, 1, 1, 1,   kFromDiffuse,  kFromSpecular, 0, 0},
    {"LitWithNothingChanged",            f::kLighting, 0, 0, 0, 0, 0, 0,   0, 0, 1, 1,   kFromDiffuse,  kFromSpecular, 0, 0},
    {"LitAlreadyOnWithLightsChanged",    f::kLighting, 0, 1, 0, 0, 0, 1,   1, 0, 0, 1,   kFromDiffuse,  kFromSpecular, 0, 0},
    {"LitAlreadyOnWithNothingChanged",   f::kLighting, 0, 0, 0, 0, 0, 1,   0, 0, 0, 1,   kFromDiffuse,  kFromSpecular, 0, 0},
    {"LitWithVertexDiffuseForbidden",    f::kLighting, 0, 0, 1, 1, 0, 1,   0, 1, 0, 1,   kFromMaterial, kFromSpecular, 0, 0},
    {"LitWithVertexSpecularForbidden",   f::kLighting, 0, 0, 0, 0, 1, 1,   0, 0, 0, 1,   kFromDiffuse,  kFromMaterial, 0, 0},
    {"LitWithBothForbidden",             f::kLighting, 0, 0, 0, 1, 1, 1,   0, 0, 0, 1,   kFromMaterial, kFromMaterial, 0, 0},
    {"UnlitSwitchesOffAndKeepsTheMarks", 0,            0, 1, 1, 0, 0, 1,   0, 0, 1, 0,   kNotSent,      kNotSent,      1, 1},
    {"UnlitWhileAlreadyOff",             0,            0, 1, 1, 0, 0, 0,   0, 0, 0, 0,   kNotSent,      kNotSent,      1, 1},
    {"LitButSwitchedOffInTheFrontEnd",   f::kLighting, 1, 1, 1, 0, 0, 1,   0, 0, 1, 0,   kNotSent,      kNotSent,      1, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, D3D9LightingStepTest, ::testing::ValuesIn(kLightingCases),
                         [](const ::testing::TestParamInfo<LightingCase>& info) { return info.param.name; });

// Over several lit draws: the lights go once, the material once per change
// with its new values, and nothing again while nothing changed.
TEST_F(D3D9DrawSettingsLightingTest, LightsAndMaterialGoOncePerChangeOverSeveralDraws) {
  GraphicsState& g = g_GraphicsState;
  g.materialChanged = 1;
  const int lightSets = Sent().lightSets;
  const int materialSets = Sent().materialSets;
  Graphics_D3D9_ApplyDrawSettings(f::kLighting);
  EXPECT_EQ(Sent().lightSets, lightSets + 1);
  EXPECT_EQ(Sent().materialSets, materialSets + 1);
  ExpectFrontMaterialSent();
  Graphics_D3D9_ApplyDrawSettings(f::kLighting);
  Graphics_D3D9_ApplyDrawSettings(f::kLighting | f::kGouraud);
  EXPECT_EQ(Sent().lightSets, lightSets + 1);
  EXPECT_EQ(Sent().materialSets, materialSets + 1);

  g.material.diffuse[1] = 0.75f;
  g.material.power = 3.0f;
  g.materialChanged = 1;
  Graphics_D3D9_ApplyDrawSettings(f::kLighting);
  EXPECT_EQ(Sent().lightSets, lightSets + 1);
  EXPECT_EQ(Sent().materialSets, materialSets + 2);
  ExpectFrontMaterialSent();
  EXPECT_EQ(g.materialChanged, 0);
}

// What is batched unlit is drawn before the lights switch lighting on.
// The front end never sets its specular-off switch, so the draw's own
// Specular flag decides, draw by draw.
TEST_F(D3D9DrawSettingsLightingTest, SpecularFollowsTheDrawsFlag) {
  Graphics_D3D9_ApplyDrawSettings(f::kLighting | f::kSpecular);
  EXPECT_EQ(RenderState(d3d9::D3DRS_SPECULARENABLE), 1);
  Graphics_D3D9_ApplyDrawSettings(f::kLighting);
  EXPECT_EQ(RenderState(d3d9::D3DRS_SPECULARENABLE), 0);
}

TEST_F(D3D9DrawSettingsLightingTest, TheBatchIsDrawnBeforeLightingGoesOn) {
  for (const int lightsChanged : {0, 1}) {
    SCOPED_TRACE("lights changed " + std::to_string(lightsChanged));
    Graphics_D3D9_SetLighting(0);
    Graphics_D3D9_ApplyDrawSettings(f::kUseVertexColor);
    unsigned char* at = Graphics_D3D9_VertexBatch_Reserve(0, d3d9::D3DPT_TRIANGLELIST, 3);
    ASSERT_NE(at, nullptr);
    Graphics_D3D9_VertexBatch_Commit(3);
    const std::size_t draws = Sent().draws.size();
    g_GraphicsState.lightsChanged = lightsChanged;
    CallTrace_Clear();
    Graphics_D3D9_ApplyDrawSettings(f::kLighting);
    EXPECT_EQ(Sent().draws.size(), draws + 1);
    const std::vector<std::string> trace = CallTrace_Get();
    const auto flush = std::find(trace.begin(), trace.end(), "Graphics_D3D9_FlushBatch");
    const auto lighting = std::find(trace.begin(), trace.end(), "Graphics_D3D9_SetLighting");
    ASSERT_NE(lighting, trace.end());
    EXPECT_LT(flush, lighting);
    EXPECT_EQ(g_D3D9StateCache.lighting, 1);
  }
}

}  // namespace
}  // namespace graphics_test
