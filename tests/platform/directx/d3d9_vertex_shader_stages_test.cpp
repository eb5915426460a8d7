// A vertex shader drawn without a pixel shader on the Direct3D 9 stand-in:
// as on Windows, its colour, coordinate and fog outputs feed the
// fixed-function texture stages. Pixels are compared with the stages
// worked out from the D3DTOP and D3DTA definitions.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/directx/d3d9_fixture.h"
#include "tests/platform/directx/d3d9_stage_reference.h"
#include "tests/platform/directx/seeded_texels.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

// Draws a small textured square through a vertex shader with no pixel shader bound, then works out
// on the CPU what each pixel should be and compares the two images. A case pairs a shader with a
// list of texture stages and a few render states. The same stage list drives both sides: it is
// sent to the device as stage states and handed to RunStages for the expected colours. The
// constants below are likewise shared by the draw and the expectation, so changing one moves both.
constexpr UINT kSide = 8;
constexpr std::uint32_t kBackground = 0xFF102030u;
// Colours are packed as alpha, red, green, blue from the top byte down: this one has alpha 0xC0,
// red 0x80, green 0xA0 and blue 0x60.
constexpr std::uint32_t kDiffuse = 0xC080A060u;
constexpr std::uint32_t kSpecular = 0x40206080u;
constexpr std::uint32_t kFactor = 0x9A5080C0u;
constexpr std::uint32_t kFogColour = 0xFF00FF80u;
// The share of the stage colour that survives fogging; the fog colour makes up the other 0.75.
constexpr float kFog = 0.25f;

// Position in pixels, diffuse, specular, one coordinate pair.
struct SpecularShaderVertex {
  // The vertex declaration in Check names these fields by byte offset, so the order and sizes here
  // must stay in step with it.
  float x, y, z;
  std::uint32_t diffuse, specular;
  float u, v;
};

// Writes every output the fixed-function pixel stage reads: coordinate set
// 1 is set 0 mirrored left to right, the fog factor comes from c1.x.
const char kFeedingShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec3 POSITION0;\n"
    "in vec4 COLOR0;\n"
    "in vec4 COLOR1;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 ff_diffuse;\n"
    "flat out vec4 ff_specular;\n"
    "out vec4 ff_tex0, ff_tex1;\n"
    "out float ff_fog;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITION0.x * vs_c[0].x + vs_c[0].z, POSITION0.y * vs_c[0].y + vs_c[0].w, 0.0, 1.0);\n"
    "  ff_diffuse = COLOR0;\n"
    "  ff_specular = COLOR1;\n"
    "  ff_tex0 = vec4(TEXCOORD0, 0.0, 1.0);\n"
    "  ff_tex1 = vec4(1.0 - TEXCOORD0.x, TEXCOORD0.y, 0.0, 1.0);\n"
    "  ff_fog = vs_c[1].x;\n"
    "}\n";

// Writes only its coordinates: the colours read as a vertex without them.
const char kCoordinatesOnlyShader[] =
    "#version 330 core\n"
    "uniform vec4 vs_c[256];\n"
    "in vec3 POSITION0;\n"
    "in vec2 TEXCOORD0;\n"
    "out vec4 ff_tex0;\n"
    "void main() {\n"
    "  gl_Position = vec4(POSITION0.x * vs_c[0].x + vs_c[0].z, POSITION0.y * vs_c[0].y + vs_c[0].w, 0.0, 1.0);\n"
    "  ff_tex0 = vec4(TEXCOORD0, 0.0, 1.0);\n"
    "}\n";

std::vector<std::uint32_t> Texels(std::uint32_t seed) { return SeededTexels(kSide * kSide, seed); }

// An argument of -1 marks one the operation does not use; Check replaces it with a default before
// it reaches the device.
StageEntry Stage(int colorOp, int colorArg1, int colorArg2, int alphaOp, int alphaArg1, int alphaArg2) {
  StageEntry s;
  s.colorOp = colorOp;
  s.colorArg1 = colorArg1;
  s.colorArg2 = colorArg2;
  s.alphaOp = alphaOp;
  s.alphaArg1 = alphaArg1;
  s.alphaArg2 = alphaArg2;
  return s;
}

