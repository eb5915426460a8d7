// The Direct3D 9 stand-in drawing with OpenGL, headless: integer pixel
// centres, blending and the alpha test, texture addressing, the lost
// device and its reset. Expected pixels are worked out here from
// Direct3D 9's definitions.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/directx/ddraw/ddraw.h"
#include "tests/platform/directx/d3d9_fixture.h"
#include "tests/support/fake_clock.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

// Texels that differ from each of their neighbours in every channel.
std::vector<std::uint32_t> Pattern(UINT width, UINT height) {
  // Texels are stored row by row, so texel (x, y) sits at index y * width + x, the order
  // CopiedInto reads them in.
  std::vector<std::uint32_t> texels;
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      // The remainder by 256 keeps a sum inside its own byte; without it a red sum such as 15 * 37
      // + 11 * 11 = 676 would spill into alpha. Texel (1, 0) is 0xFF250D65 and texel (0, 1) is
      // 0xFF0B4707, so a copy shifted by one column or row, or with its axes swapped, shows up.
      texels.push_back(0xFF000000u | (x * 37 + y * 11) % 256 << 16 | (x * 13 + y * 71) % 256 << 8 |
                       (x * 101 + y * 7) % 256);
    }
  }
  return texels;
}

// The target cleared to `background` with `source` copied 1:1 to (left,
// top), cut at the target's edges.
std::vector<std::uint32_t> CopiedInto(std::uint32_t background, const std::vector<std::uint32_t>& source,
                                      int sourceWidth, int sourceHeight, int left, int top, int width, int height) {
  // Starting from the background leaves it in place wherever the source does not reach, so a draw
  // that spills past its rectangle also fails the comparison.
  std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height, background);
  for (int y = 0; y < sourceHeight; ++y) {
    for (int x = 0; x < sourceWidth; ++x) {
      const int tx = left + x;
      const int ty = top + y;
      // The bounds are checked on signed values before the index is formed, since a negative tx or
      // ty cast to size_t would become a huge index. With the source at (-3, -2), texel (3, 2) is
      // the first one kept and lands on pixel (0, 0).
      if (tx >= 0 && ty >= 0 && tx < width && ty < height)
        image[static_cast<std::size_t>(ty) * width + tx] = source[static_cast<std::size_t>(y) * sourceWidth + x];
    }
  }
  return image;
}

// Pixels in a quad from the shader path: x, y, z, diffuse, u, v.
struct ShaderVertex {
  // The order and sizes follow D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1: twelve bytes of
  // position, four of colour, eight of texture coordinates. The size of this struct is passed as
  // the stride, so a member added or moved here needs the same change in the vertex format.
  float x, y, z;
  std::uint32_t diffuse;
  float u, v;
};

// Positions in pixels of the target through constant c0 = (2 / width,
// -2 / height, -1, 1), as a 2D back end's shader does.
const char kPixelPositionShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec3 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITION0.x * vs_c[0].x + vs_c[0].z, POSITION0.y * vs_c[0].y + vs_c[0].w, 0.0, 1.0);\n"
    "  uv = TEXCOORD0;\n"
    "}\n";
// Its input uv has to bear the same name as the output of kPixelPositionShader, as GLSL stages are
// matched by name. The test of the old card's profile also uses this source, there to see it
// refused.
const char kSampleShader[] =
    "#version 330 core\n"
    "uniform sampler2D t0;\n"
    "in vec2 uv;\n"
    "out vec4 SV_Target0;\n"
    "void main() { SV_Target0 = texture(t0, uv); }\n";

using D3D9Centres = D3D9Drawing;

