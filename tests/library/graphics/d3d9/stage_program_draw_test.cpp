// The blend-mode table and the stage kinds drawn on the Direct3D 9 device
// (OpenGL on llvmpipe, no window) both ways a 2D draw can take: the
// fixed-function texture-stage programs and the standard 2D pixel shaders.
// Every pixel is checked against the row's formula worked out here in
// floats, and the two paths against each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_StagePrograms.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/float_rgba.h"
#include "tests/library/graphics/graphics_fixture.h"
#include "tests/library/graphics/log_lines.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

constexpr int kStageSide = 16;

float ClampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The texel of the draw texture at (x, y): every channel runs through its
// range, alpha from 0 to 255.
std::uint32_t StageTexel(int x, int y) {
  const std::uint32_t a = static_cast<std::uint32_t>(x * 16 + y) * 255 / 255;
  const std::uint32_t r = static_cast<std::uint32_t>(x * 17);
  const std::uint32_t g = static_cast<std::uint32_t>(255 - y * 17);
  const std::uint32_t b = static_cast<std::uint32_t>((x * 7 + y * 11) * 3 % 256);
  return a << 24 | r << 16 | g << 8 | b;
}

// The colour function of a stage kind with both diffuse flags on.
Rgba StageKindColour(int kind, Rgba t, Rgba d, Rgba f) {
  const bool inverted = kind == 2 || kind == 5;
  const bool timesFour = kind == 3 || kind == 6;
  const auto channel = [&](float tc, float dc) {
    const float x = inverted ? 1 - tc : tc;
    return timesFour ? ClampUnit(4 * tc * dc) : x * dc;
  };
  Rgba c{channel(t.r, d.r), channel(t.g, d.g), channel(t.b, d.b), t.a * d.a};
  if (kind == 1) {
    c.r = c.r * c.a + f.r * (1 - c.a);
    c.g = c.g * c.a + f.g * (1 - c.a);
    c.b = c.b * c.a + f.b * (1 - c.a);
  }
  if (kind >= 4) {
    c.r *= d.a;
    c.g *= d.a;
    c.b *= d.a;
  }
  return c;
}

float Factor(int factor, float sc, float sa, float dc, float da) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 1;
    case D3DBLEND_SRCCOLOR: return sc;
    case D3DBLEND_INVSRCCOLOR: return 1 - sc;
    case D3DBLEND_SRCALPHA: return sa;
    case D3DBLEND_INVSRCALPHA: return 1 - sa;
    case D3DBLEND_DESTALPHA: return da;
    case D3DBLEND_INVDESTALPHA: return 1 - da;
    case D3DBLEND_DESTCOLOR: return dc;
    case D3DBLEND_INVDESTCOLOR: return 1 - dc;
    default: ADD_FAILURE() << "factor " << factor; return 0;
  }
}

float Combine(int op, float s, float d) {
  return ClampUnit(op == static_cast<int>(D3DBLENDOP_REVSUBTRACT) ? d - s : s + d);
}

// Direct3D 9's blend of one row: the colour factors serve the alpha too
// unless the row blends alpha separately; in the alpha channel a colour
// factor reads its alpha.
Rgba StageBlend(const D3D9BlendModeRow& row, Rgba s, Rgba d) {
  if (!row.blending) return s;
  const auto colour = [&](float sc, float dc) {
    return Combine(row.operation, sc * Factor(row.source, sc, s.a, dc, d.a),
                   dc * Factor(row.destination, sc, s.a, dc, d.a));
  };
  const int sa = row.separateAlpha ? row.sourceAlpha : row.source;
  const int da = row.separateAlpha ? row.destinationAlpha : row.destination;
  const int oa = row.separateAlpha ? row.alphaOperation : row.operation;
  return {colour(s.r, d.r), colour(s.g, d.g), colour(s.b, d.b),
          Combine(oa, s.a * Factor(sa, s.a, s.a, d.a, d.a), d.a * Factor(da, s.a, s.a, d.a, d.a))};
}

std::uint32_t ToArgb(Rgba c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(ClampUnit(v) * 255)); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

int ArgbDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// The blend draws' 40-byte vertex: both coordinate sets cover the quad
// the same way (which set carries which texture is the draw's choice);
// the specular colour is white (the wipe with an alpha channel reads its
// alpha).
struct StageVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// The blend texture's texel: alpha runs across the rows, the colour
// differs from the draw texture's everywhere.
std::uint32_t BlendTexel(int x, int y) {
  const std::uint32_t a = static_cast<std::uint32_t>(255 - (y * 16 + x));
  const std::uint32_t r = static_cast<std::uint32_t>(255 - x * 13);
  const std::uint32_t g = static_cast<std::uint32_t>(y * 15);
  const std::uint32_t b = static_cast<std::uint32_t>((x * 5 + y * 9) * 7 % 256);
  return a << 24 | r << 16 | g << 8 | b;
}

class StageProgramDrawTest : public GraphicsTest {
 protected:
  StageProgramDrawTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }
  ~StageProgramDrawTest() override {
    if (target_ != nullptr) GraphicsApi_IUnknown_Release(target_);
    if (readBack_ != nullptr) GraphicsApi_IUnknown_Release(readBack_);
    if (texture_ != nullptr) GraphicsApi_IUnknown_Release(texture_);
    if (blendTexture_ != nullptr) GraphicsApi_IUnknown_Release(blendTexture_);
    Graphics_D3D9_Shader_ReleaseAll();
  }

  void SetUp() override {
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_D3D9_Shader_CreateBase(), 1);
    ASSERT_EQ(g_D3D9ProgrammableShadersInUse, ShadersExpected()) << LogBytes();
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kStageSide, kStageSide, D3DFMT_A8R8G8B8, 0, 0,
                                                              0, &target_, nullptr),
              win32::S_OK);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
                  kStageSide, kStageSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
              win32::S_OK);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateTexture(kStageSide, kStageSide, 1, 0, D3DFMT_A8R8G8B8,
                                                         D3DPOOL_MANAGED, &texture_, nullptr),
              win32::S_OK);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateTexture(kStageSide, kStageSide, 1, 0, D3DFMT_A8R8G8B8,
                                                         D3DPOOL_MANAGED, &blendTexture_, nullptr),
              win32::S_OK);
    Fill(texture_, StageTexel);
    Fill(blendTexture_, BlendTexel);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, target_), win32::S_OK);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ZENABLE, 0);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_LIGHTING, 0);
    for (DWORD sampler = 0; sampler < 4; ++sampler) {
      GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
      GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    GraphicsApi_IDirect3DDevice9_SetVertexShader(nullptr);
  }

  // 1 where the device runs programmable shaders.
  virtual int ShadersExpected() const { return 1; }

  static void Fill(IDirect3DTexture9* texture, std::uint32_t (*texel)(int, int)) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), win32::S_OK);
    for (int y = 0; y < kStageSide; ++y)
      for (int x = 0; x < kStageSide; ++x)
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
            texel(x, y);
    texture->UnlockRect(0);
  }

  // The textures where the programs read them: without a blend texture
  // and for the mask the draw texture is at stage 0 (the mask at 1); the
  // cross-fade and the wipe have the blend texture at stage 0 and the
  // draw texture at every stage after it that reads one.
  void BindTextures(int blendCase) {
    for (DWORD stage = 0; stage < 4; ++stage) GraphicsApi_IDirect3DDevice9_SetTexture(stage, nullptr);
    if (blendCase == kD3D9BlendTextureNone) {
      GraphicsApi_IDirect3DDevice9_SetTexture(0, texture_);
    } else if (blendCase == kD3D9BlendTextureMask) {
      GraphicsApi_IDirect3DDevice9_SetTexture(0, texture_);
      GraphicsApi_IDirect3DDevice9_SetTexture(1, blendTexture_);
    } else {
      GraphicsApi_IDirect3DDevice9_SetTexture(0, blendTexture_);
      for (DWORD stage = 1; stage < 4; ++stage) GraphicsApi_IDirect3DDevice9_SetTexture(stage, texture_);
    }
  }

  static void ApplyBlend(const D3D9BlendModeRow& row) {
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(row.blending));
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE,
                                                static_cast<DWORD>(row.separateAlpha));
    const std::pair<DWORD, int> states[] = {
        {D3DRS_SRCBLEND, row.source},           {D3DRS_DESTBLEND, row.destination},
        {D3DRS_BLENDOP, row.operation},         {D3DRS_SRCBLENDALPHA, row.sourceAlpha},
        {D3DRS_DESTBLENDALPHA, row.destinationAlpha}, {D3DRS_BLENDOPALPHA, row.alphaOperation}};
    for (const auto& [state, value] : states)
      if (value != kD3D9BlendKeep) GraphicsApi_IDirect3DDevice9_SetRenderState(state, static_cast<DWORD>(value));
  }

  // The program's stages up to and with its terminator.
  static void ApplyProgram(const D3D9StageProgram& program) {
    const int count = Graphics_D3D9_StageProgramCount(program);
    for (int i = 0; i <= count && i < kD3D9StageProgramStages; ++i) {
      const D3D9TextureStage& s = program.stages[i];
      const std::pair<DWORD, int> states[] = {
          {D3DTSS_TEXCOORDINDEX, s.texCoordIndex}, {D3DTSS_COLOROP, s.colorOp},
          {D3DTSS_COLORARG1, s.colorArg1},         {D3DTSS_COLORARG2, s.colorArg2},
          {D3DTSS_ALPHAOP, s.alphaOp},             {D3DTSS_ALPHAARG1, s.alphaArg1},
          {D3DTSS_ALPHAARG2, s.alphaArg2}};
      for (const auto& [state, value] : states)
        if (value != -1)
          GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(i), state, static_cast<DWORD>(value));
    }
  }

  // Clears the target to `destination`, draws the texture over it with the
  // state set, and reads the target back.
  std::vector<std::uint32_t> Draw(std::uint32_t destination, std::uint32_t diffuse) {
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, destination, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_SetFVF(kVertexFvf);
    const float e = kStageSide - 0.5f;
    const std::uint32_t white = 0xFFFFFFFFu;
    const StageVertex quad[4] = {{-0.5f, -0.5f, 0, 1, diffuse, white, 0, 0, 0, 0},
                                 {e, -0.5f, 0, 1, diffuse, white, 1, 0, 1, 0},
                                 {-0.5f, e, 0, 1, diffuse, white, 0, 1, 0, 1},
                                 {e, e, 0, 1, diffuse, white, 1, 1, 1, 1}};
    GraphicsApi_IDirect3DDevice9_BeginScene();
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(StageVertex)),
              win32::S_OK);
    GraphicsApi_IDirect3DDevice9_EndScene();
    std::vector<std::uint32_t> pixels(kStageSide * kStageSide);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target_, readBack_), win32::S_OK);
    D3DLOCKED_RECT locked{};
    if (readBack_->LockRect(&locked, nullptr, D3DLOCK_READONLY) == win32::S_OK) {
      for (int y = 0; y < kStageSide; ++y)
        for (int x = 0; x < kStageSide; ++x)
          pixels[y * kStageSide + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
      readBack_->UnlockRect();
    }
    return pixels;
  }

  static void SetFactor(std::uint32_t factor) {
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    // The standard shaders read it as blue, green, red, alpha.
    const float floats[4] = {(factor & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f,
                             ((factor >> 16) & 0xFF) / 255.0f, (factor >> 24) / 255.0f};
    GraphicsApi_IDirect3DDevice9_SetPixelShaderConstantF(5, floats, 1);
  }

  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* readBack_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DTexture9* blendTexture_ = nullptr;
};

