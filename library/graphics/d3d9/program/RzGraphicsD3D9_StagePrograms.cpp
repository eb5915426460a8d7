// The stage programs are written out by rule rather than as a table of 336
// literal programs: each rule below says what one family of draws asks of
// the stages, and the table is filled from them once.

#include "library/graphics/d3d9/program/RzGraphicsD3D9_StagePrograms.h"

#include <cstdint>

#include "library/graphics/d3d9/program/RzGraphicsD3D9_BlendModeTable.h"
#include "platform/directx/d3d9/d3d9.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {
namespace {

using namespace d3d9;

constexpr int kT = D3DTA_TEXTURE;
constexpr int kD = D3DTA_DIFFUSE;
constexpr int kC = D3DTA_CURRENT;
constexpr int kF = D3DTA_TFACTOR;
constexpr int kS = D3DTA_SPECULAR;
// The modifier is a bit added to the argument: the stage then reads 1 - x in place of x.
constexpr int Inverse(int arg) { return arg | D3DTA_COMPLEMENT; }
// Makes a colour operation read the argument's alpha in all three colour channels.
constexpr int AlphaOf(int arg) { return arg | D3DTA_ALPHAREPLICATE; }

// One operation with its two arguments; a select leaves the argument it
// does not read at -1.
struct Op {
  int op, arg1, arg2;
};
Op Sel1(int a) { return {D3DTOP_SELECTARG1, a, -1}; }
Op Sel2(int a) { return {D3DTOP_SELECTARG2, -1, a}; }
Op Mod(int a, int b) { return {D3DTOP_MODULATE, a, b}; }
Op Mod4x(int a, int b) { return {D3DTOP_MODULATE4X, a, b}; }
Op Add(int a, int b) { return {D3DTOP_ADD, a, b}; }
Op Sub(int a, int b) { return {D3DTOP_SUBTRACT, a, b}; }
// The three blends weigh a by the named alpha and b by the rest: a x alpha + b x (1 - alpha).
// Swapping the arguments reverses the blend.
Op BlendFactorAlpha(int a, int b) { return {D3DTOP_BLENDFACTORALPHA, a, b}; }
Op BlendCurrentAlpha(int a, int b) { return {D3DTOP_BLENDCURRENTALPHA, a, b}; }
Op BlendDiffuseAlpha(int a, int b) { return {D3DTOP_BLENDDIFFUSEALPHA, a, b}; }

// Appends stages to a program that the constructor has cleared. Finish comes last and once, since
// it needs the final count; the closing stage takes one of the 16 entries, leaving 15 for Stage
// calls. The longest program here has six and the closing one.
class ProgramWriter {
 public:
  explicit ProgramWriter(D3D9StageProgram* program) : program_(program) { *program_ = {}; }

  void Stage(int texCoordIndex, Op colour, Op alpha) {
    D3D9TextureStage& s = program_->stages[count_++];
    s.texCoordIndex = texCoordIndex;
    // The result goes to the current register, which is how the next stage gets it through kC.
    s.resultToTemp = 0;
    s.colorOp = static_cast<std::int16_t>(colour.op);
    s.colorArg1 = static_cast<std::int16_t>(colour.arg1);
    s.colorArg2 = static_cast<std::int16_t>(colour.arg2);
    s.alphaOp = static_cast<std::int16_t>(alpha.op);
    s.alphaArg1 = static_cast<std::int16_t>(alpha.arg1);
    s.alphaArg2 = static_cast<std::int16_t>(alpha.arg2);
  }

  // The stage after the last: disabled, touching nothing else.
  void Finish() { Finish({-1, -1, -1, -1}); }
  // The untextured programs' closing stage names its arguments.
  struct Closing {
    int texCoordIndex, resultToTemp, arg1, arg2;
  };
  void Finish(Closing closing) {
    D3D9TextureStage& s = program_->stages[count_];
    s.texCoordIndex = closing.texCoordIndex;
    s.resultToTemp = closing.resultToTemp;
    s.colorOp = s.alphaOp = D3DTOP_DISABLE;
    s.colorArg1 = s.alphaArg1 = static_cast<std::int16_t>(closing.arg1);
    s.colorArg2 = s.alphaArg2 = static_cast<std::int16_t>(closing.arg2);
    // The closing stage is not counted: a program of two Stage calls keeps 2 here. The number sits
    // in the pointer field of entry 0 and Graphics_D3D9_StageProgramCount reads it back.
    program_->stages[0].texture = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(count_));
  }

 private:
  D3D9StageProgram* program_;
  int count_ = 0;
};

// What one program is built for: stage kind, use of the diffuse colour (d) and diffuse alpha (a),
// and alpha mode (m). Kinds 2 and 5 invert, 3 and 6 multiply by four, and 4 to 6 premultiply by
// the diffuse alpha.
struct Flags {
  int kind, d, a, m;
  bool Inv() const { return kind == 2 || kind == 5; }
  bool X4() const { return kind == 3 || kind == 6; }
  bool Pm() const { return kind >= 4; }
  // The draw texture's colour, inverted for the inverted kinds.
  int X() const { return Inv() ? Inverse(kT) : kT; }
  int XC() const { return Inv() ? Inverse(kC) : kC; }
};

