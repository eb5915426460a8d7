// Generated fixed-function programs drawn headless on the OpenGL core and
// compared pixel by pixel with the texture stages worked out in plain C++.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/directx/d3d9/d3d9_blend.h"
#include "tests/platform/directx/d3d9_fixed_fixture.h"
#include "tests/platform/directx/d3d9_stage_programs.h"
#include "tests/platform/directx/seeded_texels.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

// Equal sizes map one texel to one pixel, so point sampling returns exact texels.
constexpr unsigned kSide = 8;  // each quad and texture is 8 x 8
// All four bytes differ, so a mixed-up channel changes the result.
constexpr std::uint32_t kFactor = 0x9A5080C0u;

// Two quads side by side, each with its own vertex colours.
struct QuadColours {
  std::uint32_t diffuse, specular;
};
// The left quad's diffuse alpha is 0x80 and the right one's is 0xFF, so each draw covers a partial
// and a full alpha.
constexpr QuadColours kQuads[2] = {{0x80C04020u, 0x40FF8000u}, {0xFF3399CCu, 0xC0123456u}};

// Seeded texels with white and fully clear ones among them too.
std::vector<std::uint32_t> TexelsWithExtremes(unsigned count, std::uint32_t seed) {
  // `count` must be at least 4, as entries 2 and 3 are overwritten without a check.
  std::vector<std::uint32_t> texels = SeededTexels(count, seed);
  texels[2] = 0xFFFFFFFFu;
  texels[3] = 0x00000000u;
  return texels;
}

// Works channel by channel, because a plain integer difference would mislead: 0x0100 and 0x00FF
// differ by 1 as numbers but by 255 in the lowest channel.
bool Close(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(g - w) > tolerance) return false;
  }
  return true;
}

std::string Hex(std::uint32_t v) {
  std::ostringstream out;
  out << std::hex << v;
  return out.str();
}

std::string Describe(const std::vector<StageEntry>& program) {
  std::ostringstream out;
  for (const StageEntry& s : program) {
    out << "[" << s.texCoord << "] " << s.colorOp << "(" << s.colorArg1 << "," << s.colorArg2 << ")/" << s.alphaOp
        << "(" << s.alphaArg1 << "," << s.alphaArg2 << ") ";
  }
  return out.str();
}

// Blend factor of Direct3D 9 for channel `ch` (3 = alpha).
float Factor(int factor, const Rgba& src, const Rgba& dst, int ch) {
  // The colour factors use `ch` itself, so for the alpha channel D3DBLEND_SRCCOLOR yields the
  // source alpha. A factor not listed counts as 1.
  switch (static_cast<DWORD>(factor)) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 1;
    case D3DBLEND_SRCCOLOR: return src[ch];
    case D3DBLEND_INVSRCCOLOR: return 1 - src[ch];
    case D3DBLEND_SRCALPHA: return src[3];
    case D3DBLEND_INVSRCALPHA: return 1 - src[3];
    case D3DBLEND_DESTALPHA: return dst[3];
    case D3DBLEND_INVDESTALPHA: return 1 - dst[3];
    case D3DBLEND_DESTCOLOR: return dst[ch];
    case D3DBLEND_INVDESTCOLOR: return 1 - dst[ch];
    default: return 1;
  }
}

// `s` and `d` arrive already multiplied by their factors. The result is not clamped here: 0.25 -
// 0.75 gives -0.5, and the caller limits it to 0..1.
float Combine(int op, float s, float d) {
  switch (static_cast<DWORD>(op)) {
    case D3DBLENDOP_SUBTRACT: return s - d;
    case D3DBLENDOP_REVSUBTRACT: return d - s;
    case D3DBLENDOP_MIN: return std::min(s, d);
    case D3DBLENDOP_MAX: return std::max(s, d);
    default: return s + d;
  }
}

class FixedFunctionPrograms : public FixedFunctionDrawing {
 protected:
  void SetUp() override {
    FixedFunctionDrawing::SetUp();
    // The skip in the base SetUp does not end this function, and without a context no texture can
    // be made.
    if (IsSkipped()) return;
    // The texels are kept on the CPU as well, so that Texel() can work out what a stage should
    // read.
    drawTexels_ = TexelsWithExtremes(kSide * kSide, 11);
    blendTexels_ = TexelsWithExtremes(kSide * kSide, 77);
    drawTexture_ = Texture(kSide, kSide, drawTexels_);
    blendTexture_ = Texture(kSide, kSide, blendTexels_);
    white_ = Texture(1, 1, {0xFFFFFFFFu});
  }

