// Which shader variant or stage program a draw is given: the light-kind
// numbering of the 3D variants, the indexing of the stored stage programs
// and the standard 2D pixel shaders made from the package.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_StagePrograms.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Counting non-increasing sequences by brute force over every index.
TEST(D3D9ShaderVariantsTest, LightKindSequencesAreNumberedInNestedLoopOrder) {
  // The tables are filled here, not at load, so this call has to come before the first read. The
  // second test that uses them builds them again, so either can run alone.
  Graphics_D3D9_LightVariants_Build();
  const D3D9LightVariantTables& t = g_D3D9LightVariants;
  // Runs in step with the loops. Each inner kind is capped by the one outside it, so the loops
  // visit exactly the non-increasing sequences, 84 of them for six lights of four kinds.
  int number = 0;
  for (int k1 = 0; k1 < 4; ++k1)
    for (int k2 = 0; k2 <= k1; ++k2)
      for (int k3 = 0; k3 <= k2; ++k3)
        for (int k4 = 0; k4 <= k3; ++k4)
          for (int k5 = 0; k5 <= k4; ++k5)
            for (int k6 = 0; k6 <= k5; ++k6) {
              // The kinds are read as base-4 digits, first light highest. (3, 1, 0, 0, 0, 0) gives
              // 3 * 1024 + 1 * 256 = 3328, and its number is 29.
              const int index = ((((k1 * 4 + k2) * 4 + k3) * 4 + k4) * 4 + k5) * 4 + k6;
              ASSERT_EQ(t.six[index], number) << index;
              const int kinds[6] = {k1, k2, k3, k4, k5, k6};
              // The reverse table must lead back from the number to the same kinds, so the two
              // tables are checked as inverses.
              for (int i = 0; i < 6; ++i) EXPECT_EQ(t.sixKinds[number][i], kinds[i]);
              ++number;
            }
  EXPECT_EQ(number, kD3D9SixLightVariants);
  // An increasing pair is no sequence: zero.
  EXPECT_EQ(t.six[1], 0);
  // Index 1027 has the base-4 digits (1, 0, 0, 0, 0, 3), which rise at the last light. Zero is
  // also the number of the all-zero sequence, so an entry of zero does not by itself tell an
  // invalid index from a valid one.
  EXPECT_EQ(t.six[4 * 4 * 4 * 4 * 4 * 1 + 3], 0);

  struct Case {
    int k1, k2, k3, three, pixel;
  };
  // (kinds) → three-light number, pixel number (kinds 0-2).
  const Case cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 1},  {1, 1, 0, 2, 2},  {1, 1, 1, 3, 3},
                        {2, 0, 0, 4, 4}, {2, 2, 2, 9, 9},  {3, 0, 0, 10, -1}, {3, 3, 3, 19, -1}};
  for (const Case& c : cases) {
    // Base 4 again, with three digits: (2, 2, 2) is index 42 and holds 9. First kinds 0, 1 and 2
    // take 1, 3 and 6 numbers, so sequences led by kind 3 start at 10.
    EXPECT_EQ(t.three[(c.k1 * 4 + c.k2) * 4 + c.k3], c.three) << c.k1 << c.k2 << c.k3;
    // A pixel value of -1 marks kinds that the base-3 index cannot express: (3, 0, 0) would come
    // to 27, past (2, 2, 2) at 26.
    if (c.pixel >= 0) {
      EXPECT_EQ(t.threePixel[(c.k1 * 3 + c.k2) * 3 + c.k3], c.pixel) << c.k1 << c.k2 << c.k3;
    }
  }
  // The pixel records keep a spot light (kind 2) as 3.
  EXPECT_EQ(t.threePixelKinds[9][0], 3);
  // Record 9 is (2, 2, 2) and record 4 is (2, 0, 0), so these checks show the 2 being stored as 3
  // in more than one position while a 0 stays 0.
  EXPECT_EQ(t.threePixelKinds[9][2], 3);
  EXPECT_EQ(t.threePixelKinds[4][0], 3);
  EXPECT_EQ(t.threePixelKinds[4][1], 0);
}