// The back end draws a graph at (x, y) with its corners at x - 0.5 and
// y - 0.5: on Direct3D 9 that covers exactly the pixels from (x, y) on,
// and with point sampling each pixel takes the texel at its own place.
TEST_F(D3D9Centres, APointSampledQuadAtTheHalfTexelOffsetCopiesItsSourceExactly) {
  // Width and height differ, so a mix-up of the two changes the picture.
  constexpr int kSourceWidth = 16;
  constexpr int kSourceHeight = 12;
  const std::vector<std::uint32_t> source = Pattern(kSourceWidth, kSourceHeight);
  IDirect3DTexture9* texture = Texture(kSourceWidth, kSourceHeight, source);
  ASSERT_NE(texture, nullptr);
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(reinterpret_cast<const DWORD*>(kPixelPositionShader), &vertexShader), 0);
  Keep(vertexShader);
  ASSERT_EQ(device_->CreatePixelShader(reinterpret_cast<const DWORD*>(kSampleShader), &pixelShader), 0);
  Keep(pixelShader);
  // Worked through the vertex shader: x = 0 goes to -1 and x = kWidth to 1, while y = 0 goes to 1
  // and y = kHeight to -1. The negative y scale is what turns pixel rows, which count downwards,
  // into clip space, which points upwards.
  const float toClip[4] = {2.0f / kWidth, -2.0f / kHeight, -1, 1};
  ASSERT_EQ(device_->SetVertexShaderConstantF(0, toClip, 1), 0);

  struct Case {
    int x, y;
    bool shaders;
  };
  // The same four places are drawn through the fixed-function stage and then through shaders, so
  // both paths have to agree on where a pixel's centre lies. The negative place cuts the source at
  // the target's top left corner.
  const Case cases[] = {{0, 0, false}, {5, 7, false}, {56, 40, false}, {-3, -2, false},
                        {0, 0, true},  {5, 7, true},  {56, 40, true},  {-3, -2, true}};
  constexpr std::uint32_t kBackground = 0xFF203040u;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.shaders ? " shaders" : " fixed"));
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
    device_->SetTexture(0, texture);
    PointSampling();
    // For x = 5 the quad runs from 4.5 to 20.5 and covers the centres 5 to 20, sixteen pixels for
    // sixteen texels. Pixel 5 gets u = (5 - 4.5) / 16 = 0.03125, the middle of texel 0. Without
    // the half pixel the samples would fall on the borders between texels, where rounding decides.
    const float left = static_cast<float>(c.x) - 0.5f;
    const float top = static_cast<float>(c.y) - 0.5f;
    const float right = left + kSourceWidth;
    const float bottom = top + kSourceHeight;
    if (c.shaders) {
      device_->SetVertexShader(vertexShader);
      device_->SetPixelShader(pixelShader);
      // The corners go top left, top right, bottom left, bottom right, which a strip turns into
      // two triangles sharing a diagonal. The diffuse value fills its place in the vertex format;
      // neither shader reads it.
      const ShaderVertex strip[] = {{left, top, 0, ~0u, 0, 0},
                                    {right, top, 0, ~0u, 1, 0},
                                    {left, bottom, 0, ~0u, 0, 1},
                                    {right, bottom, 0, ~0u, 1, 1}};
      ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), 0);
      ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ShaderVertex)), 0);
      // Null shaders hand drawing back to the fixed-function stages, so a case does not depend on
      // what the one before it left bound.
      device_->SetVertexShader(nullptr);
      device_->SetPixelShader(nullptr);
    } else {
      DrawStrip(Strip(left, top, right, bottom));
    }
    EXPECT_TRUE(SameImage(ReadBackBuffer(),
                          CopiedInto(kBackground, source, kSourceWidth, kSourceHeight, c.x, c.y, kWidth, kHeight),
                          kWidth));
  }
}

// Direct3D 9's blend: result = source x source factor (op) destination x
// destination factor, per channel, clamped; alpha with its own factors
// when the separate alpha blend is on. Worked out in floats from the
// bytes.
float FactorOf(DWORD factor, int channel, const float s[4], const float d[4], const float constant[4]) {
  // Channels are numbered red 0, green 1, blue 2, alpha 3, as Blended fills its arrays. The colour
  // factors need no special case for alpha, because s[3] and d[3] are already the alphas.
  const bool alpha = channel == 3;
  switch (factor) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 1;
    case D3DBLEND_SRCCOLOR:
      return s[channel];
    case D3DBLEND_INVSRCCOLOR:
      return 1 - s[channel];
    case D3DBLEND_SRCALPHA:
      return s[3];
    case D3DBLEND_INVSRCALPHA:
      return 1 - s[3];
    case D3DBLEND_DESTALPHA:
      return d[3];
    case D3DBLEND_INVDESTALPHA:
      return 1 - d[3];
    case D3DBLEND_DESTCOLOR:
      return d[channel];
    case D3DBLEND_INVDESTCOLOR:
      return 1 - d[channel];
    case D3DBLEND_SRCALPHASAT:
      // For colour this is the smaller of source alpha and the room left in destination alpha; for
      // alpha it is 1. With the test's alphas of 160 and 96 the colour factor is min(160, 255 -
      // 96) / 255 = 159 / 255.
      return alpha ? 1 : std::min(s[3], 1 - d[3]);
    case D3DBLEND_BLENDFACTOR:
      return constant[channel];
    case D3DBLEND_INVBLENDFACTOR:
      return 1 - constant[channel];
    // The "both" forms have no case here and would count as 1, so Blended has to resolve them into
    // a plain pair before calling.
    default:
      return 1;
  }
}