// Fewer than this many pixels off by more than one (per channel) pass:
// the paths and the reference round at different steps.
constexpr int kTolerance = 1;

TEST_F(StageProgramDrawTest, EveryBlendRowDrawsItsFormulaOnBothPaths) {
  const std::uint32_t destination = 0x80406090u;
  const std::uint32_t diffuse = 0xC0A08060u;
  const std::uint32_t factor = 0x8030C0F0u;
  SetFactor(factor);
  for (int r = 0; r < kD3D9BlendModeRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const D3D9BlendModeRow& row = g_D3D9BlendModeTable[r];
    // The device's own blend factors stand where a row keeps them.
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    ApplyBlend(row);

    GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
    BindTextures(kD3D9BlendTextureNone);
    ApplyProgram(Graphics_D3D9_StageProgram(row.stageKind, kD3D9BlendTextureNone, 1, 1, kD3D9AlphaChannel));
    const std::vector<std::uint32_t> fixed = Draw(destination, diffuse);

    IDirect3DPixelShader9* shader =
        Graphics_D3D9_TexturedPixelShader(kD3D9BlendTextureNone, row.stageKind, 0, kD3D9AlphaChannel, 0);
    ASSERT_NE(shader, nullptr);
    GraphicsApi_IDirect3DDevice9_SetPixelShader(shader);
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    const std::vector<std::uint32_t> shaded = Draw(destination, diffuse);
    GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);

    int fixedOff = 0, shadedOff = 0, pathsOff = 0;
    std::string first;
    for (int y = 0; y < kStageSide; ++y) {
      for (int x = 0; x < kStageSide; ++x) {
        const Rgba source =
            StageKindColour(row.stageKind, FromArgb(StageTexel(x, y)), FromArgb(diffuse), FromArgb(factor));
        const std::uint32_t expected = ToArgb(StageBlend(row, source, FromArgb(destination)));
        const int i = y * kStageSide + x;
        if (ArgbDifference(fixed[i], expected) > kTolerance) ++fixedOff;
        if (ArgbDifference(shaded[i], expected) > kTolerance) ++shadedOff;
        if (ArgbDifference(fixed[i], shaded[i]) > kTolerance) ++pathsOff;
        if (first.empty() && (ArgbDifference(fixed[i], expected) > kTolerance ||
                              ArgbDifference(shaded[i], expected) > kTolerance)) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d,%d) expected %08X fixed %08X shader %08X", x, y, expected, fixed[i], shaded[i]);
          first = text;
        }
      }
    }
    EXPECT_EQ(fixedOff, 0) << first;
    EXPECT_EQ(shadedOff, 0) << first;
    EXPECT_EQ(pathsOff, 0);
  }
}