// One stage as the notation writes it: [index] colour-op(arg1, arg2) /
// alpha-op(arg1, arg2).
struct StageText {
  // There is no field for the texture or the temp flag, because ExpectProgram holds those to fixed
  // values.
  int index, colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// Compares the count first, then the stages in order, then the entry that closes the program.
void ExpectProgram(const D3D9StageProgram& program, std::initializer_list<StageText> stages,
                   const std::string& name) {
  SCOPED_TRACE(name);
  // A wrong count would make the loop and the terminator check read the wrong entries, so it stops
  // here. The assertion returns from this helper alone, and the caller goes on to its next
  // program.
  ASSERT_EQ(Graphics_D3D9_StageProgramCount(program), static_cast<int>(stages.size()));
  int i = 0;
  for (const StageText& s : stages) {
    const D3D9TextureStage& got = program.stages[i];
    EXPECT_EQ(std::tuple(got.texCoordIndex, got.colorOp, got.colorArg1, got.colorArg2, got.alphaOp, got.alphaArg1,
                         got.alphaArg2, got.resultToTemp),
              std::tuple(s.index, s.colorOp, s.colorArg1, s.colorArg2, s.alphaOp, s.alphaArg1, s.alphaArg2, 0))
        << "stage " << i;
    // Stage 0's texture is left unchecked; later stages must carry none of their own.
    if (i > 0) {
      EXPECT_EQ(got.texture, nullptr);
    }
    ++i;
  }
  // The loop leaves i at the stage count, so this is the entry right after the last stage, or
  // stage 0 for an empty program. Operation 1 is D3DTOP_DISABLE, and -1 marks a field with no
  // value.
  const D3D9TextureStage& end = program.stages[i];
  EXPECT_EQ(std::tuple(end.texCoordIndex, end.resultToTemp, end.colorOp, end.alphaOp, end.colorArg1, end.colorArg2,
                       end.alphaArg1, end.alphaArg2),
            std::tuple(-1, -1, 1, 1, -1, -1, -1, -1))
      << "terminator";
}

// Programs written out by hand from the rules, one for each family and
// the branches that are easy to get wrong.
TEST(D3D9ShaderVariantsTest, StoredStageProgramsFollowTheirRules) {
  using namespace d3d9;
  constexpr int T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, S = D3DTA_SPECULAR;
  // Da spreads the diffuse alpha over the colour channels, which is how a stage premultiplies. The
  // complement flag makes an argument read as one minus its value.
  constexpr int Da = D | D3DTA_ALPHAREPLICATE, nT = T | D3DTA_COMPLEMENT, nC = C | D3DTA_COMPLEMENT;
  constexpr int S1 = D3DTOP_SELECTARG1, S2 = D3DTOP_SELECTARG2, M = D3DTOP_MODULATE, M4 = D3DTOP_MODULATE4X;
  // Stands for an argument the operation does not read, such as the second one of SELECTARG1.
  constexpr int _ = -1;
  // Kind 0, no blend texture, both diffuse flags, alpha channel.
  ExpectProgram(Graphics_D3D9_StageProgram(0, 0, 1, 1, 1), {{0, M, T, D, M, T, D}}, "plain");
  // Alpha mode none takes the diffuse alpha whatever the flags.
  ExpectProgram(Graphics_D3D9_StageProgram(2, 0, 0, 1, 0), {{0, S1, nT, _, S2, _, D}}, "inverted, alpha none");
  // Kind 1 blends toward the factor at stage 1.
  ExpectProgram(Graphics_D3D9_StageProgram(1, 0, 1, 0, 2),
                {{0, M, T, D, S1, T, _}, {1, D3DTOP_BLENDCURRENTALPHA, C, F, S1, C, _}}, "toward factor");
  // Kind 5 with the alpha flag only: premultiplied at stage 0, no extra stage.
  ExpectProgram(Graphics_D3D9_StageProgram(5, 0, 0, 1, 1), {{0, M, nT, Da, M, T, D}}, "inverted premultiplied");
  // The premultiply needs its own stage because the times-four result clamps first. With texel
  // 0.5, white diffuse and alpha 0.5, 4 * 0.5 clamps to 1 and then gives 0.5; folding the alpha
  // into the first product would give 1.
  ExpectProgram(Graphics_D3D9_StageProgram(6, 0, 0, 1, 1), {{0, M4, T, D, M, T, D}, {0, M, C, Da, S1, C, _}},
                "times four premultiplied");
  // Cross-fade of an inverted kind without diffuse flags still finishes.
  ExpectProgram(Graphics_D3D9_StageProgram(2, 1, 0, 0, 0),
                {{0, S1, T, _, S1, T, _},
                 {1, D3DTOP_BLENDFACTORALPHA, C, T, D3DTOP_BLENDFACTORALPHA, C, T},
                 {0, M, nC, D, M, C, D}},
                "cross-fade inverted");
  // With no inversion, scaling or diffuse left to apply, the fade itself is the last stage.
  // BLENDFACTORALPHA weights the current colour by the factor's alpha and the texture by the rest.
  ExpectProgram(Graphics_D3D9_StageProgram(0, 1, 0, 0, 1),
                {{0, S1, T, _, S1, T, _}, {1, D3DTOP_BLENDFACTORALPHA, C, T, D3DTOP_BLENDFACTORALPHA, C, T}},
                "cross-fade plain");
  // The colour flag is off, yet a closing stage remains, since the premultiply still has to bring
  // the diffuse alpha into the colour.
  ExpectProgram(Graphics_D3D9_StageProgram(4, 1, 0, 1, 0),
                {{0, S1, T, _, S1, T, _},
                 {1, D3DTOP_BLENDFACTORALPHA, C, T, D3DTOP_BLENDFACTORALPHA, C, T},
                 {0, M, C, Da, M, C, D}},
                "cross-fade premultiplied, alpha flag");
  // The fade is spelled out as (first - second) * factor + second, with a clamp at each stage.
  // With 0.8, 0.2 and factor 0.5 it runs 0.6, 0.3, 0.5; with the textures swapped the difference
  // clamps to 0 and 0.8 comes out. Coordinate set 1 is read first here, unlike the other
  // cross-fades.
  ExpectProgram(Graphics_D3D9_StageProgram(3, 1, 0, 0, 0),
                {{1, S1, T, _, S1, T, _},
                 {0, D3DTOP_SUBTRACT, C, T, D3DTOP_SUBTRACT, C, T},
                 {0, M, C, F, M, C, F},
                 {0, D3DTOP_ADD, C, T, D3DTOP_ADD, C, T},
                 {0, M4, C, D, M, C, D}},
                "cross-fade times four");
  // The wipe by alpha mode.
  ExpectProgram(Graphics_D3D9_StageProgram(0, 2, 1, 0, 0), {{0, S2, _, D, D3DTOP_ADD, T, F}, {1, M, T, D, M, C, D}},
                "wipe, alpha none");
  // Alpha is built up over the stages: texture plus factor, times specular, times the next
  // texture, times diffuse. The specular alpha therefore has to be opaque for the wipe to come
  // through unchanged.
  ExpectProgram(Graphics_D3D9_StageProgram(4, 2, 1, 1, 1),
                {{0, S2, _, D, D3DTOP_ADD, T, F}, {1, S1, C, _, M, S, C}, {1, M, T, D, M, T, C}, {0, M, C, Da, M, D, C}},
                "wipe, alpha channel");
  // The alpha test variant has no specular step, so the texture alpha joins one stage earlier and
  // three stages do.
  ExpectProgram(Graphics_D3D9_StageProgram(0, 2, 0, 1, 2),
                {{0, S2, _, D, D3DTOP_ADD, T, F}, {1, S1, T, _, M, T, C}, {1, S1, C, _, M, D, C}}, "wipe, alpha test");
  // The mask.
  ExpectProgram(Graphics_D3D9_StageProgram(4, 3, 0, 1, 0),
                {{1, M, T, Da, S1, T, _}, {0, S1, C, _, M, C, T}, {0, M, C, D, M, C, D}}, "mask premultiplied");
  // Without the alpha flag, kind 6 gets no premultiply stage, but the times-four stage still reads
  // the diffuse colour although its flag is off.
  ExpectProgram(Graphics_D3D9_StageProgram(6, 3, 0, 0, 2), {{0, S1, T, _, S1, T, _}, {1, M4, C, D, M, C, T}},
                "mask times four, no flags");
  // Kind 1 with any blend texture sets no stages.
  for (int b = 1; b < 4; ++b) ExpectProgram(Graphics_D3D9_StageProgram(1, b, 1, 1, 1), {}, "kind 1 blend " + std::to_string(b));
}

TEST(D3D9ShaderVariantsTest, UntexturedProgramsCloseWithADiffuseStage) {
  using namespace d3d9;
  const D3D9StageProgram& six = Graphics_D3D9_UntexturedStageProgram(6);
  EXPECT_EQ(Graphics_D3D9_StageProgramCount(six), 2);
  EXPECT_EQ(six.stages[0].colorOp, static_cast<int>(D3DTOP_MODULATE4X));
  EXPECT_EQ(six.stages[1].colorArg2, static_cast<int>(D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE));
  for (int kind = 0; kind < 7; ++kind) {
    const D3D9StageProgram& p = Graphics_D3D9_UntexturedStageProgram(kind);
    const int count = Graphics_D3D9_StageProgramCount(p);
    // Kind 6 alone needs a second stage, to multiply by the diffuse alpha after the times-four
    // stage has clamped.
    EXPECT_EQ(count, kind == 6 ? 2 : 1);
    EXPECT_EQ(p.stages[0].alphaOp, static_cast<int>(D3DTOP_SELECTARG2)) << kind;
    EXPECT_EQ(p.stages[0].alphaArg2, static_cast<int>(D3DTA_DIFFUSE)) << kind;
    // This terminator differs from the one ExpectProgram checks: its arguments and coordinate
    // index are 0, not -1, so code that skips -1 fields will set them.
    const D3D9TextureStage& end = p.stages[count];
    EXPECT_EQ(std::tuple(end.colorOp, end.alphaOp, end.colorArg1, end.colorArg2, end.texCoordIndex),
              std::tuple(1, 1, 0, 0, 0))
        << kind;
  }
  const D3D9StageProgram& subtract = Graphics_D3D9_UntexturedSubtractProgram();
  // Operation 2 is D3DTOP_SELECTARG1 and argument 0 is D3DTA_DIFFUSE, so the stage passes the
  // diffuse colour on and leaves the second argument unset.
  EXPECT_EQ(std::tuple(subtract.stages[0].colorOp, subtract.stages[0].colorArg1, subtract.stages[0].colorArg2,
                       subtract.stages[0].alphaArg1),
            std::tuple(2, 0, -1, -1));
}

TEST(D3D9ShaderVariantsTest, ProgramIndicesCoverTheTableOnce) {
  std::set<int> seen;
  for (int kind = 0; kind < 7; ++kind)
    for (int b = 0; b < 4; ++b)
      for (int d = 0; d < 2; ++d)
        for (int a = 0; a < 2; ++a)
          for (int m = 0; m < 3; ++m) seen.insert(D3D9StageProgramIndex(kind, b, d, a, m));
  // The loops make 7 * 4 * 2 * 2 * 3 = 336 combinations. A set of that size means no two share an
  // index, and the next check puts the highest at the table's last entry.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kD3D9StagePrograms));
  EXPECT_EQ(*seen.rbegin(), kD3D9StagePrograms - 1);
  // Pins the order of the digits, which the set cannot show: 6, then 13, then 78, then 80. The
  // alpha mode varies fastest.
  EXPECT_EQ(D3D9StageProgramIndex(1, 2, 1, 0, 2), ((1 * 4 + 2) * 2 + 1) * 2 * 3 + 2);
}


// The selection's numbers worked out by hand from the light sequences'
// running numbers (three kinds (3, 1, 0) is sequence 11, pixel kinds
// (2, 1, 0) is 5, six kinds (3, 1, 0, 0, 0, 0) is 29; (2, 2, 1) is 8,
// pixel (1, 1, 1) is 3, (2, 2, 1, 1, 0, 0) is 15).
TEST(D3D9ShaderVariantsTest, TheSelectionCombinesLightsFogAndShadows) {
  Graphics_D3D9_LightVariants_Build();
  struct Case {
    D3D9ShaderVariantInputs in;
    D3D9ShaderVariantSelection expected;
  };
  // In the second case fog 3 and group 1 make 3 + 24 = 27, so the vertex variant is (11 + 27 * 20)
  // * 2 = 1102. The pixel number folds kinds: 3 becomes 2, while 2 and 1 both become 1. In the
  // last case group 4 moves the vertex and pixel variants but leaves the fog-shadow and six-light
  // numbers alone.
  const Case cases[] = {
      {{{0, 0, 0, 0, 0, 0}, 0, 0, 0}, {0, 0, 0, 0, 0}},
      // Shadow read, fog mode 3: group 1.
      {{{3, 1, 0, 0, 0, 0}, 1, 0, 3}, {(11 + (3 + 1 * 24) * 20) * 2, (5 + 9600) * 2, 3 + 24, (29 + 40320) * 2, 0}},
      // Shadow maps drawn: group 4; a fourth light is on.
      {{{2, 2, 1, 1, 0, 0}, 0, 1, 0}, {(8 + 4 * 24 * 20) * 2, (3 + 4 * 9600) * 2, 0, 15 * 2, 1}},
  };
  for (const Case& c : cases) {
    const D3D9ShaderVariantSelection got = Graphics_D3D9_ShaderVariantOf(c.in);
    SCOPED_TRACE(std::to_string(c.in.lightKinds[0]) + std::to_string(c.in.lightKinds[1]) +
                 std::to_string(c.in.lightKinds[2]));
    EXPECT_EQ(got.vertexVariant, c.expected.vertexVariant);
    EXPECT_EQ(got.pixelVariant, c.expected.pixelVariant);
    EXPECT_EQ(got.fogShadow, c.expected.fogShadow);
    EXPECT_EQ(got.sixLight, c.expected.sixLight);
    EXPECT_EQ(got.moreThanThreeLights, c.expected.moreThanThreeLights);
  }
}

// Model vertex layouts as (offset, type, usage, usage index), written out
// for each skinning with and without tangent space; the extra coordinate
// sets follow at 16-byte steps from `setsAt`.
TEST(D3D9ShaderVariantsTest, ModelDeclarationsLayOutTheirElements) {
  using namespace d3d9;
  using Element = std::tuple<int, int, int, int>;
  constexpr int kF3 = D3DDECLTYPE_FLOAT3, kF4 = D3DDECLTYPE_FLOAT4, kU4 = D3DDECLTYPE_UBYTE4,
                kCol = D3DDECLTYPE_D3DCOLOR;
  constexpr int kPos = D3DDECLUSAGE_POSITION, kNrm = D3DDECLUSAGE_NORMAL, kClr = D3DDECLUSAGE_COLOR,
                kTan = D3DDECLUSAGE_TANGENT, kBin = D3DDECLUSAGE_BINORMAL, kIdx = D3DDECLUSAGE_BLENDINDICES,
                kWgt = D3DDECLUSAGE_BLENDWEIGHT;
  struct Layout {
    int tangent, skinning;
    std::vector<Element> elements;
    // Also the size of the vertex without extra sets. Tangent and binormal add 24 bytes, taking 32
    // to 56, 52 to 76 and 72 to 96.
    int setsAt;
  };
  const Layout layouts[] = {
      {0, 0, {{0, kF3, kPos, 0}, {12, kF3, kNrm, 0}, {24, kCol, kClr, 0}, {28, kCol, kClr, 1}}, 32},
      {0, 1,
       {{0, kF3, kPos, 0}, {12, kU4, kIdx, 0}, {16, kF4, kWgt, 0}, {32, kF3, kNrm, 0}, {44, kCol, kClr, 0},
        {48, kCol, kClr, 1}},
       52},
      {0, 2,
       {{0, kF3, kPos, 0}, {12, kU4, kIdx, 0}, {16, kU4, kIdx, 1}, {20, kF4, kWgt, 0}, {36, kF4, kWgt, 1},
        {52, kF3, kNrm, 0}, {64, kCol, kClr, 0}, {68, kCol, kClr, 1}},
       72},
      {1, 0,
       {{0, kF3, kPos, 0}, {12, kF3, kTan, 0}, {24, kF3, kBin, 0}, {36, kF3, kNrm, 0}, {48, kCol, kClr, 0},
        {52, kCol, kClr, 1}},
       56},
      {1, 1,
       {{0, kF3, kPos, 0}, {12, kU4, kIdx, 0}, {16, kF4, kWgt, 0}, {32, kF3, kTan, 0}, {44, kF3, kBin, 0},
        {56, kF3, kNrm, 0}, {68, kCol, kClr, 0}, {72, kCol, kClr, 1}},
       76},
      {1, 2,
       {{0, kF3, kPos, 0}, {12, kU4, kIdx, 0}, {16, kU4, kIdx, 1}, {20, kF4, kWgt, 0}, {36, kF4, kWgt, 1},
        {52, kF3, kTan, 0}, {64, kF3, kBin, 0}, {76, kF3, kNrm, 0}, {88, kCol, kClr, 0}, {92, kCol, kClr, 1}},
       96},
  };
  for (const Layout& layout : layouts) {
    for (int sets = 0; sets < kD3D9ModelExtraSets; ++sets) {
      SCOPED_TRACE("tangent " + std::to_string(layout.tangent) + " skinning " + std::to_string(layout.skinning) +
                   " sets " + std::to_string(sets));
      std::vector<Element> expected = layout.elements;
      // Each set is a four-float texture coordinate whose usage index is its own position, so with
      // a base of 96 set 1 would start at 112.
      for (int i = 0; i < sets; ++i) expected.emplace_back(layout.setsAt + 16 * i, kF4, D3DDECLUSAGE_TEXCOORD, i);
      // Needs room for the elements and the end marker that follows them.
      D3DVERTEXELEMENT9 made[kD3D9ModelDeclarationElements];
      const int count = Graphics_D3D9_ModelDeclarationElements(layout.tangent, layout.skinning, sets, made);
      // The count bounds the reads from the array below, which starts out uninitialised, so a
      // wrong one ends the test.
      ASSERT_EQ(count, static_cast<int>(expected.size()));
      std::vector<Element> got;
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(made[i].Stream, 0);
        got.emplace_back(made[i].Offset, made[i].Type, made[i].Usage, made[i].UsageIndex);
      }
      EXPECT_EQ(got, expected);
      // The returned count leaves out the end marker, which Direct3D 9 needs to find where the
      // declaration stops.
      EXPECT_EQ(made[count].Stream, 0xFF);
      EXPECT_EQ(made[count].Type, D3DDECLTYPE_UNUSED);
    }
  }
}

}  // namespace
}  // namespace graphics_test