  // The device state for `program`: its stages (arguments of -1 keep the
  // defaults) and the textures of `bindings` (1 draw, 2 blend, 3 white).
  DeviceState StateFor(const std::vector<StageEntry>& program, const std::vector<int>& bindings) {
    DeviceState state;
    state.renderStates[D3DRS_TEXTUREFACTOR] = kFactor;
    // Stages beyond the program keep their defaults, which are disabled from stage 1 on. An empty
    // program therefore still runs the default modulate in stage 0.
    for (unsigned i = 0; i < program.size() && i < kFixedFunctionStageCount; ++i) {
      const StageEntry& e = program[i];
      auto& s = state.stages[i];
      s[D3DTSS_COLOROP] = static_cast<DWORD>(e.colorOp);
      s[D3DTSS_ALPHAOP] = static_cast<DWORD>(e.alphaOp);
      const auto set = [&s](DWORD which, int value) {
        if (value != -1) s[which] = static_cast<DWORD>(value);
      };
      set(D3DTSS_COLORARG1, e.colorArg1);
      set(D3DTSS_COLORARG2, e.colorArg2);
      set(D3DTSS_ALPHAARG1, e.alphaArg1);
      set(D3DTSS_ALPHAARG2, e.alphaArg2);
      set(D3DTSS_COLORARG0, e.colorArg0);
      set(D3DTSS_ALPHAARG0, e.alphaArg0);
      set(D3DTSS_TEXCOORDINDEX, e.texCoord);
      // Otherwise the result goes to the current register, the default set by DeviceState.
      if (e.resultToTemp) s[D3DTSS_RESULTARG] = D3DTA_TEMP;
    }
    // `bindings` must not be longer than the stage count, since this loop has no such limit.
    // Values other than 1 to 3 leave the stage unbound.
    for (unsigned i = 0; i < bindings.size(); ++i) {
      state.textures[i] = bindings[i] == 1 ? drawTexture_ : bindings[i] == 2 ? blendTexture_
                          : bindings[i] == 3 ? white_ : nullptr;
    }
    return state;
  }

  // The texel stage i reads at pixel (x, y) of quad-local coordinates.
  Rgba Texel(const DeviceState& state, unsigned stage, unsigned x, unsigned y) const {
    const opengl::Texture* t = state.textures[stage];
    // An unbound stage is expected to read opaque white, just like the white texture. That texture
    // must be caught here as well, because it has no texel list to look up.
    if (t == nullptr || t == white_) return {1, 1, 1, 1};
    // The low bits hold the set number, while the high half of this state holds coordinate
    // generation flags.
    const unsigned set = state.stages[stage][D3DTSS_TEXCOORDINDEX] & 7;
    // Set 1 is mirrored by Quad(), so x = 2 reads texel column 5. The other sets are treated like
    // set 0.
    const unsigned u = set == 1 ? kSide - 1 - x : x;
    const auto& texels = t == drawTexture_ ? drawTexels_ : blendTexels_;
    return FromColor(texels[y * kSide + u]);
  }

  // The pixel the program gives, before blending.
  Rgba Expected(const DeviceState& state, const std::vector<StageEntry>& program, unsigned px, unsigned py) {
    PixelInputs in;
    // The quads lie side by side: px = 11 falls in quad 1, at local column 3.
    const QuadColours& q = kQuads[px / kSide];
    in.diffuse = FromColor(q.diffuse);
    in.specular = FromColor(q.specular);
    in.factor = FromColor(state.renderStates[D3DRS_TEXTUREFACTOR]);
    for (unsigned i = 0; i < kFixedFunctionStageCount; ++i) {
      in.textures[i] = Texel(state, i, px % kSide, py);
      ColorToFloats(0, in.constants[i].data());
      // These are the same constants Draw uploads, so a test that sets pixelConstants_ changes the
      // drawn and the expected pixels together.
      std::copy(pixelConstants_.stageConstant[i], pixelConstants_.stageConstant[i] + 4, in.constants[i].begin());
    }
    return RunStages(program, in);
  }