// ---- Every stored program, with and without blend textures -------------

// The draw's diffuse colour as the programs see it: a draw that does not
// use the diffuse colour (or alpha) sends white (or opaque) in its place.
Rgba DiffuseOf(std::uint32_t diffuse, int diffuseColour, int diffuseAlpha) {
  Rgba d = FromArgb(diffuse);
  if (diffuseColour == 0) d.r = d.g = d.b = 1;
  if (diffuseAlpha == 0) d.a = 1;
  return d;
}

// The stage kind's colour function on a texel colour x: inverted, times
// four, then premultiplied by the diffuse alpha.
Rgba KindColour(int kind, Rgba x, Rgba d) {
  const bool inverted = kind == 2 || kind == 5;
  const bool timesFour = kind == 3 || kind == 6;
  const auto channel = [&](float xc, float dc) {
    const float v = timesFour ? ClampUnit(4 * xc * dc) : (inverted ? 1 - xc : xc) * dc;
    return kind >= 4 ? v * d.a : v;
  };
  return {channel(x.r, d.r), channel(x.g, d.g), channel(x.b, d.b), x.a};
}

// What a draw gives before blending, from the rules of each blend-texture
// case: t the draw texel, b the blend texel, d the diffuse colour, f the
// texture factor, m the alpha mode.
Rgba ProgramResult(int kind, int blendCase, int m, Rgba t, Rgba b, Rgba d, Rgba f) {
  // The stage kind that blends toward the factor has no stages with a
  // blend texture: the diffuse colour comes through.
  if (kind == 1 && blendCase != kD3D9BlendTextureNone) return d;
  switch (blendCase) {
    case kD3D9BlendTextureNone: {
      Rgba c = KindColour(kind, t, d);
      c.a = (m == kD3D9AlphaNone ? 1 : t.a) * d.a;
      if (kind == 1) {
        c.r = c.r * c.a + f.r * (1 - c.a);
        c.g = c.g * c.a + f.g * (1 - c.a);
        c.b = c.b * c.a + f.b * (1 - c.a);
      }
      return c;
    }
    case kD3D9BlendTextureCrossFade: {
      Rgba mixed;
      const auto fade = [&](float bc, float tc, float fc) {
        // The times-four kinds subtract, scale and add back, a stage each
        // (every stage clamps); the others blend by the factor's alpha.
        return kind == 3 || kind == 6 ? ClampUnit(ClampUnit(bc - tc) * fc + tc) : bc * f.a + tc * (1 - f.a);
      };
      mixed = {fade(b.r, t.r, f.r), fade(b.g, t.g, f.g), fade(b.b, t.b, f.b), fade(b.a, t.a, f.a)};
      Rgba c = KindColour(kind, mixed, d);
      c.a = mixed.a * d.a;
      return c;
    }
    case kD3D9BlendTextureWipe: {
      // The blend texture's alpha plus the factor's alpha: the border.
      const float border = ClampUnit(b.a + f.a);
      Rgba c = KindColour(kind, t, d);
      c.a = (m == kD3D9AlphaNone ? 1 : t.a) * border * d.a;
      return c;
    }
    default: {
      Rgba c = KindColour(kind, t, d);
      c.a = t.a * b.a * d.a;
      return c;
    }
  }
}

