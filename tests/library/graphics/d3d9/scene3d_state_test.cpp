// The Direct3D 9 3D state on a recording device: what each setter sends to
// the device's fixed-function state and which shader registers it writes,
// worked out here from the lighting and fog definitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Calls the back end's 3D setters and compares what the device then holds with values worked out
// by hand. D3D9Scene3DTest reads a recording device: Sent fetches its DeviceRecord, and Reg, Bool
// and ExpectReg decode the shader registers in it. Tests that need to see a change fetch a count
// or value first, act, then fetch the record again. D3D9ShadowMapTest runs a device that is not
// recording, so it reads the back end's cached image of the registers instead. Both fixtures and
// several tests alter global state, which has to be in place before the setter that reads it.
constexpr int kVertexFloats = 0;
// The file numbers index the record's constants array, where a float register takes 16 bytes and a
// boolean 4.
constexpr int kVertexBools = 2;
constexpr int kPixelFloats = 3;

class D3D9Scene3DTest : public GraphicsTest {
 protected:
  D3D9Scene3DTest() {
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    // Registers reach a recording device only while shaders are in use.
    g_D3D9ProgrammableShadersInUse = 1;
  }
  ~D3D9Scene3DTest() override {
    g_D3D9ProgrammableShadersInUse = 0;
    g_D3D9StateForceSet = 0;
  }

  // Returns a copy, so a record kept in a variable does not show later calls; the tests fetch it
  // again after a change.
  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(g_D3D9Device); }
  // Register r of a float file as the device holds it.
  static std::vector<float> Reg(int file, int r) {
    // A register that the file is too short to hold reads as zeros instead of running past the
    // end. Register 94, for example, needs (94 + 1) * 16 = 1520 bytes.
    const auto bytes = Sent().constants[file];
    std::vector<float> out(4, 0.0f);
    if (bytes.size() >= static_cast<size_t>(r + 1) * 16) std::memcpy(out.data(), bytes.data() + r * 16, 16);
    return out;
  }
  static int Bool(int r) {
    const auto bytes = Sent().constants[kVertexBools];
    int v = 0;
    if (bytes.size() >= static_cast<size_t>(r + 1) * 4) std::memcpy(&v, bytes.data() + r * 4, 4);
    return v;
  }
  static void ExpectReg(int file, int r, std::vector<float> want, const char* what) {
    const std::vector<float> got = Reg(file, r);
    // The tolerance is 1e-5 for values up to 1 and grows with larger ones: a wanted 100 allows
    // 0.001.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-5f * std::max(1.0f, std::fabs(want[i])))
          << what << " register " << r << "." << i;
  }

  // Only the kind varies between the lights made here. Range 3 shows up in the registers as its
  // square, 9, and the attenuation terms are powers of two, which a float holds exactly.
  static LightRecord Light(int kind) {
    LightRecord l{};
    l.kind = kind;
    for (int i = 0; i < 4; ++i) {
      l.diffuse[i] = 0.1f * (i + 1);
      l.specular[i] = 0.05f * (i + 2);
      l.ambient[i] = 0.5f;
    }
    l.position[0] = 1;
    l.position[1] = 2;
    l.position[2] = 3;
    l.direction[0] = 0;
    l.direction[1] = 0;
    l.direction[2] = 1;
    l.range = 3;
    l.falloff = 1;
    l.attenuation0 = 0.25f;
    l.attenuation1 = 0.125f;
    l.attenuation2 = 0.0625f;
    l.theta = 0.5f;
    l.phi = 1.0f;
    return l;
  }
};

// A view that turns a quarter about y and moves by (10, 20, 30).
Matrix4 TurnAndMove() {
  Matrix4 m{};
  m.m[2] = -1;  // x -> -z
  m.m[5] = 1;   // y -> y
  m.m[8] = 1;   // z -> x
  m.m[15] = 1;
  // With row vectors, m[row * 4 + column] puts the move in elements 12 to 14. The matrix is not
  // symmetric, so rows mistaken for columns would show in the checks.
  m.m[12] = 10;
  m.m[13] = 20;
  m.m[14] = 30;
  return m;
}