struct Case {
  const char* name;
  // Check compares this pointer with kFeedingShader to decide which inputs to expect, so any other
  // shader is treated as one that writes no colours.
  const char* shader;
  // At most three stages reach the device, while RunStages receives the whole list, so a longer
  // list would make the two sides disagree.
  std::vector<StageEntry> stages;
  bool specular = false;
  bool fog = false;
  bool alphaTest = false;  // alpha greater than 0x80
};

class D3D9VertexShaderAlone : public D3D9Drawing {
 protected:
  // What the device draws for the case, and what the stages give.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    IDirect3DVertexShader9* shader = nullptr;
    // The function pointer carries GLSL source text rather than Direct3D bytecode, hence the cast.
    ASSERT_EQ(device_->CreateVertexShader(reinterpret_cast<const DWORD*>(c.shader), &shader), 0);
    Keep(shader);
    const std::vector<std::uint32_t> first = Texels(7);
    const std::vector<std::uint32_t> second = Texels(99);
    device_->SetTexture(0, Texture(kSide, kSide, first));
    device_->SetTexture(1, Texture(kSide, kSide, second));
    // Point filtering and clamping give each pixel exactly one texel, which is what lets the
    // expectation index the texel arrays directly.
    for (DWORD sampler : {0u, 1u}) {
      for (DWORD type : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER}) device_->SetSamplerState(sampler, type, D3DTEXF_POINT);
      for (DWORD type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
        device_->SetSamplerState(sampler, type, D3DTADDRESS_CLAMP);
    }
    // Stages past the end of the case's list are disabled explicitly, because the device is shared
    // by the cases and would otherwise keep an earlier case's second stage.
    for (DWORD stage = 0; stage < 3; ++stage) {
      const StageEntry s = stage < c.stages.size() ? c.stages[stage] : Stage(D3DTOP_DISABLE, -1, -1, D3DTOP_DISABLE, -1, -1);
      // An argument the stage leaves alone is the default state's.
      const auto arg = [](int value, DWORD fallback) { return value >= 0 ? static_cast<DWORD>(value) : fallback; };
      device_->SetTextureStageState(stage, D3DTSS_COLOROP, static_cast<DWORD>(s.colorOp));
      device_->SetTextureStageState(stage, D3DTSS_ALPHAOP, static_cast<DWORD>(s.alphaOp));
      device_->SetTextureStageState(stage, D3DTSS_COLORARG1, arg(s.colorArg1, D3DTA_TEXTURE));
      device_->SetTextureStageState(stage, D3DTSS_COLORARG2, arg(s.colorArg2, D3DTA_CURRENT));
      device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg(s.alphaArg1, D3DTA_TEXTURE));
      device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg(s.alphaArg2, D3DTA_CURRENT));
    }
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    // Each switch is written as 0 or 1 in every case, so specular, fog or alpha testing does not
    // carry over into the next one.
    device_->SetRenderState(D3DRS_SPECULARENABLE, c.specular ? 1 : 0);
    device_->SetRenderState(D3DRS_FOGENABLE, c.fog ? 1 : 0);
    device_->SetRenderState(D3DRS_FOGCOLOR, kFogColour);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest ? 1 : 0);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    // The clear below covers only the colour target, so the draw must not depend on what the depth
    // buffer holds.
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    // The first four values are c0, which maps pixels to clip space: x = 0 gives -1 and x = kWidth
    // gives 1, while y is flipped so that 0 is the top at 1. The fifth is c1.x, the fog factor.
    const float constants[8] = {2.0f / kWidth, -2.0f / kHeight, -1, 1, kFog, 0, 0, 0};
    device_->SetVertexShaderConstantF(0, constants, 2);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // Offsets follow SpecularShaderVertex: three floats end at 12, the two packed colours sit at
    // 12 and 16, and the coordinates start at 20.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 1},
                                          {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), 0);
    Keep(declaration);
    device_->SetVertexDeclaration(declaration);
    device_->SetVertexShader(shader);
    device_->SetPixelShader(nullptr);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0), 0);
    // Direct3D 9 puts pixel centres on whole coordinates, so the square runs from -0.5 to 7.5.
    // Pixel x then gets u = (x + 0.5) / 8, the centre of texel x: pixel 0 reads 0.0625, and
    // mirrored 0.9375, which is texel 7.
    const float edge = kSide - 0.5f;
    const SpecularShaderVertex strip[] = {{-0.5f, -0.5f, 0, kDiffuse, kSpecular, 0, 0},
                                          {edge, -0.5f, 0, kDiffuse, kSpecular, 1, 0},
                                          {-0.5f, edge, 0, kDiffuse, kSpecular, 0, 1},
                                          {edge, edge, 0, kDiffuse, kSpecular, 1, 1}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(SpecularShaderVertex)), 0);
    device_->SetVertexShader(nullptr);

    const bool writesColours = c.shader == kFeedingShader;
    // The expectation spans the whole back buffer, so stray drawing outside the square counts as a
    // difference too.
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    for (UINT y = 0; y < kSide; ++y) {
      for (UINT x = 0; x < kSide; ++x) {
        PixelInputs in;
        // Without colour outputs the diffuse reads as opaque white and the specular as black with
        // alpha 1.
        in.diffuse = writesColours ? FromColor(kDiffuse) : Rgba{1, 1, 1, 1};
        in.specular = writesColours ? FromColor(kSpecular) : Rgba{0, 0, 0, 1};
        in.factor = FromColor(kFactor);
        in.textures[0] = FromColor(first[y * kSide + x]);
        // The mirrored set turns column x into 7 - x. In the coordinates-only case no stage
        // samples this texture, so the value has no effect there.
        in.textures[1] = FromColor(second[y * kSide + (writesColours ? kSide - 1 - x : 0)]);
        // The order matters: stages first, then specular, then fog. The latter two touch only red,
        // green and blue, so the alpha test sees the alpha the stages produced.
        Rgba colour = RunStages(c.stages, in);
        if (c.specular)
          for (int ch = 0; ch < 3; ++ch) colour[ch] = std::min(1.0f, colour[ch] + in.specular[ch]);
        if (c.fog) {
          const Rgba fog = FromColor(kFogColour);
          for (int ch = 0; ch < 3; ++ch) colour[ch] = kFog * colour[ch] + (1 - kFog) * fog[ch];
        }
        // The alpha test compares the alpha as a byte.
        if (c.alphaTest && !(std::floor(std::clamp(colour[3], 0.0f, 1.0f) * 255 + 0.5f) > 0x80)) continue;
        // Pixels that fail the alpha test skip this and stay kBackground. The comparison is
        // strict: an alpha byte of 0x80 fails and 0x81 passes.
        expected[y * kWidth + x] = ToColor(colour);
      }
    }
    EXPECT_TRUE(SameImage(ReadBackBuffer(), expected, kWidth, 2));
  }
};