// The result is not clamped: a subtraction can fall below 0 and an addition can pass 1, and
// Blended brings both back into range.
float Combine(DWORD op, float source, float sf, float dest, float df) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return source * sf - dest * df;
    case D3DBLENDOP_REVSUBTRACT:
      return dest * df - source * sf;
    // Minimum and maximum compare the plain colours and leave the factors out, as Direct3D 9 does.
    // That is why the unscaled values are passed in next to their factors.
    case D3DBLENDOP_MIN:
      return std::min(source, dest);
    case D3DBLENDOP_MAX:
      return std::max(source, dest);
    default:
      return source * sf + dest * df;
  }
}

// One set of blend states, in the form both the device and Blended take. With separate false the
// last three members have no say in the expected pixel: alpha then follows the colour factors and
// operation.
struct BlendRow {
  const char* name;
  bool enable;
  DWORD source, dest, op;
  bool separate;
  DWORD sourceAlpha, destAlpha, opAlpha;
};

std::uint32_t Blended(const BlendRow& row, std::uint32_t source, std::uint32_t dest, std::uint32_t factor) {
  // With blending off the source replaces the destination whole, its alpha included, whatever the
  // factors say.
  if (!row.enable) return source;
  float s[4], d[4], c[4];
  for (int i = 0; i < 4; ++i) {
    // Channel order r, g, b, a from 0xAARRGGBB.
    const int shift = i == 3 ? 24 : 16 - 8 * i;
    // The shift binds tighter than the mask, so the channel is moved down first and then cut to
    // one byte. The shifts for i = 0 to 3 are 16, 8, 0 and 24; red of 0xA0C05020 is 0xC0, or 192 /
    // 255.
    s[i] = static_cast<float>(source >> shift & 0xFF) / 255;
    d[i] = static_cast<float>(dest >> shift & 0xFF) / 255;
    c[i] = static_cast<float>(factor >> shift & 0xFF) / 255;
  }
  // The "both" forms set the pair from the source factor.
  const auto pair = [](DWORD src, DWORD dst, DWORD* sf, DWORD* df) {
    *sf = src == D3DBLEND_BOTHSRCALPHA ? D3DBLEND_SRCALPHA : src == D3DBLEND_BOTHINVSRCALPHA ? D3DBLEND_INVSRCALPHA : src;
    *df = src == D3DBLEND_BOTHSRCALPHA ? D3DBLEND_INVSRCALPHA : src == D3DBLEND_BOTHINVSRCALPHA ? D3DBLEND_SRCALPHA : dst;
  };
  // The colour and alpha pairs are resolved apart, since a separate alpha blend can give alpha
  // other factors. A "both" source overrides the destination factor: the row with BOTHINVSRCALPHA
  // and ONE blends with INVSRCALPHA and SRCALPHA.
  DWORD colourSource, colourDest, alphaSource, alphaDest;
  pair(row.source, row.dest, &colourSource, &colourDest);
  pair(row.separate ? row.sourceAlpha : row.source, row.separate ? row.destAlpha : row.dest, &alphaSource, &alphaDest);
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const bool alpha = i == 3;
    const DWORD sf = alpha ? alphaSource : colourSource;
    const DWORD df = alpha ? alphaDest : colourDest;
    const DWORD op = alpha && row.separate ? row.opAlpha : row.op;
    const float value = Combine(op, s[i], FactorOf(sf, i, s, d, c), d[i], FactorOf(df, i, s, d, c));
    // The clamp has to come before the conversion, as a negative value would wrap in the unsigned
    // type and overwrite other channels. In the "subtract" row red is 72 - 192 * 160 / 255, about
    // -48, and becomes 0. Rounding to the nearest byte keeps plain copies exact.
    const auto byte = static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
    out |= byte << (alpha ? 24 : 16 - 8 * i);
  }
  return out;
}

