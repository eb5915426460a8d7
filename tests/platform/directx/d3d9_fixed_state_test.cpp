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

// Each case changes its own copy of one baseline state and says whether the key must stay equal. A
// key that moved with a uniform would build a new program for each value; a key that missed a
// change of code would return a program that draws the wrong thing.
TEST(FixedFunctionKey, FollowsOnlyWhatChangesTheCode) {
  DeviceState state;
  state.stages[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  const FixedFunctionKey plain = state.Key();
  // Counting ends at the first disabled stage, here stage 1, so a later stage cannot matter.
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
         // Enabling the test does not change the key by itself: with ALWAYS no pixel is discarded,
         // so the code needs no test.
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
    // Equal keys must hash alike, or a hash table would miss the existing program. Unequal keys
    // may collide, so nothing is asked of their hashes.
    if (c.sameKey) {
      EXPECT_EQ(FixedFunctionKeyHash{}(changed.Key()), FixedFunctionKeyHash{}(plain)) << c.what;
    }
  }
}

// The key takes a colour from the vertex only if the vertex format carries it, and otherwise falls
// back to the material. The position is XYZ, not XYZRHW, so lighting can be on.
TEST(FixedFunctionKey, LightingTakesMaterialSourcesTheVertexHas) {
  DeviceState state;
  // The unknown 99 sits between two known kinds, so the list has to close up: the spot light moves
  // from index 2 to index 1.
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

  // With COLORVERTEX off, the diffuse colour is ignored although the format still has it.
  state.renderStates[D3DRS_COLORVERTEX] = 0;
  s.renderStates = state.renderStates;
  EXPECT_EQ(MakeFixedFunctionKey(s).diffuseSource, D3DMCS_MATERIAL);
}

// A linear congruential generator, wrapping at 32 bits, so a seed gives the same image on each
// run. Its low bits repeat with short periods, so higher bits are folded into them. Seed 3 gives x
// = 68086432 (0x040EEAA0), and x ^ (x >> 11) makes the first texel 0x040E6B7D.
std::vector<std::uint32_t> FixedStateBlendPattern(unsigned count, std::uint32_t seed) {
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

// The source varies in all four bytes and is compared without tolerance, so a shift by a texel, a
// blend of neighbours or a swapped channel shows up.
TEST_F(FixedFunctionDrawing, PointSampledOneToOneCopyEqualsItsSource) {
  // Odd sizes, so that a half-pixel error cannot hide in a symmetric image.
  const unsigned w = 13, h = 7;
  const std::vector<std::uint32_t> texels = FixedStateBlendPattern(w * h, 3);
  Target(w, h, std::vector<std::uint32_t>(w * h, 0));
  ASSERT_TRUE(Draw(CopyState(Texture(w, h, texels)), Quad(0, 0, w, h, 0xFFFFFFFFu, 0)));
  EXPECT_EQ(ReadBack(), texels);
}

TEST_F(FixedFunctionDrawing, AlphaTestComparesTheAlphaByteWithTheReference) {
  // Every alpha byte 0-255 once, in a 16 x 16 texture.
  std::vector<std::uint32_t> texels(256);
  // The index is also the alpha, so pixel i tests alpha i. The product stays below the alpha byte,
  // and the XOR makes the colour channels differ: i = 1 gives 0x0101A15B.
  for (std::uint32_t i = 0; i < 256; ++i) texels[i] = (i << 24) | (i * 0x010101u ^ 0x00A05A);
  opengl::Texture* texture = Texture(16, 16, texels);
  // No texel has this value (the one with alpha 0xFF is 0xFFFF5FA5), so a discarded pixel cannot
  // be mistaken for a drawn one.
  const std::uint32_t background = 0xFF123456u;
  struct Case {
    DWORD func;
    DWORD reference;
    bool (*passes)(std::uint32_t alpha, std::uint32_t reference);
  };
  // The references sit where an off-by-one or a rounded comparison would show: LESSEQUAL 16 passes
  // 17 alphas, GREATER 16 the other 239, and EQUAL 200 a single one.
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
    // Refilled for each case, or pixels drawn by the previous function would look like passes.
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
      // Counts the mismatches of this case but reports just the first three, so a broken function
      // does not print 256 failures.
      if (got[i] != want && ++wrong <= 3) {
        ADD_FAILURE() << "function " << c.func << " reference " << c.reference << " alpha " << i;
      }
    }
  }
}