// The draw texture's colour against the diffuse flags.
Op TextureColour(const Flags& f) {
  // Tested first because these kinds read the diffuse colour whatever d says.
  if (f.X4()) return Mod4x(kT, kD);
  if (f.d) return Mod(f.X(), kD);
  // With no diffuse colour to apply, the one multiplication is free for the diffuse alpha. When d
  // is set too, the caller has to add kPremultiply as a stage of its own.
  if (f.Pm() && f.a) return Mod(f.X(), AlphaOf(kD));
  return Sel1(f.X());
}

// Used together as a closing stage: the colour is multiplied by the diffuse alpha while the alpha
// passes through unchanged.
const Op kPremultiply = Mod(kC, AlphaOf(kD));
const Op kKeepAlpha = Sel1(kC);

void WithoutBlendTexture(ProgramWriter& w, const Flags& f) {
  const Op alpha = f.m == kD3D9AlphaNone ? Sel2(kD) : f.a ? Mod(kT, kD) : Sel1(kT);
  w.Stage(0, TextureColour(f), alpha);
  // Where the current alpha is 1 the colour stays; where it is 0 the texture factor's colour
  // replaces it.
  if (f.kind == kD3D9StagePlainToFactor) w.Stage(1, BlendCurrentAlpha(kC, kF), kKeepAlpha);
  // Kinds 4 and 5 with only the alpha flag already have it multiplied in by TextureColour; a
  // second time would darken the result. Kind 6 spends its first stage on the times-four, so it
  // needs this one whenever a is set.
  if (((f.kind == 4 || f.kind == 5) && f.d && f.a) || (f.kind == 6 && f.a)) w.Stage(0, kPremultiply, kKeepAlpha);
}

void CrossFade(ProgramWriter& w, const Flags& f) {
  // These kinds write the blend out as a difference, scaled by the factor and added back to the
  // texture; a factor of 0 leaves that texture alone. The alpha mode is not read in this function,
  // so its three programs are alike.
  if (f.X4()) {
    w.Stage(1, Sel1(kT), Sel1(kT));
    w.Stage(0, Sub(kC, kT), Sub(kC, kT));
    w.Stage(0, Mod(kC, kF), Mod(kC, kF));
    w.Stage(0, Add(kC, kT), Add(kC, kT));
    w.Stage(0, Mod4x(kC, kD), Mod(kC, kD));
    if (f.kind == 6 && f.a) w.Stage(0, kPremultiply, kKeepAlpha);
    return;
  }
  w.Stage(0, Sel1(kT), Sel1(kT));
  // A factor alpha of 1 keeps the first stage's texture, 0 gives this stage's.
  w.Stage(1, BlendFactorAlpha(kC, kT), BlendFactorAlpha(kC, kT));
  if (f.Pm() && f.a && !f.d) {
    w.Stage(0, Mod(f.XC(), AlphaOf(kD)), Mod(kC, kD));
  } else if (f.d || f.a || f.Inv()) {
    // The inverted kinds need this stage even without diffuse flags, because XC inverts the
    // blended colour and not one of its textures.
    w.Stage(0, Mod(f.XC(), kD), Mod(kC, kD));
    if (f.Pm() && f.d && f.a) w.Stage(0, kPremultiply, kKeepAlpha);
  }
}

void Wipe(ProgramWriter& w, const Flags& f) {
  // True where TextureColour cannot take in the diffuse alpha itself.
  const bool premultiplyLast = f.Pm() && f.a && (f.d || f.kind == 6);
  const Op finishing = premultiplyLast ? kPremultiply : Sel1(kC);
  // The sum of texture and factor alpha is clamped at 1 and becomes the wipe's coverage, which the
  // later stages multiply into their alpha. The colour chosen here is replaced by TextureColour,
  // which does not read kC.
  w.Stage(0, Sel2(kD), Add(kT, kF));
  switch (f.m) {
    case kD3D9AlphaNone:
      w.Stage(1, TextureColour(f), Mod(kC, kD));
      if (premultiplyLast) w.Stage(0, kPremultiply, kKeepAlpha);
      break;
    case kD3D9AlphaChannel:
      // Only the alpha channel mode multiplies the coverage by the specular alpha; the colour just
      // passes through.
      w.Stage(1, Sel1(kC), Mod(kS, kC));
      w.Stage(1, TextureColour(f), Mod(kT, kC));
      if (f.a) w.Stage(0, finishing, Mod(kD, kC));
      break;
    default:
      w.Stage(1, TextureColour(f), Mod(kT, kC));
      if (f.a) w.Stage(1, finishing, Mod(kD, kC));
      break;
  }
}