using D3D9Blending = D3D9Drawing;

// Each row clears the target to one colour, draws a rectangle of another over it and compares the
// whole target with what Blended works out. A row sets its full group of blend states, so rows can
// be added or reordered freely.
TEST_F(D3D9Blending, EachRowBlendsAsTheFormulaSays) {
  // Several rows carry factors that would show if they were wrongly used: "off" holds ONE and ONE,
  // which would add the colours, and "maximum" holds two ZERO factors, which would give black if
  // they were multiplied in.
  const BlendRow rows[] = {
      {"off", false, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"copy", true, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"keep", true, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"add", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"subtract", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, false, 0, 0, 0},
      {"subtract from source", true, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, false, 0, 0, 0},
      {"multiply", true, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"multiply alpha", true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"invert", true, D3DBLEND_INVDESTCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"screen", true, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"destination alpha", true, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"saturated alpha", true, D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"both source alpha", true, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"both inverse source alpha", true, D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"factor", true, D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD, false, 0, 0, 0},
      {"minimum", true, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_MIN, false, 0, 0, 0},
      {"maximum", true, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX, false, 0, 0, 0},
      {"separate alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, true, D3DBLEND_ONE,
       D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
      {"separate alpha kept", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, true, D3DBLEND_ZERO,
       D3DBLEND_ONE, D3DBLENDOP_MAX},
  };
  // The source is greater than the destination in red and alpha and smaller in green and blue, so
  // minimum, maximum and both subtractions are tried in either direction. The minimum is
  // 0x60485020 and the maximum 0xA0C0A0E0.
  const std::uint32_t kDestination = 0x6048A0E0u;
  const std::uint32_t kSource = 0xA0C05020u;
  const std::uint32_t kFactor = 0x40806020u;
  // Without a texture, and with colour and alpha both taken from the vertex, what enters the blend
  // is exactly kSource. The alpha stage matters as much as the colour stage, since many factors
  // are built from source alpha.
  device_->SetTexture(0, nullptr);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_BLENDFACTOR, kFactor);
  for (const BlendRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kDestination, 1, 0), 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, row.enable ? 1 : 0);
    device_->SetRenderState(D3DRS_SRCBLEND, row.source);
    device_->SetRenderState(D3DRS_DESTBLEND, row.dest);
    device_->SetRenderState(D3DRS_BLENDOP, row.op);
    device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, row.separate ? 1 : 0);
    device_->SetRenderState(D3DRS_SRCBLENDALPHA, row.sourceAlpha);
    device_->SetRenderState(D3DRS_DESTBLENDALPHA, row.destAlpha);
    device_->SetRenderState(D3DRS_BLENDOPALPHA, row.opAlpha);
    DrawStrip(Strip(3.5f, 2.5f, 20.5f, 10.5f, kSource));
    std::vector<std::uint32_t> expected(kWidth * kHeight, kDestination);
    // The edges 3.5 to 20.5 and 2.5 to 10.5 enclose the integer centres 4 to 20 and 3 to 10, hence
    // these loop limits. A change to the strip's corners has to be carried over here.
    for (int y = 3; y < 11; ++y) {
      for (int x = 4; x < 21; ++x) expected[y * kWidth + x] = Blended(row, kSource, kDestination, kFactor);
    }
    EXPECT_TRUE(SameImage(ReadBackBuffer(), expected, kWidth, 1));
  }
}

// The diffuse colour through shaders: the pixel shader alone takes it
// from the fixed-function vertex stage, the vertex shader from the
// pre-transformed vertex (c0 = (2 / width, -2 / height, -1, 1)).
const char kDiffusePixelShader[] =
    "#version 330 core\n"
    "in vec4 ff_diffuse;\n"
    "out vec4 SV_Target0;\n"
    "void main() { SV_Target0 = ff_diffuse; }\n";