  // Covers pixels 0..7 and 8..15 with 12 vertices in one draw. If the program does not build, the
  // failure is recorded in DrawWith and the target keeps its previous contents.
  void DrawQuads(const DeviceState& state) {
    std::vector<Vertex> vertices;
    for (unsigned q = 0; q < 2; ++q) {
      const auto quad = Quad(static_cast<float>(q * kSide), 0, static_cast<float>((q + 1) * kSide),
                             static_cast<float>(kSide), kQuads[q].diffuse, kQuads[q].specular);
      vertices.insert(vertices.end(), quad.begin(), quad.end());
    }
    Draw(state, vertices);
  }

  // Draws the program over a cleared target and compares every pixel;
  // the number of wrong pixels, with the first few named.
  int DrawAndCompare(const std::vector<StageEntry>& program, const std::vector<int>& bindings,
                     const std::string& name) {
    // Pixels the draw misses keep this colour, so they count as wrong unless the expected colour
    // lies within the tolerance of it.
    Target(2 * kSide, kSide, std::vector<std::uint32_t>(2 * kSide * kSide, 0x01020304u));
    const DeviceState state = StateFor(program, bindings);
    DrawQuads(state);
    const std::vector<std::uint32_t> got = ReadBack();
    int wrong = 0;
    for (unsigned y = 0; y < kSide; ++y) {
      for (unsigned x = 0; x < 2 * kSide; ++x) {
        const std::uint32_t want = ToColor(Expected(state, program, x, y));
        // One step per channel is allowed for rounding differences between the GPU and the C++
        // evaluation.
        if (Close(got[y * 2 * kSide + x], want, 1)) continue;
        // Only the first three mismatches are printed, but the count goes on so the caller gets
        // the full total.
        if (++wrong <= 3) {
          ADD_FAILURE() << name << " " << Describe(program) << " at (" << x << ", " << y << "): got "
                        << Hex(got[y * 2 * kSide + x]) << ", want " << Hex(want);
        }
      }
    }
    return wrong;
  }

  std::vector<std::uint32_t> drawTexels_, blendTexels_;
  // These point into the base fixture's textures_ and are freed by its TearDown, so they must not
  // be deleted here.
  opengl::Texture* drawTexture_ = nullptr;
  opengl::Texture* blendTexture_ = nullptr;
  opengl::Texture* white_ = nullptr;
};

// Every stored stage program: stage kind, blend-texture case, the two
// diffuse flags and the alpha mode, textures bound as the 2D draws bind them.
TEST_F(FixedFunctionPrograms, EveryTexturedStageProgramMatchesTheStageDefinitions) {
  int programsWrong = 0;
  for (int kind = 0; kind < 7; ++kind) {
    for (int b = 0; b < 4; ++b) {
      for (int d = 0; d < 2; ++d) {
        for (int a = 0; a < 2; ++a) {
          for (int m = 0; m < 3; ++m) {
            // Numbers the 7 * 4 * 2 * 2 * 3 = 336 combinations from 0 to 335 with the mode running
            // fastest. For kind 2, b 1, d 0, a 1, m 2 it is ((2 * 4 + 1) * 2 + 0) * 2 + 1 = 37,
            // then 37 * 3 + 2 = 113.
            const int index = (((kind * 4 + b) * 2 + d) * 2 + a) * 3 + m;
            const std::string name = "program " + std::to_string(index) + " (kind " + std::to_string(kind) +
                                     ", b " + std::to_string(b) + ", d " + std::to_string(d) + ", a " +
                                     std::to_string(a) + ", m " + std::to_string(m) + ")";
            if (DrawAndCompare(TexturedProgram(kind, b, d != 0, a != 0, m), TextureBindings(b, m), name) != 0) {
              ++programsWrong;
            }
          }
        }
      }
    }
  }
  // The single pixels have been reported by now; this adds how many programs were affected.
  EXPECT_EQ(programsWrong, 0);
  // Programs that share their stages share one generated program.
  EXPECT_LT(programs()->size(), 336u);
}

TEST_F(FixedFunctionPrograms, UntexturedProgramsMatchTheStageDefinitions) {
  for (int kind = 0; kind < 7; ++kind) {
    // Kinds 3 and 6 are drawn with the white texture on stage 0, the others with no texture at
    // all.
    const std::vector<int> bindings = kind == 3 || kind == 6 ? std::vector<int>{3} : std::vector<int>{};
    DrawAndCompare(UntexturedProgram(kind), bindings, "untextured kind " + std::to_string(kind));
  }
  DrawAndCompare(SubtractUntexturedProgram(), {}, "untextured subtract");
}