TEST_F(D3D9Scene3DTest, TransformsReachTheDeviceAndTheirColumnsTheShaderRegisters) {
  const Matrix4 m = TurnAndMove();
  EXPECT_EQ(Graphics_D3D9_SetWorldMatrix(&m), 0);
  const d3d9::DeviceRecord sent = Sent();
  ASSERT_EQ(sent.transforms.count(d3d9::D3DTS_WORLD), 1u);
  // The device receives the matrix as given, while the registers hold its columns, so that a
  // shader can get each component as the dot product of the row vector with one register.
  EXPECT_EQ(std::memcmp(&sent.transforms.at(d3d9::D3DTS_WORLD), &m, sizeof(m)), 0);
  // Register k of the world block is column k.
  for (int k = 0; k < 4; ++k)
    ExpectReg(kVertexFloats, 94 + k, {m.m[k], m.m[4 + k], m.m[8 + k], m.m[12 + k]}, "world");
  g_GraphicsState.viewF = m;
  EXPECT_EQ(Graphics_D3D9_SetViewMatrix(&m), 0);
  for (int k = 0; k < 4; ++k)
    ExpectReg(kVertexFloats, 6 + k, {m.m[k], m.m[4 + k], m.m[8 + k], m.m[12 + k]}, "view");
  ASSERT_EQ(Sent().transforms.count(d3d9::D3DTS_VIEW), 1u);

  // The projection: the front end's projection x viewport x the draw
  // area's inverse, whatever the argument.
  GraphicsState& g = g_GraphicsState;
  for (int i = 0; i < 16; ++i) {
    g.projection.m[i] = i % 5 == 0 ? 2.0 : 0.0;
    g.viewport.m[i] = i % 5 == 0 ? 1.0 : 0.0;
    g.viewport2DInverse.m[i] = i % 5 == 0 ? 0.5 : 0.0;
  }
  g.viewport.m[12] = 4;
  g.transform2DActive = 0;
  for (int argument : {0, 7}) {
    EXPECT_EQ(Graphics_D3D9_SetProjectionMatrix(argument), 0);
    const d3d9::D3DMATRIX p = Sent().transforms.at(d3d9::D3DTS_PROJECTION);
    // 2·I times the viewport (x moved by 4), then halved
    EXPECT_FLOAT_EQ(p.m[0][0], 1.0f);
    // The move passes through both scalings: 4 * 2 * 0.5 = 4. Column 0 of the result is therefore
    // 1, 0, 0, 4, as the register check below expects.
    EXPECT_FLOAT_EQ(p.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(p.m[3][3], 1.0f);
    ExpectReg(kVertexFloats, 2, {1, 0, 0, 4}, "projection column 0");
  }
  // With the 2D transform active the projection's factor of 2 drops out, leaving 1 * 0.5 = 0.5.
  g.transform2DActive = 1;
  Graphics_D3D9_SetProjectionMatrix(0);
  EXPECT_FLOAT_EQ(Sent().transforms.at(d3d9::D3DTS_PROJECTION).m[0][0], 0.5f);
}

TEST_F(D3D9Scene3DTest, ALightBlockHoldsViewSpacePlacementColoursAndSpotTerms) {
  const Matrix4 view = TurnAndMove();
  g_GraphicsState.viewF = view;
  Graphics_D3D9_SetViewMatrix(&view);
  d3d9::D3DMATERIAL9 material{};
  // Set before the light, whose ambient register holds a product with it: 0.5 * 0.5 = 0.25, 0.5 *
  // 0.25 = 0.125 and 0.5 * 1 = 0.5. The emissive red of 0.125 must not appear there; it belongs to
  // the global term in register 1.
  material.Ambient = {0.5f, 0.25f, 1.0f, 1.0f};
  material.Emissive = {0.125f, 0, 0, 0};
  Graphics_D3D9_StateCache_SetMaterial(&material);
  LightRecord spot = Light(d3d9::D3DLIGHT_SPOT);
  EXPECT_EQ(Graphics_D3D9_SetLight(1, &spot), 0);
  EXPECT_EQ(Graphics_D3D9_EnableLight(1, 1), 0);
  // (1, 2, 3) through the view: x' = z + 10, y' = y + 20, z' = -x + 30.
  const std::vector<float> position{13, 22, 29, 1};
  // w is 0, so the view's turn applies but not its move: direction (0, 0, 1) becomes (1, 0, 0).
  const std::vector<float> direction{1, 0, 0, 0};
  // The cone angles are full angles, so the terms use their halves: phi 1.0 gives cos 0.5, about
  // 0.878, and theta 0.5 gives cos 0.25, about 0.969. The reciprocal of the difference, about
  // 10.95, lets a shader scale the band between the cones without dividing.
  const float c = std::cos(0.5f);
  const float d = std::cos(0.25f) - c;
  const std::vector<float> spotTerms{0.0625f, c, 1.0f / d, 0};
  // Each light takes seven registers, from 14 in the vertex file and from 32 in the pixel file, so
  // light 1 starts at 21 and 39.
  for (int base : {14 + 7, 32 + 7}) {
    const int file = base == 21 ? kVertexFloats : kPixelFloats;
    ExpectReg(file, base, position, "position");
    ExpectReg(file, base + 1, direction, "direction");
    ExpectReg(file, base + 2, {0.1f, 0.2f, 0.3f, 0.4f}, "diffuse");
    ExpectReg(file, base + 4, {0.25f, 0.125f, 0.5f, 0.5f}, "ambient x material ambient");
    ExpectReg(file, base + 5, {9, 1, 0.25f, 0.125f}, "range squared and attenuation");
    ExpectReg(file, base + 6, spotTerms, "spot");
  }
  ExpectReg(kPixelFloats, 12, {0.1f, 0.2f, 0.3f, 0.4f}, "pixel diffuse of light 1");
  ExpectReg(kPixelFloats, 14, {0.25f, 0.125f, 0.5f, 0.5f}, "pixel ambient of light 1");
  // Three booleans per light from b4: on, placed at a position, and spot. For light 1 they are b7,
  // b8 and b9, and a spot light sets all three.
  EXPECT_EQ(Bool(4 + 3), 1);
  EXPECT_EQ(Bool(5 + 3), 1);
  EXPECT_EQ(Bool(6 + 3), 1);
  // The device got the light as a D3DLIGHT9 and its switch.
  const d3d9::DeviceRecord sent = Sent();
  ASSERT_EQ(sent.lights.count(1), 1u);
  EXPECT_EQ(sent.lights.at(1).Type, d3d9::D3DLIGHT_SPOT);
  EXPECT_FLOAT_EQ(sent.lights.at(1).Phi, 1.0f);
  EXPECT_EQ(sent.lightEnables.at(1), 1);

  // A new view rewrites placements, not colours.
  Matrix4 moved = view;
  moved.m[12] = 0;
  g_GraphicsState.viewF = moved;
  Graphics_D3D9_SetViewMatrix(&moved);
  ExpectReg(kVertexFloats, 21, {3, 22, 29, 1}, "moved position");
  ExpectReg(kPixelFloats, 39, {3, 22, 29, 1}, "moved pixel position");
  ExpectReg(kVertexFloats, 23, {0.1f, 0.2f, 0.3f, 0.4f}, "diffuse kept");

  // Equal cone angles: no falloff band.
  spot.theta = spot.phi;
  // Equal angles make the difference of the cosines 0, and the register holds a fixed large number
  // in place of its reciprocal. Light 2 is written although it was not switched on.
  Graphics_D3D9_SetLight(2, &spot);
  EXPECT_FLOAT_EQ(Reg(kPixelFloats, 32 + 14 + 6)[2], 100000.0f);
  // A directional light is neither placed nor a spot.
  LightRecord sun = Light(d3d9::D3DLIGHT_DIRECTIONAL);
  Graphics_D3D9_SetLight(1, &sun);
  EXPECT_EQ(Bool(5 + 3), 0);
  EXPECT_EQ(Bool(6 + 3), 0);
}

TEST_F(D3D9Scene3DTest, TheHighestEnabledLightFollowsTheSwitchesAndBoundsTheColourRefresh) {
  D3D9StateCache& cache = g_D3D9StateCache;
  LightRecord light = Light(d3d9::D3DLIGHT_POINT);
  for (int i : {2, 7}) Graphics_D3D9_SetLight(i, &light);
  Graphics_D3D9_EnableLight(2, 1);
  Graphics_D3D9_EnableLight(7, 1);
  EXPECT_EQ(cache.highestLight, 7);
  Graphics_D3D9_EnableLight(7, 0);
  // Switching off the highest light looks down to the next one still on: 7 gives way to 2.
  EXPECT_EQ(cache.highestLight, 2);
  Graphics_D3D9_EnableLight(5, 1);
  Graphics_D3D9_EnableLight(2, 0);
  EXPECT_EQ(cache.highestLight, 5) << "switching off a light below the highest leaves it";
  Graphics_D3D9_EnableLight(5, 0);
  EXPECT_EQ(cache.highestLight, 0);
  // Index 300 is not stored, but the device is still asked.
  const int calls = Sent().lightEnableCalls;
  Graphics_D3D9_EnableLight(300, 1);
  EXPECT_EQ(cache.highestLight, 0);
  EXPECT_EQ(Sent().lightEnableCalls, calls + 1);

  // A disabled light keeps its ambient register when the material changes.
  Graphics_D3D9_EnableLight(2, 1);
  d3d9::D3DMATERIAL9 material{};
  material.Ambient = {1, 1, 1, 1};
  Graphics_D3D9_StateCache_SetMaterial(&material);
  // Register 32 + 14 + 4 = 50 is the ambient of light 2. The black material below would turn it to
  // zeros if the refresh reached lights that are off.
  const std::vector<float> before = Reg(kPixelFloats, 32 + 14 + 4);
  Graphics_D3D9_EnableLight(2, 0);
  material.Ambient = {0, 0, 0, 0};
  Graphics_D3D9_StateCache_SetMaterial(&material);
  EXPECT_EQ(Reg(kPixelFloats, 32 + 14 + 4), before);
}

TEST_F(D3D9Scene3DTest, MaterialAmbientAndSourcesSkipRepeatsAndFillTheirRegisters) {
  g_GraphicsState.materialExtra[0] = 7;
  g_GraphicsState.materialExtra[1] = 8;
  g_GraphicsState.materialExtra[2] = 9;
  d3d9::D3DMATERIAL9 material{};
  material.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
  material.Ambient = {0.5f, 0.5f, 0.5f, 1};
  material.Specular = {0.6f, 0.7f, 0.8f, 0.9f};
  material.Emissive = {0.25f, 0, 0, 0};
  material.Power = 12;
  const int sets = Sent().materialSets;
  EXPECT_EQ(Graphics_D3D9_StateCache_SetMaterial(&material), 0);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetMaterial(&material), 0);
  EXPECT_EQ(Sent().materialSets, sets + 1);
  // The force flag sends a value even if it equals the cached one, which a new device needs
  // because it has received nothing yet.
  g_D3D9StateForceSet = 1;
  Graphics_D3D9_StateCache_SetMaterial(&material);
  g_D3D9StateForceSet = 0;
  EXPECT_EQ(Sent().materialSets, sets + 2);
  for (auto [file, r] : {std::pair{kVertexFloats, 11}, std::pair{kPixelFloats, 2}}) {
    ExpectReg(file, r, {0.1f, 0.2f, 0.3f, 0.4f}, "diffuse");
    ExpectReg(file, r + 1, {0.6f, 0.7f, 0.8f, 0.9f}, "specular");
    ExpectReg(file, r + 2, {12, 7, 8, 9}, "power and extras");
  }
  // A changed extra float alone is a change.
  g_GraphicsState.materialExtra[2] = 10;
  Graphics_D3D9_StateCache_SetMaterial(&material);
  EXPECT_EQ(Sent().materialSets, sets + 3);

  // Ambient 0x80FF4000: global ambient x material ambient + emissive.
  EXPECT_EQ(Graphics_D3D9_StateCache_SetAmbient(0x80FF4000u), 0);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_AMBIENT), 0x80FF4000u);
  // Red is 255 / 255 * 0.5 + 0.25 = 0.75 and green 64 / 255 * 0.5, about 0.125; the top byte 0x80
  // arrives in the alpha component as 128 / 255.
  const float half = 0.5f;
  ExpectReg(kVertexFloats, 1, {1.0f * half + 0.25f, 64 / 255.0f * half, 0, 128 / 255.0f}, "ambient term");
  ExpectReg(kPixelFloats, 1, {1.0f * half + 0.25f, 64 / 255.0f * half, 0, 128 / 255.0f},
            "pixel ambient term");

  EXPECT_EQ(Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(1), 0);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_DIFFUSEMATERIALSOURCE), 1u);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetUseVertexSpecularColor(0), 0);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_SPECULARMATERIALSOURCE), 0u);
  ExpectReg(kVertexFloats, 43, {1, 0, 0, 0}, "sources");
  // A flag of 3 counts as on: the register gets 1, and the render state gets 2, which names the
  // vertex's second colour, where diffuse uses 1 for its first.
  Graphics_D3D9_StateCache_SetUseVertexSpecularColor(3);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_SPECULARMATERIALSOURCE), 2u);
  ExpectReg(kVertexFloats, 43, {1, 1, 0, 0}, "both sources");
}

