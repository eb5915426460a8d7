// The state key of generated fixed-function programs, and what the
// programs do after the texture stages: integer pixel centres, the alpha
// test and fog, drawn headless and compared with values worked out here.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/platform/directx/d3d9_fixed_fixture.h"
#include "tests/platform/directx/d3d9_stage_reference.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

TEST(FixedFunctionKey, FollowsOnlyWhatChangesTheCode) {
  DeviceState state;
  state.stages[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  const FixedFunctionKey plain = state.Key();
  EXPECT_EQ(plain.stageCount, 1);
  EXPECT_TRUE(plain.preTransformed);
  EXPECT_TRUE(plain.hasDiffuse);
  EXPECT_TRUE(plain.hasSpecular);
  EXPECT_EQ(plain.texCoordCount, 2);
  // Pre-transformed vertices are never lit.
  EXPECT_FALSE(plain.lighting);

  struct Case {
    const char* what;
    void (*change)(DeviceState&);
    bool sameKey;
  };
  const Case cases[] = {
      {"a stage after the first disabled one", [](DeviceState& s) { s.stages[2][D3DTSS_COLOROP] = D3DTOP_ADD; },
       true},
      {"the alpha reference (a uniform)", [](DeviceState& s) { s.renderStates[D3DRS_ALPHAREF] = 77; }, true},
      {"the texture factor (a uniform)", [](DeviceState& s) { s.renderStates[D3DRS_TEXTUREFACTOR] = 5; }, true},
      {"an alpha test that always passes",
       [](DeviceState& s) {
         s.renderStates[D3DRS_ALPHATESTENABLE] = 1;
         s.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
       },
       true},
      {"an alpha test",
       [](DeviceState& s) {
         s.renderStates[D3DRS_ALPHATESTENABLE] = 1;
         s.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
       },
       false},
      {"stage 1 switched on", [](DeviceState& s) { s.stages[1][D3DTSS_COLOROP] = D3DTOP_ADD; }, false},
      {"a complemented argument",
       [](DeviceState& s) { s.stages[0][D3DTSS_COLORARG1] = D3DTA_TEXTURE | D3DTA_COMPLEMENT; }, false},
      {"the coordinate set", [](DeviceState& s) { s.stages[0][D3DTSS_TEXCOORDINDEX] = 1; }, false},
      {"the result register", [](DeviceState& s) { s.stages[0][D3DTSS_RESULTARG] = D3DTA_TEMP; }, false},
      {"fog", [](DeviceState& s) { s.renderStates[D3DRS_FOGENABLE] = 1; }, false},
      {"flat shading", [](DeviceState& s) { s.renderStates[D3DRS_SHADEMODE] = D3DSHADE_FLAT; }, false},
      {"specular", [](DeviceState& s) { s.renderStates[D3DRS_SPECULARENABLE] = 1; }, false},
  };
  for (const Case& c : cases) {
    DeviceState changed = state;
    c.change(changed);
    EXPECT_EQ(changed.Key() == plain, c.sameKey) << c.what;
    if (c.sameKey) {
      EXPECT_EQ(FixedFunctionKeyHash{}(changed.Key()), FixedFunctionKeyHash{}(plain)) << c.what;
    }
  }
}

TEST(FixedFunctionKey, LightingTakesMaterialSourcesTheVertexHas) {
  DeviceState state;
  const int lights[] = {D3DLIGHT_DIRECTIONAL, 99, D3DLIGHT_SPOT};
  FixedFunctionState s;
  s.renderStates = state.renderStates;
  s.stageStates = state.stages;
  s.enabledLightTypes = lights;
  s.fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;  // no specular colour
  const FixedFunctionKey key = MakeFixedFunctionKey(s);
  EXPECT_TRUE(key.lighting);
  EXPECT_EQ(key.diffuseSource, D3DMCS_COLOR1);
  EXPECT_EQ(key.specularSource, D3DMCS_MATERIAL);  // asks for COLOR2, which the vertex lacks
  ASSERT_EQ(key.lightCount, 2);                    // the unknown kind is left out
  EXPECT_EQ(key.lightTypes[0], D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(key.lightTypes[1], D3DLIGHT_SPOT);

  state.renderStates[D3DRS_COLORVERTEX] = 0;
  s.renderStates = state.renderStates;
  EXPECT_EQ(MakeFixedFunctionKey(s).diffuseSource, D3DMCS_MATERIAL);
}

std::vector<std::uint32_t> Pattern(unsigned count, std::uint32_t seed) {
  std::vector<std::uint32_t> texels(count);
  std::uint32_t x = seed;
  for (std::uint32_t& t : texels) {
    x = x * 22695477u + 1u;
    t = x ^ (x >> 11);
  }
  return texels;
}

// The texture alone, its colour and alpha.
DeviceState CopyState(opengl::Texture* texture) {
  DeviceState state;
  state.stages[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  state.textures[0] = texture;
  return state;
}

TEST_F(FixedFunctionDrawing, PointSampledOneToOneCopyEqualsItsSource) {
  // Odd sizes, so that a half-pixel error cannot hide in a symmetric image.
  const unsigned w = 13, h = 7;
  const std::vector<std::uint32_t> texels = Pattern(w * h, 3);
  Target(w, h, std::vector<std::uint32_t>(w * h, 0));
  ASSERT_TRUE(Draw(CopyState(Texture(w, h, texels)), Quad(0, 0, w, h, 0xFFFFFFFFu, 0)));
  EXPECT_EQ(ReadBack(), texels);
}

TEST_F(FixedFunctionDrawing, AlphaTestComparesTheAlphaByteWithTheReference) {
  // Every alpha byte 0-255 once, in a 16 x 16 texture.
  std::vector<std::uint32_t> texels(256);
  for (std::uint32_t i = 0; i < 256; ++i) texels[i] = (i << 24) | (i * 0x010101u ^ 0x00A05A);
  opengl::Texture* texture = Texture(16, 16, texels);
  const std::uint32_t background = 0xFF123456u;
  struct Case {
    DWORD func;
    DWORD reference;
    bool (*passes)(std::uint32_t alpha, std::uint32_t reference);
  };
  const Case cases[] = {
      {D3DCMP_NEVER, 0, [](std::uint32_t, std::uint32_t) { return false; }},
      {D3DCMP_LESS, 128, [](std::uint32_t a, std::uint32_t r) { return a < r; }},
      {D3DCMP_EQUAL, 200, [](std::uint32_t a, std::uint32_t r) { return a == r; }},
      {D3DCMP_LESSEQUAL, 16, [](std::uint32_t a, std::uint32_t r) { return a <= r; }},
      {D3DCMP_GREATER, 0, [](std::uint32_t a, std::uint32_t r) { return a > r; }},
      {D3DCMP_GREATER, 16, [](std::uint32_t a, std::uint32_t r) { return a > r; }},
      {D3DCMP_NOTEQUAL, 255, [](std::uint32_t a, std::uint32_t r) { return a != r; }},
      {D3DCMP_GREATEREQUAL, 1, [](std::uint32_t a, std::uint32_t r) { return a >= r; }},
      {D3DCMP_ALWAYS, 0, [](std::uint32_t, std::uint32_t) { return true; }},
  };
  for (const Case& c : cases) {
    Target(16, 16, std::vector<std::uint32_t>(256, background));
    DeviceState state = CopyState(texture);
    state.renderStates[D3DRS_ALPHATESTENABLE] = 1;
    state.renderStates[D3DRS_ALPHAFUNC] = c.func;
    state.renderStates[D3DRS_ALPHAREF] = c.reference;
    ASSERT_TRUE(Draw(state, Quad(0, 0, 16, 16, 0xFFFFFFFFu, 0)));
    const std::vector<std::uint32_t> got = ReadBack();
    int wrong = 0;
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint32_t want = c.passes(i, c.reference) ? texels[i] : background;
      if (got[i] != want && ++wrong <= 3) {
        ADD_FAILURE() << "function " << c.func << " reference " << c.reference << " alpha " << i;
      }
    }
  }
}

TEST_F(FixedFunctionDrawing, FogMixesTowardTheFogColour) {
  const std::uint32_t texel = 0xFF20C060u, fogColour = 0x00F08010u;
  opengl::Texture* texture = Texture(1, 1, {texel});
  struct Case {
    const char* what;
    DWORD tableMode;
    std::uint32_t specular;  // its alpha is a pre-transformed vertex's fog
    float z, start, end, density;
    float factor;            // worked out from the fog formulas
  };
  const Case cases[] = {
      {"vertex fog from the specular alpha", D3DFOG_NONE, 0x40000000u, 0, 0, 1, 0, 0x40 / 255.0f},
      {"no fog at specular alpha 1", D3DFOG_NONE, 0xFF000000u, 0, 0, 1, 0, 1.0f},
      {"linear pixel fog", D3DFOG_LINEAR, 0xFF000000u, 0.5f, 0.25f, 1.25f, 0, (1.25f - 0.5f) / (1.25f - 0.25f)},
      {"exponential pixel fog", D3DFOG_EXP, 0xFF000000u, 0.5f, 0, 1, 1.5f, std::exp(-1.5f * 0.5f)},
      {"squared exponential pixel fog", D3DFOG_EXP2, 0xFF000000u, 0.5f, 0, 1, 1.5f,
       std::exp(-(1.5f * 0.5f) * (1.5f * 0.5f))},
  };
  for (const Case& c : cases) {
    Target(4, 4, std::vector<std::uint32_t>(16, 0));
    DeviceState state = CopyState(texture);
    state.renderStates[D3DRS_FOGENABLE] = 1;
    state.renderStates[D3DRS_FOGTABLEMODE] = c.tableMode;
    ColorToFloats(fogColour, pixelConstants_.fogColor);
    pixelConstants_.fog[0] = c.start;
    pixelConstants_.fog[1] = c.end;
    pixelConstants_.fog[2] = c.density;
    std::vector<Vertex> quad = Quad(0, 0, 4, 4, 0xFFFFFFFFu, c.specular);
    for (Vertex& v : quad) v.z = c.z;
    ASSERT_TRUE(Draw(state, quad));
    const Rgba t = FromColor(texel), f = FromColor(fogColour);
    Rgba want = t;
    for (int ch = 0; ch < 3; ++ch) want[ch] = c.factor * t[ch] + (1 - c.factor) * f[ch];
    const std::uint32_t wanted = ToColor(want);
    for (std::uint32_t got : ReadBack()) {
      for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((wanted >> shift) & 0xFF), 1)
            << c.what;
      }
    }
  }
}

TEST_F(FixedFunctionDrawing, EqualKeysShareOneProgram) {
  Target(2, 2, std::vector<std::uint32_t>(4, 0));
  opengl::Texture* texture = Texture(1, 1, {0xFFFFFFFFu});
  DeviceState a = CopyState(texture);
  DeviceState b = CopyState(texture);
  b.renderStates[D3DRS_ALPHAREF] = 9;  // a uniform: the same program
  std::string log;
  opengl::Program* first = programs()->Get(a.Key(), &log);
  ASSERT_NE(first, nullptr) << log;
  EXPECT_EQ(programs()->Get(b.Key(), &log), first);
  b.stages[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
  EXPECT_NE(programs()->Get(b.Key(), &log), first);
  EXPECT_EQ(programs()->size(), 2u);
}

}  // namespace
}  // namespace d3d9_test