// Every operation, and every register with each modifier, in one stage
// (or two, where the first fills the temporary register).
TEST_F(FixedFunctionPrograms, EveryOperationAndArgumentMatchesItsDefinition) {
  constexpr int T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, S = D3DTA_SPECULAR;
  // Four different values, so a swapped channel shows. GoogleTest builds a new fixture object for
  // each test, so they do not leak into other tests.
  pixelConstants_.stageConstant[0][0] = 0.25f;
  pixelConstants_.stageConstant[0][1] = 0.5f;
  pixelConstants_.stageConstant[0][2] = 0.75f;
  pixelConstants_.stageConstant[0][3] = 0.6f;
  for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
    // These three depend on a following texture stage: the bump operations shift its coordinates
    // and premodulate multiplies by its texture, so a single stage cannot show them.
    if (op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE || op == D3DTOP_PREMODULATE) continue;
    StageEntry s;
    // Colour and alpha share the operation but differ in their second and third arguments, so a
    // program that confuses the two sets gives other pixels.
    s.colorOp = s.alphaOp = static_cast<int>(op);
    s.colorArg1 = T;
    s.colorArg2 = D;
    s.colorArg0 = S;
    s.alphaArg1 = T;
    s.alphaArg2 = D | D3DTA_COMPLEMENT;
    s.alphaArg0 = F;
    DrawAndCompare({s, StageEntry{0, static_cast<int>(D3DTOP_DISABLE)}}, {1}, "operation " + std::to_string(op));
  }
  // Six registers with four modifiers make 24 programs. In stage 0 the current register still
  // holds the diffuse colour.
  const int registers[] = {D, C, T, F, S, D3DTA_CONSTANT};
  const int modifiers[] = {0, static_cast<int>(D3DTA_COMPLEMENT), static_cast<int>(D3DTA_ALPHAREPLICATE),
                           static_cast<int>(D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)};
  for (int reg : registers) {
    for (int modifier : modifiers) {
      StageEntry s;
      s.colorOp = D3DTOP_MODULATE;
      // The argument under test feeds both halves: colour multiplies it by the texture's alpha,
      // and alpha passes it through alone. With both modifiers on the left quad's diffuse, alpha
      // 0x80 is spread over the channels and inverted, giving 1 - 128 / 255, about 0.498.
      s.colorArg1 = reg | modifier;
      s.colorArg2 = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE;
      s.alphaOp = D3DTOP_SELECTARG1;
      s.alphaArg1 = reg | modifier;
      DrawAndCompare({s, StageEntry{0, static_cast<int>(D3DTOP_DISABLE)}}, {1},
                     "argument " + std::to_string(reg | modifier));
    }
  }
  // The temporary register: stage 0 writes it, stage 1 reads it.
  StageEntry toTemp{0, D3DTOP_SUBTRACT, T, D, D3DTOP_ADD, T, D};
  // Writing to the temporary register leaves the current one untouched, so stage 1 still sees the
  // diffuse colour there. For a texel red of 0xFF on the left quad, stage 0 stores 0xFF - 0xC0 =
  // 0x3F and stage 1 adds 0xC0 back to reach 0xFF.
  toTemp.resultToTemp = true;
  const StageEntry fromTemp{0, D3DTOP_ADD, D3DTA_TEMP, C, D3DTOP_MODULATE, D3DTA_TEMP, C};
  DrawAndCompare({toTemp, fromTemp, StageEntry{0, static_cast<int>(D3DTOP_DISABLE)}}, {1, 1}, "temporary register");
}