TEST_F(D3D9Scene3DTest, FogStatesBooleansAndTheLinearFogRegister) {
  EXPECT_EQ(Graphics_D3D9_SwitchFog(1), 0);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(Bool(3), 1);
  // b0, b1 and b2 mark linear, exponential and squared exponential fog, and b3 says that some fog
  // applies. Kind 0 clears b3 as well, although fog was switched on above.
  struct Kind {
    int kind;
    int b0, b1, b2, b3;
  } const kinds[] = {{3, 1, 0, 0, 1}, {1, 0, 1, 0, 1}, {2, 0, 0, 1, 1}, {0, 0, 0, 0, 0}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(Graphics_D3D9_SetFogKind(k.kind), 0);
    EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_FOGVERTEXMODE), static_cast<d3d9::DWORD>(k.kind));
    EXPECT_EQ(std::vector<int>({Bool(0), Bool(1), Bool(2), Bool(3)}),
              std::vector<int>({k.b0, k.b1, k.b2, k.b3}));
  }
  EXPECT_EQ(Graphics_D3D9_SetFogRgb(0x00FF8000u), 0);
  EXPECT_EQ(Sent().renderStates.at(d3d9::D3DRS_FOGCOLOR), 0x00FF8000u);
  ExpectReg(kPixelFloats, 8, {1, 128 / 255.0f, 0, 1}, "fog colour");
  EXPECT_EQ(Graphics_D3D9_SetFogRange(10, 110), 0);
  EXPECT_EQ(Graphics_D3D9_StateCache_SetFogDensity(0.5f), 0);
  // The first two are the linear ramp as offset and slope: 110 / (110 - 10) = 1.1 and -1 / 100 =
  // -0.01, so depth 10 gives a factor of 1 and depth 110 gives 0. Density and Euler's number
  // follow, for the exponential kinds.
  ExpectReg(kVertexFloats, 10, {1.1f, -0.01f, 0.5f, 2.7182817f}, "fog");
  float start = 0;
  // The device takes the fog distance as the bits of a float in a DWORD, so they are copied back;
  // a cast would convert the integer instead.
  const d3d9::DWORD bits = Sent().renderStates.at(d3d9::D3DRS_FOGSTART);
  std::memcpy(&start, &bits, 4);
  EXPECT_EQ(start, 10.0f);
  // Repeats cost no device call.
  const size_t calls = Sent().stateCalls.size();
  Graphics_D3D9_SwitchFog(1);
  // 0 is the kind the loop above ended on, which makes this a repeat too.
  Graphics_D3D9_SetFogKind(0);
  Graphics_D3D9_SetFogRgb(0x00FF8000u);
  Graphics_D3D9_SetFogRange(10, 110);
  Graphics_D3D9_StateCache_SetFogDensity(0.5f);
  EXPECT_EQ(Sent().stateCalls.size(), calls);
}