struct ProgramCase {
  int kind, blendCase, diffuseColour, diffuseAlpha, alphaMode;
};

std::string NameOf(const ProgramCase& c) {
  return "kind " + std::to_string(c.kind) + " blend " + std::to_string(c.blendCase) + " d" +
         std::to_string(c.diffuseColour) + " a" + std::to_string(c.diffuseAlpha) + " m" + std::to_string(c.alphaMode);
}

std::vector<ProgramCase> AllProgramCases() {
  std::vector<ProgramCase> cases;
  for (int kind = 0; kind < 7; ++kind)
    for (int b = 0; b < kD3D9BlendTextureCases; ++b)
      for (int d = 0; d < 2; ++d)
        for (int a = 0; a < 2; ++a)
          for (int m = 0; m < 3; ++m) cases.push_back({kind, b, d, a, m});
  return cases;
}

constexpr std::uint32_t kProgramDiffuse = 0xC0A08060u;
// The factor's alpha is not one half, so a cross-fade the wrong way round shows.
constexpr std::uint32_t kProgramFactor = 0x5030C0F0u;

// Pixels of a draw off the reference by more than the tolerance, and the
// first of them.
struct Misses {
  int count = 0;
  std::string first;
};

Misses CountMisses(const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& expected) {
  Misses misses;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (ArgbDifference(drawn[i], expected[i]) <= kTolerance) continue;
    if (misses.count++ == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d,%d) expected %08X drawn %08X", static_cast<int>(i % kStageSide),
                    static_cast<int>(i / kStageSide), expected[i], drawn[i]);
      misses.first = text;
    }
  }
  return misses;
}

class StageProgramTableTest : public StageProgramDrawTest {
 protected:
  void SetUp() override {
    StageProgramDrawTest::SetUp();
    // Opaque writes of the draw's result, alpha included.
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetFactor(kProgramFactor);
  }

  static std::vector<std::uint32_t> Expected(const ProgramCase& c) {
    const Rgba d = DiffuseOf(kProgramDiffuse, c.diffuseColour, c.diffuseAlpha);
    std::vector<std::uint32_t> pixels(kStageSide * kStageSide);
    for (int y = 0; y < kStageSide; ++y)
      for (int x = 0; x < kStageSide; ++x)
        pixels[y * kStageSide + x] =
            ToArgb(ProgramResult(c.kind, c.blendCase, c.alphaMode, FromArgb(StageTexel(x, y)),
                                 FromArgb(BlendTexel(x, y)), d, FromArgb(kProgramFactor)));
    return pixels;
  }

  static std::uint32_t DiffuseArgb(const ProgramCase& c) { return ToArgb(DiffuseOf(kProgramDiffuse, c.diffuseColour, c.diffuseAlpha)); }

  // The stored program on the texture stages (no pixel shader).
  std::vector<std::uint32_t> DrawFixed(const ProgramCase& c) {
    GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
    BindTextures(c.blendCase);
    ApplyProgram(Graphics_D3D9_StageProgram(c.kind, c.blendCase, c.diffuseColour, c.diffuseAlpha, c.alphaMode));
    return Draw(0, DiffuseArgb(c));
  }

  // The standard pixel shader that stands for the program; its
  // coordinates come from the same stages.
  std::vector<std::uint32_t> DrawShaded(const ProgramCase& c) {
    IDirect3DPixelShader9* shader = Graphics_D3D9_TexturedPixelShader(c.blendCase, c.kind, 0, c.alphaMode, 0);
    EXPECT_NE(shader, nullptr);
    BindTextures(c.blendCase);
    ApplyProgram(Graphics_D3D9_StageProgram(c.kind, c.blendCase, c.diffuseColour, c.diffuseAlpha, c.alphaMode));
    GraphicsApi_IDirect3DDevice9_SetPixelShader(shader);
    std::vector<std::uint32_t> pixels = Draw(0, DiffuseArgb(c));
    GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
    return pixels;
  }
};