TEST_F(FixedFunctionDrawing, FogMixesTowardTheFogColour) {
  // The fog colour's alpha is 0 while the texel's is 0xFF, so fog that wrongly touched alpha would
  // be seen.
  const std::uint32_t texel = 0xFF20C060u, fogColour = 0x00F08010u;
  opengl::Texture* texture = Texture(1, 1, {texel});
  struct Case {
    const char* what;
    DWORD tableMode;
    std::uint32_t specular;  // its alpha is a pre-transformed vertex's fog
    float z, start, end, density;
    float factor;            // worked out from the fog formulas
  };
  // With table mode NONE the factor is the specular alpha, 64 / 255 or about 0.251 in the first
  // case. The pixel fog cases set that alpha to 0xFF, which would mean no fog if it were used, so
  // they pass only through depth 0.5: linear 0.75, exp(-0.75) or about 0.472, exp(-0.5625) or
  // about 0.570.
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
    // Factor 1 keeps the texel and 0 gives pure fog. For linear fog green is 0.75 * 192 + 0.25 *
    // 128 = 176. Alpha is left as the texel's.
    for (int ch = 0; ch < 3; ++ch) want[ch] = c.factor * t[ch] + (1 - c.factor) * f[ch];
    const std::uint32_t wanted = ToColor(want);
    for (std::uint32_t got : ReadBack()) {
      // Compared byte by byte, since a rounding step of 1 in a high channel is a large difference
      // in the packed word.
      for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((wanted >> shift) & 0xFF), 1)
            << c.what;
      }
    }
  }
}