TEST_F(D3D9Scene3DTest, ColourScaleAndEmptyShadowSlots) {
  g_GraphicsState.rgbConstantF[0] = 1.0f;
  g_GraphicsState.rgbConstantF[1] = 128 / 255.0f;
  g_GraphicsState.rgbConstantF[2] = 0.0f;
  EXPECT_EQ(Graphics_D3D9_SetColorScale3D(255, 128, 0), 0);
  ExpectReg(kPixelFloats, 22, {0, 1, 128 / 255.0f, 0}, "colour scale");
  EXPECT_EQ(Graphics_D3D9_UpdateShadowMapSlots(), 0);
  // Registers 44 to 55 serve three slots of four registers each; w = -1 marks a slot without a
  // map.
  for (int r = 44; r < 56; ++r) ExpectReg(kVertexFloats, r, {0, 0, 0, -1}, "empty shadow slot");
  g_GraphicsState.activeLightCount = 2;
  EXPECT_EQ(Graphics_D3D9_RefreshShadowMapParam(), 0);
  std::vector<float> cells;
  for (int r = 18; r < 22; ++r)
    for (float v : Reg(kPixelFloats, r)) cells.push_back(v);
  // The cells read as three groups of five, one for each slot, and a last 0: the factors 1 and 0
  // of an empty slot, then three cells for lights, all 1 here.
  EXPECT_EQ(cells, std::vector<float>({1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0}));
}