TEST_F(D3D9VertexShaderAlone, ItsOutputsFeedTheFixedFunctionStages) {
  constexpr int T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, S = D3DTA_SPECULAR;
  // In the factor blend case the weight is the factor's alpha, 0x9A / 255 or about 0.6. The first
  // stage also selects that alpha as its result, so the second stage blends current with diffuse
  // by the same weight.
  const Case cases[] = {
      {"texture times diffuse", kFeedingShader,
       {Stage(D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D)}},
      {"second stage on the mirrored coordinates", kFeedingShader,
       {Stage(D3DTOP_MODULATE, T, D, D3DTOP_SELECTARG1, T, -1), Stage(D3DTOP_ADDSIGNED, T, C, D3DTOP_MODULATE, T, C)}},
      {"factor blend, specular added and fogged", kFeedingShader,
       {Stage(D3DTOP_BLENDFACTORALPHA, T, S, D3DTOP_SELECTARG2, -1, F),
        Stage(D3DTOP_BLENDCURRENTALPHA, C, D, D3DTOP_SELECTARG1, C, -1)},
       true, true},
      {"alpha test on the stages' alpha", kFeedingShader,
       {Stage(D3DTOP_SELECTARG1, T, -1, D3DTOP_SELECTARG1, T, -1)}, false, false, true},
      {"colours the shader leaves out", kCoordinatesOnlyShader,
       {Stage(D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D), Stage(D3DTOP_ADD, C, S, D3DTOP_SELECTARG1, C, -1)}},
  };
  // A failed ASSERT inside Check returns only from Check, so the remaining cases still run, and
  // the trace names the one that failed.
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace d3d9_test