// The output is called ff_diffuse because kDiffusePixelShader reads that name, which lets one
// pixel shader follow either this shader or the fixed-function vertex stage. The vertex's own w is
// left out and 1 is written in its place.
const char kPreTransformedVertexShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec4 POSITIONT0;\n"
    "in vec4 COLOR0;\n"
    "out vec4 ff_diffuse;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITIONT0.x * vs_c[0].x + vs_c[0].z, POSITIONT0.y * vs_c[0].y + vs_c[0].w, 0.0, 1.0);\n"
    "  ff_diffuse = COLOR0;\n"
    "}\n";

// The alpha test compares the pixel's alpha byte with D3DRS_ALPHAREF,
// whether the colour comes from the texture stages or from a pixel shader
// (Direct3D 9 tests after the pixel shader).
TEST_F(D3D9Blending, TheAlphaTestKeepsThePixelsItsComparisonPasses) {
  struct Row {
    std::uint32_t alpha;
    DWORD reference;
    DWORD func;
    bool drawn;
  };
  // Most comparisons are tried where they tip over: 0x80 passes GREATEREQUAL against 0x80 and
  // fails against 0x81. NEVER gets the highest alpha against the lowest reference and ALWAYS the
  // reverse, so neither outcome can come from comparing the values.
  const Row rows[] = {
      {0x80, 0x80, D3DCMP_GREATEREQUAL, true}, {0x80, 0x81, D3DCMP_GREATEREQUAL, false},
      {0x7F, 0x80, D3DCMP_LESS, true},         {0x80, 0x80, D3DCMP_LESS, false},
      {0x80, 0x80, D3DCMP_EQUAL, true},        {0x80, 0x80, D3DCMP_NOTEQUAL, false},
      {0x00, 0x00, D3DCMP_GREATER, false},     {0x01, 0x00, D3DCMP_GREATER, true},
      {0xFF, 0x00, D3DCMP_NEVER, false},       {0x00, 0xFF, D3DCMP_ALWAYS, true},
      {0x40, 0x40, D3DCMP_LESSEQUAL, true},    {0x41, 0x40, D3DCMP_LESSEQUAL, false},
  };
  constexpr std::uint32_t kBackground = 0xFF000000u;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(reinterpret_cast<const DWORD*>(kDiffusePixelShader), &pixelShader), 0);
  Keep(pixelShader);
  ASSERT_EQ(device_->CreateVertexShader(reinterpret_cast<const DWORD*>(kPreTransformedVertexShader), &vertexShader),
            0);
  Keep(vertexShader);
  const float toClip[4] = {2.0f / kWidth, -2.0f / kHeight, -1, 1};
  ASSERT_EQ(device_->SetVertexShaderConstantF(0, toClip, 1), 0);
  device_->SetTexture(0, nullptr);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  // A null shader leaves that stage to the fixed-function pipeline, so the three paths go from no
  // shaders to both.
  const struct Path {
    const char* name;
    IDirect3DVertexShader9* vertex;
    IDirect3DPixelShader9* pixel;
  } paths[] = {{"texture stages", nullptr, nullptr},
               {"pixel shader alone", nullptr, pixelShader},
               {"vertex and pixel shader", vertexShader, pixelShader}};
  for (const Path& path : paths) {
    device_->SetVertexShader(path.vertex);
    device_->SetPixelShader(path.pixel);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(path.name) + ": " + std::to_string(row.alpha) + " against " +
                   std::to_string(row.reference) + " by " + std::to_string(row.func));
      ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
      // The test is switched on anew for each row because the second half of the row leaves it
      // off.
      device_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
      device_->SetRenderState(D3DRS_ALPHAREF, row.reference);
      device_->SetRenderState(D3DRS_ALPHAFUNC, row.func);
      // The row's alpha goes into the top byte, so 0x80 gives 0x80FF8040. The fixed red, green and
      // blue set the colour apart from the black background even when alpha is 0, so a pixel that
      // was dropped can be told from one that was drawn.
      const std::uint32_t colour = row.alpha << 24 | 0x00FF8040u;
      DrawStrip(Strip(-0.5f, -0.5f, 7.5f, 7.5f, colour));
      // The quad from -0.5 to 7.5 covers pixels 0 to 7 both ways, so the target's first pixel lies
      // inside it and is enough to tell whether the draw passed.
      EXPECT_EQ(ReadBackBuffer()[0], row.drawn ? colour : kBackground);
      // Switched off, every pixel is drawn whatever the comparison.
      ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
      device_->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
      DrawStrip(Strip(-0.5f, -0.5f, 7.5f, 7.5f, colour));
      EXPECT_EQ(ReadBackBuffer()[0], colour);
    }
  }
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
}