// A new device (screen-mode change) gets the whole 3D state again through
// the setters, forced: fog, transforms, material, ambient and the lights in
// use with their switches, without a flush.
TEST_F(D3D9Scene3DTest, ANewDeviceGetsThe3DStateBack) {
  Graphics_D3D9_SwitchFog(1);
  Graphics_D3D9_SetFogKind(3);
  Graphics_D3D9_SetFogRgb(0x00123456u);
  Graphics_D3D9_SetFogRange(5, 50);
  d3d9::D3DMATERIAL9 material{};
  material.Diffuse = {0.5f, 0.25f, 0.125f, 1};
  Graphics_D3D9_StateCache_SetMaterial(&material);
  Graphics_D3D9_StateCache_SetAmbient(0xFF102030u);
  LightRecord lamp = Light(d3d9::D3DLIGHT_POINT);
  Graphics_D3D9_SetLight(3, &lamp);
  Graphics_D3D9_EnableLight(3, 1);
  Graphics_D3D9_SetLight(1, &lamp);  // set but off: not sent again
  // Written to the front end's state without calling a setter, so the restore has to take the
  // world matrix from there.
  g_GraphicsState.worldF = TurnAndMove();

  // The back buffer goes first, since a surface holds a reference to its device, which would
  // otherwise outlive its release.
  GraphicsApi_IUnknown_Release(g_D3D9BackBuffer);
  g_D3D9BackBuffer = nullptr;
  GraphicsApi_IDirect3DDevice9_Release();
  ASSERT_EQ(GraphicsApi_Direct3DDevice9_Create(), 0);
  // Recording starts after the device is made and with an empty trace, so the flush count covers
  // Graphics_D3D9_ApplyCachedState alone.
  CallTrace_SetRecording(true);
  CallTrace_Clear();
  ASSERT_EQ(Graphics_D3D9_ApplyCachedState(), 0);
  const std::vector<std::string> calls = CallTrace_Get();
  CallTrace_SetRecording(false);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Graphics_D3D9_FlushBatch")), 0);

  const d3d9::DeviceRecord sent = Sent();
  const std::pair<d3d9::DWORD, d3d9::DWORD> states[] = {
      {d3d9::D3DRS_FOGENABLE, 1},
      {d3d9::D3DRS_FOGVERTEXMODE, 3},
      {d3d9::D3DRS_FOGCOLOR, 0x00123456u},
      {d3d9::D3DRS_FOGSTART, std::bit_cast<d3d9::DWORD>(5.0f)},
      {d3d9::D3DRS_FOGEND, std::bit_cast<d3d9::DWORD>(50.0f)},
      {d3d9::D3DRS_AMBIENT, 0xFF102030u}};
  for (const auto& [state, value] : states) {
    ASSERT_EQ(sent.renderStates.count(state), 1u) << state;
    EXPECT_EQ(sent.renderStates.at(state), value) << state;
  }
  EXPECT_FLOAT_EQ(sent.material.Diffuse.g, 0.25f);
  ASSERT_EQ(sent.transforms.count(d3d9::D3DTS_WORLD), 1u);
  EXPECT_FLOAT_EQ(sent.transforms.at(d3d9::D3DTS_WORLD).m[3][0], 10.0f);
  EXPECT_EQ(sent.transforms.count(d3d9::D3DTS_VIEW), 1u);
  EXPECT_EQ(sent.transforms.count(d3d9::D3DTS_PROJECTION), 1u);
  ASSERT_EQ(sent.lights.count(3), 1u);
  EXPECT_EQ(sent.lights.at(3).Type, d3d9::D3DLIGHT_POINT);
  EXPECT_EQ(sent.lightEnables.at(3), 1);
  EXPECT_EQ(sent.lights.count(1), 0u);
}