// Each blend row with its stage kind's plain program (diffuse colour and
// alpha, alpha channel), over a target that already holds an image: the
// blend factors and operation from their definitions, and the alpha test
// the row asks for when it blends.
TEST_F(FixedFunctionPrograms, EveryBlendRowMatchesTheBlendDefinitions) {
  // One texel for each of the 16 x 8 target pixels. The white and clear ones bring in destination
  // alphas of 1 and 0.
  const std::vector<std::uint32_t> background = TexelsWithExtremes(2 * kSide * kSide, 5);
  for (int row = 0; row < 32; ++row) {
    const BlendRow& r = kBlendRows[row];
    const std::vector<StageEntry> program = TexturedProgram(r.kind, 0, true, true, 1);
    // Refilled for each row, because the previous row's draw has changed the target.
    Target(2 * kSide, kSide, background);
    DeviceState state = StateFor(program, TextureBindings(0, 1));
    // A row entry of kKeep leaves the given fallback in force. Here that is the state's own value,
    // and in the comparison below it is the matching default: one, zero and add.
    const auto keep = [](int value, DWORD device) { return value == kKeep ? device : static_cast<DWORD>(value); };
    auto& rs = state.renderStates;
    rs[D3DRS_SRCBLEND] = keep(r.source, rs[D3DRS_SRCBLEND]);
    rs[D3DRS_DESTBLEND] = keep(r.dest, rs[D3DRS_DESTBLEND]);
    rs[D3DRS_BLENDOP] = keep(r.op, rs[D3DRS_BLENDOP]);
    rs[D3DRS_SRCBLENDALPHA] = keep(r.sourceAlpha, rs[D3DRS_SRCBLENDALPHA]);
    rs[D3DRS_DESTBLENDALPHA] = keep(r.destAlpha, rs[D3DRS_DESTBLENDALPHA]);
    rs[D3DRS_BLENDOPALPHA] = keep(r.alphaOp, rs[D3DRS_BLENDOPALPHA]);
    rs[D3DRS_ALPHABLENDENABLE] = static_cast<DWORD>(r.blending);
    rs[D3DRS_SEPARATEALPHABLENDENABLE] = static_cast<DWORD>(r.separateAlpha);
    // With reference 0 and the greater-than test, only pixels whose alpha byte is 0 are dropped.
    // Rows that do not blend never run the test.
    const bool alphaTest = r.blending != 0 && r.alphaTestOnBlend != 0;
    rs[D3DRS_ALPHATESTENABLE] = alphaTest ? 1 : 0;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    DrawQuads(state);
    const std::vector<std::uint32_t> got = ReadBack();

    int wrong = 0;
    for (unsigned y = 0; y < kSide; ++y) {
      for (unsigned x = 0; x < 2 * kSide; ++x) {
        const std::size_t at = y * 2 * kSide + x;
        // Sources go to the blender as bytes, as a B8G8R8A8 target keeps them.
        const Rgba src = FromColor(ToColor(Expected(state, program, x, y)));
        const Rgba dst = FromColor(background[at]);
        // A pixel that fails the alpha test keeps the background.
        Rgba out = dst;
        const bool passes = !alphaTest || std::lround(src[3] * 255) > 0;
        if (passes && r.blending == 0) out = src;
        if (passes && r.blending != 0) {
          for (int ch = 0; ch < 4; ++ch) {
            // Without separate alpha the colour factors also apply to alpha: a source factor of
            // D3DBLEND_SRCALPHA turns a source alpha of 0.5 into 0.5 * 0.5 = 0.25 before the
            // target's share is combined.
            const bool alpha = ch == 3 && r.separateAlpha != 0;
            const int sf = static_cast<int>(keep(alpha ? r.sourceAlpha : r.source, D3DBLEND_ONE));
            const int df = static_cast<int>(keep(alpha ? r.destAlpha : r.dest, D3DBLEND_ZERO));
            const int op = static_cast<int>(keep(alpha ? r.alphaOp : r.op, D3DBLENDOP_ADD));
            // The target stores bytes, so results outside 0..1 saturate: 0.75 + 0.5 with both
            // factors one ends as 1.
            out[ch] = std::clamp(Combine(op, src[ch] * Factor(sf, src, dst, ch), dst[ch] * Factor(df, src, dst, ch)),
                                 0.0f, 1.0f);
          }
        }
        const std::uint32_t want = ToColor(out);
        // One step wider than the unblended comparison, since blending rounds once more after the
        // stages.
        if (Close(got[at], want, 2)) continue;
        if (++wrong <= 3) {
          ADD_FAILURE() << "blend row " << row << " at (" << x << ", " << y << "): got " << Hex(got[at])
                        << ", want " << Hex(want) << " (source " << Hex(ToColor(src)) << ", target "
                        << Hex(background[at]) << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace d3d9_test