// A pixel shader alone is fed by the fixed-function vertex stage in
// either shade mode (the 2D draws ask for flat shading).
TEST_F(D3D9Blending, APixelShaderAloneDrawsInBothShadeModes) {
  IDirect3DPixelShader9* pixelShader = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(reinterpret_cast<const DWORD*>(kDiffusePixelShader), &pixelShader), 0);
  Keep(pixelShader);
  constexpr std::uint32_t kBackground = 0xFF000000u;
  constexpr std::uint32_t kColour = 0xFF2080C0u;
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(pixelShader);
  for (const DWORD mode : {DWORD{D3DSHADE_FLAT}, DWORD{D3DSHADE_GOURAUD}}) {
    SCOPED_TRACE(mode == D3DSHADE_FLAT ? "flat" : "gouraud");
    device_->SetRenderState(D3DRS_SHADEMODE, mode);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
    // The strip is given a single colour, so flat shading, which takes one vertex's colour, and
    // Gouraud shading, which interpolates between them, must give the same pixel.
    DrawStrip(Strip(-0.5f, -0.5f, 7.5f, 7.5f, kColour));
    EXPECT_EQ(ReadBackBuffer()[0], kColour);
  }
  // Gouraud is Direct3D 9's default shade mode, so this undoes what the loop changed.
  device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  device_->SetPixelShader(nullptr);
}

// Texture coordinates outside 0..1 on a 4 x 1 texture, sampled at each
// pixel's centre: u = (x + 0.5) / 4 - 1 for x of 0..11 runs from -1 to 2.
TEST_F(D3D9Blending, AddressingModesPlaceTexelsOutsideTheTexture) {
  // The four texels differ in red alone and none equals the border colour, so a wrong pixel shows
  // which texel was taken instead.
  const std::vector<std::uint32_t> texels = {0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u};
  IDirect3DTexture9* texture = Texture(4, 1, texels);
  ASSERT_NE(texture, nullptr);
  constexpr std::uint32_t kBorder = 0xFF00FF00u;
  struct Row {
    DWORD mode;
    const char* name;
  };
  const Row rows[] = {{D3DTADDRESS_WRAP, "wrap"},
                      {D3DTADDRESS_MIRROR, "mirror"},
                      {D3DTADDRESS_CLAMP, "clamp"},
                      {D3DTADDRESS_BORDER, "border"},
                      {D3DTADDRESS_MIRRORONCE, "mirror once"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    device_->SetTexture(0, texture);
    PointSampling();
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, row.mode);
    device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBorder);
    // The quad covers pixels 0 to 11 of the top row. Stretching u over three texture widths gives
    // each texel one pixel per repeat, and every sample falls on a texel's centre.
    std::vector<TexturedVertex> strip = Strip(-0.5f, -0.5f, 11.5f, 0.5f);
    // Vertices 0 and 2 are the left corners and 1 and 3 the right ones, in the strip's order, so u
    // changes along x and not along y.
    strip[0].u = strip[2].u = -1;
    strip[1].u = strip[3].u = 2;
    DrawStrip(strip);
    const std::vector<std::uint32_t> pixels = ReadBackBuffer();
    for (int x = 0; x < 12; ++x) {
      const int t = x - 4;  // the texel column the pixel's centre falls in, unaddressed
      int texel = 0;
      switch (row.mode) {
        case D3DTADDRESS_WRAP:
          // The remainder of a negative number is negative in C++, so 4 is added before the second
          // remainder: t = -1 gives -1, then 3, the last texel.
          texel = (t % 4 + 4) % 4;
          break;
        case D3DTADDRESS_MIRROR: {
          // Mirroring repeats every eight columns, four forwards and four backwards. For t = -1
          // the period is 7 and the texel 0, and for t = 4 the period is 4 and the texel 3, so the
          // edge texel appears twice in a row.
          const int period = (t % 8 + 8) % 8;
          texel = period < 4 ? period : 7 - period;
          break;
        }
        case D3DTADDRESS_MIRRORONCE:
          // One reflection about 0, then a clamp: t = -1 gives texel 0, t = -4 gives texel 3, and
          // t = 4 to 7 stays at 3 where plain mirroring would run back to 0.
          texel = std::clamp(t < 0 ? -t - 1 : t, 0, 3);
          break;
        default:
          // Clamp and border share this. Clamp takes texel 0 for t below 0 and texel 3 above 3;
          // for border the value is used just for t from 0 to 3, where it equals t.
          texel = std::clamp(t, 0, 3);
      }
      const bool outside = t < 0 || t > 3;
      const std::uint32_t expected = row.mode == D3DTADDRESS_BORDER && outside ? kBorder : texels[texel];
      EXPECT_EQ(pixels[x], expected) << "x " << x;
    }
  }
}