// The draw-target-alpha flag: only a hardware image with an alpha channel
// alone in slot 0; each change marks the draw settings and the front end.
TEST_F(D3D9Scene3DTest, TheTargetHasAlphaOnlyForAnAlphaImageAloneInSlotZero) {
  ASSERT_EQ(Graphics_HandleTypes_Register(), 0);
  GraphOriginalImage withAlpha{};
  withAlpha.request.alphaChannel = 1;
  withAlpha.request.hardware = 1;
  GraphOriginalImage opaque = withAlpha;
  opaque.request.alphaChannel = 0;
  const auto graphOf = [](GraphOriginalImage* image) {
    const ObjectHandle handle = Handle_Create(kHandleType_Graph, 0, -1);
    Graphics_Graph_Lookup(handle, 1)->original = image;
    return handle;
  };
  const ObjectHandle alphaGraph = graphOf(&withAlpha);
  const ObjectHandle opaqueGraph = graphOf(&opaque);
  GraphicsState& g = g_GraphicsState;
  // The steps depend on their order, because the change flags are judged against the step before.
  // The last handle differs from alphaGraph in its check bits, so it matches no live graph.
  struct Step {
    const char* name;
    ObjectHandle target0;
    ObjectHandle target1;
    int expected;
  } const steps[] = {
      {"image with alpha", alphaGraph, 0, 1},
      {"a second slot in use", alphaGraph, opaqueGraph, 0},
      {"the second slot empty again", alphaGraph, 0, 1},
      {"image without alpha", opaqueGraph, 0, 0},
      {"the back screen", kDrawTargetBackScreen, 0, 0},
      {"a handle that is gone", alphaGraph + (1 << kHandleCheckShift), 0, 0},
  };
  int previous = g.targetHasAlpha;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    g.drawTargets[0] = step.target0;
    g.drawTargets[1] = step.target1;
    // Cleared in every step, so a 1 afterwards comes from this refresh. Starting from a flag of 0,
    // the first four steps report a change and the last two do not.
    g_D3D9DrawSettingChanged = 0;
    g.stateChanged = 0;
    EXPECT_EQ(Graphics_D3D9_RefreshTargetTextureFlag(), 0);
    EXPECT_EQ(g.targetHasAlpha, step.expected);
    EXPECT_EQ(g_D3D9DrawSettingChanged, step.expected != previous ? 1 : 0);
    EXPECT_EQ(g.stateChanged, step.expected != previous ? 1 : 0);
    previous = step.expected;
  }
  // Detaches the stack images before the handles are deleted, so the deletion does not reach
  // memory that belongs to the test.
  for (ObjectHandle handle : {alphaGraph, opaqueGraph}) Graphics_Graph_Lookup(handle, 1)->original = nullptr;
  Graphics_HandleTypes_DeleteAll();
  Graphics_HandleTypes_Unregister();
}