TEST_F(StageProgramTableTest, EveryProgramAndItsShaderDrawTheRulesOfItsCase) {
  for (const ProgramCase& c : AllProgramCases()) {
    SCOPED_TRACE(NameOf(c));
    const std::vector<std::uint32_t> expected = Expected(c);
    const std::vector<std::uint32_t> fixed = DrawFixed(c);
    const std::vector<std::uint32_t> shaded = DrawShaded(c);
    const Misses fixedMisses = CountMisses(fixed, expected);
    const Misses shadedMisses = CountMisses(shaded, expected);
    const Misses pathMisses = CountMisses(shaded, fixed);
    EXPECT_EQ(fixedMisses.count, 0) << "stages: " << fixedMisses.first;
    EXPECT_EQ(shadedMisses.count, 0) << "shader: " << shadedMisses.first;
    EXPECT_EQ(pathMisses.count, 0) << "shader against stages: " << pathMisses.first;
  }
}

// The old card: no shaders at all, so every draw takes the stages.
class OldCardStageProgramTableTest : public StageProgramTableTest {
 protected:
  OldCardStageProgramTableTest() { d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly); }
  int ShadersExpected() const override { return 0; }
};

TEST_F(OldCardStageProgramTableTest, EveryProgramDrawsTheRulesOfItsCaseWithoutShaders) {
  EXPECT_EQ(Graphics_D3D9_TexturedPixelShader(0, 0, 0, 1, 0), nullptr);
  for (const ProgramCase& c : AllProgramCases()) {
    SCOPED_TRACE(NameOf(c));
    const Misses misses = CountMisses(DrawFixed(c), Expected(c));
    EXPECT_EQ(misses.count, 0) << misses.first;
  }
}

// Untextured draws: the diffuse colour through the stage kind, the
// times-four kinds against a white texture.
Rgba UntexturedResult(int kind, Rgba d, Rgba f) {
  const bool inverted = kind == 2 || kind == 5;
  const bool timesFour = kind == 3 || kind == 6;
  const auto channel = [&](float dc, float fc) {
    float v = timesFour ? ClampUnit(4 * dc) : (inverted ? 1 - dc : dc);
    if (kind == 1) v = dc * d.a + fc * (1 - d.a);
    return kind >= 4 ? v * d.a : v;
  };
  return {channel(d.r, f.r), channel(d.g, f.g), channel(d.b, f.b), d.a};
}

TEST_F(StageProgramTableTest, UntexturedProgramsAndShadersDrawTheDiffuseThroughTheKind) {
  IDirect3DTexture9* white = nullptr;
  ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateTexture(kStageSide, kStageSide, 1, 0, D3DFMT_A8R8G8B8,
                                                       D3DPOOL_MANAGED, &white, nullptr),
            win32::S_OK);
  Fill(white, [](int, int) { return 0xFFFFFFFFu; });
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const std::uint32_t expected = ToArgb(UntexturedResult(kind, FromArgb(kProgramDiffuse), FromArgb(kProgramFactor)));
    BindTextures(kD3D9BlendTextureNone);
    GraphicsApi_IDirect3DDevice9_SetTexture(0, kind == 3 || kind == 6 ? white : nullptr);
    const D3D9StageProgram& program = Graphics_D3D9_UntexturedStageProgram(kind);
    ApplyProgram(program);
    const std::vector<std::uint32_t> fixed = Draw(0, kProgramDiffuse);
    IDirect3DPixelShader9* shader = Graphics_D3D9_UntexturedPixelShader(kind, 0);
    ASSERT_NE(shader, nullptr);
    GraphicsApi_IDirect3DDevice9_SetPixelShader(shader);
    const std::vector<std::uint32_t> shaded = Draw(0, kProgramDiffuse);
    GraphicsApi_IDirect3DDevice9_SetPixelShader(nullptr);
    const std::vector<std::uint32_t> reference(kStageSide * kStageSide, expected);
    EXPECT_EQ(CountMisses(fixed, reference).count, 0) << "stages: " << CountMisses(fixed, reference).first;
    EXPECT_EQ(CountMisses(shaded, reference).count, 0) << "shader: " << CountMisses(shaded, reference).first;
  }
  GraphicsApi_IDirect3DDevice9_SetTexture(0, nullptr);
  GraphicsApi_IUnknown_Release(white);
}

}  // namespace
}  // namespace graphics_test