// A lost device draws and presents nothing; once the loss ends it waits
// for a reset, which is refused while default-pool resources live. After
// the reset, resources made again draw as before.
TEST_F(D3D9Blending, ALostDeviceResetsAndDrawsAgain) {
  const std::vector<std::uint32_t> source = Pattern(8, 8);
  // Makes a texture and a vertex buffer in the default pool, fills them and draws with them. It
  // sets the texture, sampling, vertex format and stream itself, so it works equally from the
  // default state after a reset. The caller has to unbind and release the two returned resources
  // before the device can be reset.
  const auto draw = [&] {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), 0);
    // A default-pool texture of this kind cannot be locked in Direct3D 9, so the texels go into a
    // system-memory texture and UpdateTexture copies them over.
    IDirect3DTexture9* staging = Texture(8, 8, source, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(device_->UpdateTexture(staging, texture), 0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    const std::vector<TexturedVertex> strip = Strip(1.5f, 2.5f, 9.5f, 10.5f);
    EXPECT_EQ(device_->CreateVertexBuffer(static_cast<UINT>(strip.size() * sizeof strip[0]), D3DUSAGE_WRITEONLY,
                                          kTexturedFvf, D3DPOOL_DEFAULT, &buffer, nullptr),
              0);
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer.
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), 0);
    std::memcpy(data, strip.data(), strip.size() * sizeof strip[0]);
    EXPECT_EQ(buffer->Unlock(), 0);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    device_->SetTexture(0, texture);
    PointSampling();
    device_->SetFVF(kTexturedFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(TexturedVertex));
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), 0);
    return std::make_pair(texture, buffer);
  };
  // The strip starts at (1.5, 2.5), so its first covered pixel is (2, 3), the place given here.
  const std::vector<std::uint32_t> expected = CopiedInto(0xFF000000u, source, 8, 8, 2, 3, kWidth, kHeight);
  // Emptied before the first draw, so that the order compared at the end starts with this test's
  // own resources.
  ClearDeviceLifeLog();
  auto [texture, buffer] = draw();
  EXPECT_TRUE(SameImage(ReadBackBuffer(), expected, kWidth));

  SetDeviceLost(device_, true);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // A reset is refused with the same error for as long as the loss lasts, even though the
  // resources are still alive too; that second obstacle is reported further down, once the loss is
  // over.
  EXPECT_EQ(device_->Reset(&parameters_), D3DERR_DEVICELOST);
  SetDeviceLost(device_, false);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(&parameters_), D3DERR_INVALIDCALL);
  // In Direct3D 9 the device holds a reference to a bound texture and stream, so both are unbound
  // before the releases; otherwise they would still be alive and the reset would be refused again.
  device_->SetTexture(0, nullptr);
  device_->SetStreamSource(0, nullptr, 0, 0);
  texture->Release();
  buffer->Release();
  ASSERT_EQ(device_->Reset(&parameters_), 0);
  EXPECT_EQ(device_->TestCooperativeLevel(), 0);
  // The reset gave a blank back buffer and the default state back.
  EXPECT_TRUE(SameImage(ReadBackBuffer(), std::vector<std::uint32_t>(kWidth * kHeight, 0), kWidth));

  auto [texture2, buffer2] = draw();
  EXPECT_TRUE(SameImage(ReadBackBuffer(), expected, kWidth));
  // These releases have to come before the log is read, since they are its last two entries.
  device_->SetTexture(0, nullptr);
  device_->SetStreamSource(0, nullptr, 0, 0);
  texture2->Release();
  buffer2->Release();
  // The log holds one "Reset" for three calls, so the two refused ones leave no entry. It also
  // holds one "CreateTexture" per draw although two textures are made: the system-memory one is
  // not listed.
  const std::vector<std::string> order = {"CreateTexture",  "CreateVertexBuffer", "ReleaseTexture",
                                          "ReleaseVertexBuffer", "Reset",         "CreateTexture",
                                          "CreateVertexBuffer",  "ReleaseTexture", "ReleaseVertexBuffer"};
  EXPECT_EQ(DeviceLifeLog(), order);
}