TEST_F(D3D9Scene3DTest, TheShaderVariantTakesTheKindsOfTheLightsThatAreOn) {
  Graphics_D3D9_LightVariants_Build();
  LightRecord spot = Light(d3d9::D3DLIGHT_SPOT);
  Graphics_D3D9_SetLight(0, &spot);
  Graphics_D3D9_EnableLight(0, 1);
  D3D9ShaderVariantInputs in{};
  in.lightKinds[0] = d3d9::D3DLIGHT_SPOT;
  const D3D9ShaderVariantSelection want = Graphics_D3D9_ShaderVariantOf(in);
  EXPECT_EQ(g_D3D9ShaderVariant.vertexVariant, want.vertexVariant);
  EXPECT_EQ(g_D3D9ShaderVariant.pixelVariant, want.pixelVariant);
  // Shows that a spot light selects another vertex variant than no light at all; without that, the
  // vertex check above would pass even if the light were ignored.
  EXPECT_NE(want.vertexVariant, Graphics_D3D9_ShaderVariantOf(D3D9ShaderVariantInputs{}).vertexVariant);
}

// The draw settings switch lighting with the draw's Lighting flag; the
// variant follows: no lights count while it is off.
TEST_F(D3D9Scene3DTest, TheDrawSettingsLightingSwitchChoosesTheVariantAgain) {
  Graphics_D3D9_LightVariants_Build();
  LightRecord spot = Light(d3d9::D3DLIGHT_SPOT);
  Graphics_D3D9_SetLight(0, &spot);
  Graphics_D3D9_EnableLight(0, 1);
  D3D9ShaderVariantInputs lit{};
  lit.lightKinds[0] = d3d9::D3DLIGHT_SPOT;
  const D3D9ShaderVariantSelection withSpot = Graphics_D3D9_ShaderVariantOf(lit);
  const D3D9ShaderVariantSelection unlit = Graphics_D3D9_ShaderVariantOf(D3D9ShaderVariantInputs{});
  // On, off, on again: the last step shows that the light set above is kept while lighting is off,
  // as nothing sends it a second time.
  const struct {
    int flags;
    int lighting;
    const D3D9ShaderVariantSelection* variant;
  } steps[] = {{d3d9_draw_flags::kLighting, 1, &withSpot}, {0, 0, &unlit}, {d3d9_draw_flags::kLighting, 1, &withSpot}};
  for (const auto& step : steps) {
    SCOPED_TRACE("flags " + std::to_string(step.flags));
    Graphics_D3D9_ApplyDrawSettings(step.flags);
    EXPECT_EQ(g_D3D9StateCache.lighting, step.lighting);
    EXPECT_EQ(Sent().renderStates[d3d9::D3DRS_LIGHTING], static_cast<d3d9::DWORD>(step.lighting));
    EXPECT_EQ(g_D3D9ShaderVariant.vertexVariant, step.variant->vertexVariant);
    EXPECT_EQ(g_D3D9ShaderVariant.pixelVariant, step.variant->pixelVariant);
  }
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

using namespace RuZiv;

// Shadow maps on the drawing device: the objects behind a map, and the
// slot constants read from a live map.
class D3D9ShadowMapTest : public GraphicsTest {
 protected:
  D3D9ShadowMapTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }
  ~D3D9ShadowMapTest() override {
    // The slot is emptied before the handles are deleted, so that it does not go on naming a
    // deleted map.
    g_GraphicsState.shadowMapSlots[1] = 0;
    Graphics_HandleTypes_DeleteAll();
    Graphics_HandleTypes_Unregister();
    g_D3D9ProgrammableShadersInUse = 0;
  }
  void SetUp() override {
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    ASSERT_EQ(Graphics_HandleTypes_Register(), 0);
    g_D3D9ProgrammableShadersInUse = 1;
  }
  static std::vector<float> Reg(int file, int r) {
    std::vector<float> out(4, 0.0f);
    // This device does not record, so the values come from the constant cache's copy of what the
    // device holds. r is not checked here and has to lie within the file.
    const auto& image = g_D3D9ShaderConstantCache.deviceImage[file].data;
    std::memcpy(out.data(), image + r * 16, 16);
    return out;
  }
};