void Mask(ProgramWriter& w, const Flags& f) {
  // Here the first stage uses coordinate set 1 and the second set 0, the reverse of the other
  // branches. The alpha mode plays no part in any of them.
  if (f.kind == 0 || f.kind == 4) {
    if (f.kind == 4 && f.a) {
      w.Stage(1, Mod(kT, AlphaOf(kD)), Sel1(kT));
    } else {
      w.Stage(1, Sel1(kT), Sel1(kT));
    }
    w.Stage(0, Sel1(kC), Mod(kC, kT));
    if (f.d || f.a) w.Stage(0, Mod(kC, kD), Mod(kC, kD));
  } else if (f.Inv()) {
    w.Stage(0, Sel1(kT), Sel1(kT));
    w.Stage(1, Sel1(kC), Mod(kC, kT));
    w.Stage(0, Mod(Inverse(kC), kD), Mod(kC, kD));
    if (f.kind == 5 && f.a) w.Stage(0, kPremultiply, kKeepAlpha);
  } else if (!f.d && !f.a) {
    // Without diffuse flags the times-four and the mask's alpha fit in one stage, which saves the
    // third.
    w.Stage(0, Sel1(kT), Sel1(kT));
    w.Stage(1, Mod4x(kC, kD), Mod(kC, kT));
  } else {
    w.Stage(0, Sel1(kT), Sel1(kT));
    w.Stage(1, Sel1(kC), Mod(kC, kT));
    w.Stage(0, Mod4x(kC, kD), Mod(kC, kD));
    if (f.kind == 6 && f.a) w.Stage(0, kPremultiply, kKeepAlpha);
  }
}

void Build(D3D9StageProgram* program, int blendCase, const Flags& f) {
  ProgramWriter w(program);
  // Kind 1 with a blend texture draws with no stages set.
  if (blendCase == kD3D9BlendTextureNone) {
    WithoutBlendTexture(w, f);
  } else if (f.kind != kD3D9StagePlainToFactor) {
    if (blendCase == kD3D9BlendTextureCrossFade) CrossFade(w, f);
    if (blendCase == kD3D9BlendTextureWipe) Wipe(w, f);
    if (blendCase == kD3D9BlendTextureMask) Mask(w, f);
  }
  // Also runs when no rule applied: the count is then 0 and the first stage is the disabled one.
  w.Finish();
}

void BuildUntextured(D3D9StageProgram* program, int kind) {
  ProgramWriter w(program);
  static const Op kColour[kD3D9StageKindCount] = {
      Sel2(kD),
      BlendDiffuseAlpha(kD, kF),
      Sel1(Inverse(kD)),
      Mod4x(kD, kT),
      Mod(kD, AlphaOf(kD)),
      Mod(Inverse(kD), AlphaOf(kD)),
      Mod4x(kD, kT),
  };
  w.Stage(0, kColour[kind], Sel2(kD));
  // Kind 6 used its only colour operation for the times-four; kinds 4 and 5 premultiply in the
  // first stage.
  if (kind == kD3D9StageTimesFourPremultiplied) w.Stage(0, kPremultiply, kKeepAlpha);
  w.Finish({0, -1, kD, kD});
}

struct Tables {
  D3D9StageProgram textured[kD3D9StagePrograms];
  D3D9StageProgram untextured[kD3D9StageKindCount];
  D3D9StageProgram subtract;
  Tables() {
    for (int kind = 0; kind < kD3D9StageKindCount; ++kind) {
      // Visits 7 x 4 x 2 x 2 x 3 = 336 combinations, each with an index of its own; the last, (6,
      // 3, 1, 1, 2), lands on 335.
      for (int b = 0; b < kD3D9BlendTextureCases; ++b)
        for (int d = 0; d < 2; ++d)
          for (int a = 0; a < 2; ++a)
            for (int m = 0; m < 3; ++m) Build(&textured[D3D9StageProgramIndex(kind, b, d, a, m)], b, {kind, d, a, m});
      BuildUntextured(&untextured[kind], kind);
    }
    ProgramWriter w(&subtract);
    w.Stage(0, Sel1(kD), Sel2(kD));
    w.Finish({0, -1, kD, kD});
  }
};

const Tables& TheTables() {
  // Built by the first call and kept until the program ends, so the pointers and references handed
  // out below stay valid.
  static const Tables tables;
  return tables;
}

}  // namespace

const D3D9StageProgram* Graphics_D3D9_StagePrograms() { return TheTables().textured; }

const D3D9StageProgram& Graphics_D3D9_StageProgram(int kind, int blendCase, int diffuseColour, int diffuseAlpha,
                                                   int alphaMode) {
  // The arguments are not checked and the flags must be exactly 0 or 1: a diffuseAlpha of 2 with
  // diffuseColour 0 would give the index of diffuseColour 1 with diffuseAlpha 0.
  return TheTables().textured[D3D9StageProgramIndex(kind, blendCase, diffuseColour, diffuseAlpha, alphaMode)];
}

const D3D9StageProgram& Graphics_D3D9_UntexturedStageProgram(int kind) { return TheTables().untextured[kind]; }

const D3D9StageProgram& Graphics_D3D9_UntexturedSubtractProgram() { return TheTables().subtract; }

int Graphics_D3D9_StageProgramCount(const D3D9StageProgram& program) {
  // Holds for stored programs only; once a copy has a real texture in entry 0, the count is gone.
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(program.stages[0].texture));
}

}  // namespace RuZiv