TEST_F(D3D9Blending, The9ExObjectAndTheAdapterModesComeFromTheDisplays) {
  IDirect3D9Ex* objectEx = nullptr;
  ASSERT_EQ(Direct3DCreate9Ex(D3D_SDK_VERSION, &objectEx), 0);
  ASSERT_NE(objectEx, nullptr);
  EXPECT_GE(objectEx->GetAdapterCount(), 1u);
  const UINT count = objectEx->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
  // The display modes depend on the machine, so nothing is assumed about their number; with none
  // the loop is skipped and index 0 is the one that must be refused below.
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(objectEx->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), 0);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  }
  // Valid indices end at count - 1, so count itself is the first that has to fail.
  D3DDISPLAYMODE beyond{};
  EXPECT_EQ(objectEx->EnumAdapterModes(0, D3DFMT_X8R8G8B8, count, &beyond), D3DERR_INVALIDCALL);
  objectEx->Release();
}

// An old card's profile offers no shaders: the device refuses to make
// them, and draws take the fixed-function path.
TEST_F(D3D9Blending, TheOldCardProfileHasNoShaders) {
  // The profile has to be chosen before the device is created: the new device follows it, while
  // device_, made earlier by the fixture, keeps its shaders.
  SetCapsProfile(CapsProfile::FixedFunctionOnly);
  D3DCAPS9 caps{};
  ASSERT_EQ(object_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), 0);
  EXPECT_EQ(caps.PixelShaderVersion, 0u);
  EXPECT_EQ(caps.MaxSimultaneousTextures, 2u);
  IDirect3DDevice9* old = nullptr;
  ASSERT_EQ(object_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters_, &old), 0);
  IDirect3DPixelShader9* shader = nullptr;
  // The same source is accepted by device_ in the copying test, so the refusal here comes from the
  // profile and not from the shader's text.
  EXPECT_EQ(old->CreatePixelShader(reinterpret_cast<const DWORD*>(kSampleShader), &shader), D3DERR_INVALIDCALL);
  EXPECT_EQ(shader, nullptr);
  old->Release();
  // Asked of the older device, the capabilities still name pixel shader 3.0, which shows that the
  // profile is not looked up anew for devices that already exist.
  ASSERT_EQ(device_->GetDeviceCaps(&caps), 0);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
}

// Headless, the swap has no window to wait on, as with a driver whose swap
// does not wait for the display: presents with the default interval still
// go out a refresh period apart, each at the next blank.
TEST_F(D3D9Blending, PresentsKeepTheRefreshPeriodWhereTheSwapDoesNot) {
  // The period has to divide 1000 evenly, as the rate is passed as a whole number: 1000 / 20 = 50
  // a second, exactly 20 ms apart.
  constexpr std::int64_t kPeriodMs = 20;
  ddraw::SetVerticalBlankRate(1000 / kPeriodMs);
  {
    // The clock starts at a multiple of the period and lives in its own block, so it is gone
    // before the rate is set back. Because time comes from it, the checks below can ask for exact
    // values without a tolerance.
    test_support::FakeClock clock(100 * kPeriodMs);
    const auto nowMs = [&clock] { return clock.MonotonicNanoseconds() / 1'000'000; };
    const std::int64_t start = nowMs();
    // The first present opens the series and its own time is not checked. From then on the times
    // are fixed: frame 1 ends at start + 20 ms and frame 10 at start + 200 ms, so a wait that
    // drifted or skipped a blank would fail.
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), 0);
    for (int frame = 1; frame <= 10; ++frame) {
      ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), 0);
      ASSERT_EQ(nowMs(), start + frame * kPeriodMs) << "frame " << frame;
    }
  }
  // The rate is set through a free function and not on this test's device, so it is put back to 0
  // once the presents are done.
  ddraw::SetVerticalBlankRate(0);
}

}  // namespace
}  // namespace d3d9_test