TEST_F(D3D9ShadowMapTest, AMapGetsItsTextureSurfacesAndFillsTheSlotConstants) {
  const ObjectHandle handle = Handle_Create(kHandleType_ShadowMap, 0, -1);
  ASSERT_GT(handle, 0);
  ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  ASSERT_NE(map, nullptr);
  // The flag picks the texture format: 43 when set, 42 when clear, which the refusal at the end of
  // the test relies on.
  map->floatFlag = 1;
  map->width = 32;
  map->height = 16;
  map->firstFactor = 0.002f;
  map->secondFactor = 0.0007f;
  // Fills the matrix with 1 to 16 row by row, so column k is k + 1, k + 5, k + 9, k + 13 and
  // cannot be confused with a row.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) map->viewProjection[r][c] = static_cast<float>(r * 4 + c + 1);
  ASSERT_EQ(Graphics_D3D9_ShadowMap_CreateTexture(map, 0), 0);
  EXPECT_EQ(map->pixelFormat, 43);
  ASSERT_NE(map->d3d9Texture, nullptr);
  ASSERT_NE(map->d3d9Surface, nullptr);
  ASSERT_NE(map->d3d9DepthSurface, nullptr);
  d3d9::D3DSURFACE_DESC desc{};
  ASSERT_EQ(map->d3d9Surface->GetDesc(&desc), win32::S_OK);
  EXPECT_EQ(desc.Format, g_D3D9TextureFormatTable[43]);
  EXPECT_EQ(desc.Width, 32u);
  EXPECT_EQ(desc.Height, 16u);
  EXPECT_EQ(desc.Usage & d3d9::D3DUSAGE_RENDERTARGET, d3d9::D3DUSAGE_RENDERTARGET);
  ASSERT_EQ(map->d3d9DepthSurface->GetDesc(&desc), win32::S_OK);
  EXPECT_EQ(desc.Format, g_D3D9DeviceInfo.depthFormat16);
  EXPECT_EQ(desc.Width, 32u);

  // Slot 1 holds it; of two lights in use the second casts no shadow there.
  g_GraphicsState.shadowMapSlots[1] = handle;
  g_GraphicsState.activeLightCount = 2;
  g_GraphicsState.lightCastsShadow[0][1] = 1;
  g_GraphicsState.lightCastsShadow[1][1] = 0;
  Graphics_D3D9_UpdateShadowMapSlots();
  Graphics_D3D9_RefreshShadowMapParam();
  for (int k = 0; k < 4; ++k) {
    // Register 48 + k is column k of the map's matrix.
    const std::vector<float> column{static_cast<float>(k + 1), static_cast<float>(k + 5),
                                    static_cast<float>(k + 9), static_cast<float>(k + 13)};
    EXPECT_EQ(Reg(0, 48 + k), column) << k;
    EXPECT_EQ(Reg(0, 44 + k), std::vector<float>({0, 0, 0, -1})) << k;
  }
  std::vector<float> cells;
  for (int r = 18; r < 22; ++r)
    for (float v : Reg(3, r)) cells.push_back(v);
  // Against the empty slots, three cells change: 5 and 6 take the map's two factors, and 8 turns
  // to 0 for the second light, which casts no shadow from this slot.
  EXPECT_EQ(cells, std::vector<float>({1, 0, 1, 1, 1, 0.002f, 0.0007f, 1, 0, 1, 1, 0, 1, 1, 1, 0}));

  // Releases the texture and surfaces but leaves the entry itself usable; the creation below uses
  // it again.
  ASSERT_EQ(Graphics_D3D9_ReleaseShadowMap(map), 0);
  EXPECT_EQ(map->d3d9Texture, nullptr);
  EXPECT_EQ(map->d3d9Surface, nullptr);
  EXPECT_EQ(map->d3d9DepthSurface, nullptr);

  // A device without the map's format refuses it with its line.
  const int saved = g_D3D9TextureFormatTable[42];
  // 0 stands for a format the device lacks. The table is global, so the entry is put back straight
  // after the call.
  g_D3D9TextureFormatTable[42] = 0;
  map->floatFlag = 0;
  EXPECT_EQ(Graphics_D3D9_ShadowMap_CreateTexture(map, 0), -1);
  g_D3D9TextureFormatTable[42] = saved;
  EXPECT_NE(
      Log().find(
          u"シャドウマップデータ用のフォーマットで作成できるテクスチャフォーマットがありませんでした\n"),
      std::u16string::npos);
  EXPECT_EQ(map->d3d9Texture, nullptr);
}

}  // namespace
}  // namespace graphics_test