void Identity(float m[16]) {
  // Indices 0, 5, 10 and 15 are the diagonal, which is the same in row and column order.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// A transformed quad lit by a directional light: emissive, ambient
// (global and the light's) times the material's ambient, diffuse by N.L
// times the vertex colour, specular by the half vector; drawn over the
// pixels whose integer centres it covers.
TEST_F(FixedFunctionDrawing, TransformedQuadIsLitAndCoversIntegerCentres) {
  const unsigned side = 8;
  const std::uint32_t background = 0xFF000000u, vertexColour = 0x80C08040u;
  Target(side, side, std::vector<std::uint32_t>(side * side, background));
  Identity(vertexConstants_.world);
  Identity(vertexConstants_.view);
  Identity(vertexConstants_.projection);
  const float emissive[4] = {0.1f, 0, 0, 0}, matAmbient[4] = {0.5f, 0.5f, 0.5f, 1}, matSpecular[4] = {1, 1, 1, 1},
              globalAmbient[4] = {0.1f, 0.2f, 0.3f, 1}, power = 10;
  std::copy(emissive, emissive + 4, vertexConstants_.materialEmissive);
  std::copy(matAmbient, matAmbient + 4, vertexConstants_.materialAmbient);
  std::copy(matSpecular, matSpecular + 4, vertexConstants_.materialSpecular);
  std::copy(globalAmbient, globalAmbient + 4, vertexConstants_.ambient);
  vertexConstants_.materialPower[0] = power;
  FixedFunctionLight& light = vertexConstants_.lights[0];
  const float diffuse[4] = {1, 0.5f, 0.25f, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1}, specular[4] = {0.3f, 0.3f, 0.3f, 1};
  // Of unit length (0.36 + 0.64 = 1), so the expected values below need no normalising.
  const float direction[3] = {0.6f, 0, 0.8f};  // away from the viewer, tilted
  std::copy(diffuse, diffuse + 4, light.diffuse);
  std::copy(ambient, ambient + 4, light.ambient);
  std::copy(specular, specular + 4, light.specular);
  std::copy(direction, direction + 3, light.direction);

  DeviceState state;
  state.fvf = kLitVertexFvf;
  state.enabledLights = {D3DLIGHT_DIRECTIONAL};
  state.renderStates[D3DRS_SPECULARENABLE] = 1;
  state.stages[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
  // Both arguments take the lit colour, so no texture is bound and the vertices' u and v have no
  // effect on the result.
  state.stages[0][D3DTSS_COLORARG1] = D3DTA_DIFFUSE;
  state.stages[0][D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;

  // Pixels 2-5 each way: the quad's edges on the pixels' edges, half a
  // pixel before their integer centres, in clip space.
  const auto clipX = [&](float screen) { return screen / side * 2 - 1; };
  const auto clipY = [&](float screen) { return 1 - screen / side * 2; };
  // Gives x from -0.625 to 0.375 and y from 0.625 down to -0.375. The matrices are identities, so
  // these positions reach clip space unchanged.
  const float l = clipX(1.5f), r = clipX(5.5f), t = clipY(1.5f), b = clipY(5.5f);
  // The normals face the viewer. Both triangles wind clockwise on the screen, the front side under
  // Direct3D's default culling.
  const LitVertex tl{l, t, 0.5f, 0, 0, -1, vertexColour, 0, 0}, tr{r, t, 0.5f, 0, 0, -1, vertexColour, 1, 0},
      bl{l, b, 0.5f, 0, 0, -1, vertexColour, 0, 1}, br{r, b, 0.5f, 0, 0, -1, vertexColour, 1, 1};
  ASSERT_TRUE(Draw(state, std::vector<LitVertex>{tl, tr, bl, bl, tr, br}));

  // Worked out: N = (0, 0, -1), L = -direction, the viewer along -z.
  const float nDotL = 0.8f;
  // The half vector is L + V = (-0.6, 0, -1.8), of length sqrt(3.6). N.H squared is 3.24 / 3.6 =
  // 0.9, so the power of 10 gives 0.9^5, about 0.590.
  const float hx = -0.6f, hz = -0.8f - 1.0f, hLength = std::sqrt(hx * hx + hz * hz);
  const float nDotH = -hz / hLength;
  const Rgba vc = FromColor(vertexColour);
  Rgba want{};
  for (int ch = 0; ch < 3; ++ch) {
    // For green: 0 + 0.5 * (0.2 + 0.2) + 0.502 * 0.5 * 0.8, about 0.401. The limit of 1 applies to
    // this sum before the specular part, 0.3 * 0.590 or about 0.177, is added on top, giving about
    // 0.578.
    const float lit = emissive[ch] + matAmbient[ch] * (globalAmbient[ch] + ambient[ch]) + vc[ch] * diffuse[ch] * nDotL;
    want[ch] = std::min(lit, 1.0f) + matSpecular[ch] * specular[ch] * std::pow(nDotH, power);
  }
  // Lighting leaves alpha alone: it is the vertex colour's 0x80.
  want[3] = vc[3];
  const std::uint32_t lit = ToColor(want);
  const std::vector<std::uint32_t> got = ReadBack();
  for (unsigned y = 0; y < side; ++y) {
    for (unsigned x = 0; x < side; ++x) {
      // Both ends are included, 16 pixels in all; a quad shifted by one pixel fails on two sides.
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      const std::uint32_t expected = inside ? lit : background;
      const std::uint32_t pixel = got[y * side + x];
      for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
            << "pixel (" << x << ", " << y << ")";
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
  // Stops here on null, since two failed lookups would compare equal below.
  ASSERT_NE(first, nullptr) << log;
  EXPECT_EQ(programs()->Get(b.Key(), &log), first);
  b.stages[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
  EXPECT_NE(programs()->Get(b.Key(), &log), first);
  // Three lookups with two distinct keys leave two programs.
  EXPECT_EQ(programs()->size(), 2u);
}

}  // namespace
}  // namespace d3d9_test
