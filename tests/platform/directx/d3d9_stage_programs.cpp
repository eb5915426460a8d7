/*
 * Builds texture-stage programs as lists of StageEntry and holds the table of 32 blend rows. An
 * entry's place in the list is its stage number, so the order in which stages are pushed decides
 * both what "current" holds and which bound texture is read. TexturedProgram picks one of four
 * builders by blend-texture case and adds the terminator; the untextured programs end their own
 * lists. TextureBindings has to agree with the builders, since it names the texture that T means
 * at each stage. Nothing is kept between calls.
 */
#include "tests/platform/directx/d3d9_stage_programs.h"

#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace d3d9_test {
namespace {

using namespace d3d9;

constexpr int T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, S = D3DTA_SPECULAR;
// Modifiers are bits beside the register number, so they can be combined: Not(A(D)) is one minus
// the diffuse alpha.
constexpr int Not(int x) { return x | D3DTA_COMPLEMENT; }
constexpr int A(int x) { return x | D3DTA_ALPHAREPLICATE; }

// One operation with its two arguments; the argument a selection does not
// read is -1.
struct Op {
  int op, arg1, arg2;
};
Op Sel1(int x) { return {D3DTOP_SELECTARG1, x, -1}; }
Op Sel2(int x) { return {D3DTOP_SELECTARG2, -1, x}; }
Op Mod(int x, int y) { return {D3DTOP_MODULATE, x, y}; }
Op Mod4x(int x, int y) { return {D3DTOP_MODULATE4X, x, y}; }
Op Add(int x, int y) { return {D3DTOP_ADD, x, y}; }
Op Sub(int x, int y) { return {D3DTOP_SUBTRACT, x, y}; }
Op BlendFactorAlpha(int x, int y) { return {D3DTOP_BLENDFACTORALPHA, x, y}; }
Op BlendCurrentAlpha(int x, int y) { return {D3DTOP_BLENDCURRENTALPHA, x, y}; }

// Argument 0 and resultToTemp keep StageEntry's defaults, so each stage built here writes to
// current.
StageEntry Stage(int t, Op colour, Op alpha) {
  StageEntry s;
  s.texCoord = t;
  s.colorOp = colour.op;
  s.colorArg1 = colour.arg1;
  s.colorArg2 = colour.arg2;
  s.alphaOp = alpha.op;
  s.alphaArg1 = alpha.arg1;
  s.alphaArg2 = alpha.arg2;
  return s;
}

// The three predicates overlap: kind 5 both inverts and multiplies by diffuse alpha, and kind 6
// both scales by four and multiplies by diffuse alpha.
bool Inv(int kind) { return kind == 2 || kind == 5; }
bool X4(int kind) { return kind == 3 || kind == 6; }
bool Pm(int kind) { return kind == 4 || kind == 5 || kind == 6; }

// The draw texture's colour as the stage kind and diffuse flags have it.
Op DrawColour(int kind, bool d, bool a) {
  const int x = Inv(kind) ? Not(T) : T;
  // Tested first because these kinds multiply by diffuse whatever the flags say.
  if (X4(kind)) return Mod4x(T, D);
  if (d) return Mod(x, D);
  // A stage has one multiplication, so diffuse alpha fits here only when d is false. Kind 5 with a
  // alone gives (1 - T) * D.alpha; with d as well, the callers add a further stage for the alpha.
  if (Pm(kind) && a) return Mod(x, A(D));
  return Sel1(x);
}

std::vector<StageEntry> WithoutBlendTexture(int kind, bool d, bool a, int m) {
  // In mode 0 the texture's alpha is ignored and the diffuse alpha stands alone.
  const Op alpha = m == 0 ? Sel2(D) : a ? Mod(T, D) : Sel1(T);
  std::vector<StageEntry> p{Stage(0, DrawColour(kind, d, a), alpha)};
  if (kind == 1) p.push_back(Stage(1, BlendCurrentAlpha(C, F), Sel1(C)));
  // Kinds 4 and 5 with a alone had their alpha multiplied in by DrawColour, and repeating it would
  // square it. Kind 6 spent its first stage on the 4x, so a is enough.
  if (((kind == 4 || kind == 5) && d && a) || (kind == 6 && a)) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
  return p;
}

std::vector<StageEntry> CrossFade(int kind, bool d, bool a) {
  std::vector<StageEntry> p;
  if (kind == 1) return p;
  if (X4(kind)) {
    // Works out draw + (blend - draw) * factor and then the 4x. With blend 0.8, draw 0.4 and
    // factor 0.5, current goes 0.8, 0.4, 0.2, 0.6. The Add reads the draw texture a second time,
    // at stage 3.
    p = {Stage(1, Sel1(T), Sel1(T)), Stage(0, Sub(C, T), Sub(C, T)), Stage(0, Mod(C, F), Mod(C, F)),
         Stage(0, Add(C, T), Add(C, T)), Stage(0, Mod4x(C, D), Mod(C, D))};
    if (kind == 6 && a) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
    return p;
  }
  // The complement is taken of the mixed colour, so it waits until after the blend stage.
  const int xc = Inv(kind) ? Not(C) : C;
  p = {Stage(0, Sel1(T), Sel1(T)), Stage(1, BlendFactorAlpha(C, T), BlendFactorAlpha(C, T))};
  if (Pm(kind) && a && !d) {
    p.push_back(Stage(0, Mod(xc, A(D)), Mod(C, D)));
  } else if (d || a || Inv(kind)) {
    // Inverting kinds come here even with neither flag, because the complement in xc needs a stage
    // to act in.
    p.push_back(Stage(0, Mod(xc, D), Mod(C, D)));
    if (Pm(kind) && d && a) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
  }
  return p;
}

std::vector<StageEntry> Wipe(int kind, bool d, bool a, int m) {
  std::vector<StageEntry> p;
  if (kind == 1) return p;
  const Op cf = DrawColour(kind, d, a);
  // The same condition as in WithoutBlendTexture: true where DrawColour has not yet multiplied by
  // diffuse alpha.
  const bool finishModulates = Pm(kind) && a && (d || kind == 6);
  const Op finish = finishModulates ? Mod(C, A(D)) : Sel1(C);
  // The alpha, blend texture plus factor, is the result that matters here. The colour is replaced
  // by cf later, which never reads current.
  p.push_back(Stage(0, Sel2(D), Add(T, F)));
  if (m == 0) {
    p.push_back(Stage(1, cf, Mod(C, D)));
    if (finishModulates) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
  } else if (m == 1) {
    // This stage multiplies in the specular alpha and reads no texture, which moves the draw
    // texture to stage 2.
    p.push_back(Stage(1, Sel1(C), Mod(S, C)));
    p.push_back(Stage(1, cf, Mod(T, C)));
    // Needed even when finish only passes the colour on, since the diffuse alpha still has to be
    // multiplied in.
    if (a) p.push_back(Stage(0, finish, Mod(D, C)));
  } else {
    p.push_back(Stage(1, cf, Mod(T, C)));
    if (a) p.push_back(Stage(1, finish, Mod(D, C)));
  }
  return p;
}

std::vector<StageEntry> Mask(int kind, bool d, bool a) {
  std::vector<StageEntry> p;
  if (kind == 0 || kind == 4) {
    p.push_back(kind == 4 && a ? Stage(1, Mod(T, A(D)), Sel1(T)) : Stage(1, Sel1(T), Sel1(T)));
    p.push_back(Stage(0, Sel1(C), Mod(C, T)));
    if (d || a) p.push_back(Stage(0, Mod(C, D), Mod(C, D)));
  } else if (kind == 2 || kind == 5) {
    p = {Stage(0, Sel1(T), Sel1(T)), Stage(1, Sel1(C), Mod(C, T)), Stage(0, Mod(Not(C), D), Mod(C, D))};
    if (kind == 5 && a) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
  } else if (X4(kind)) {
    if (!d && !a) {
      // With no flags, the 4x colour and the mask's alpha share stage 1. With a flag, alpha needs
      // two products, mask and diffuse, so the 4x moves to a third stage.
      p = {Stage(0, Sel1(T), Sel1(T)), Stage(1, Mod4x(C, D), Mod(C, T))};
    } else {
      p = {Stage(0, Sel1(T), Sel1(T)), Stage(1, Sel1(C), Mod(C, T)), Stage(0, Mod4x(C, D), Mod(C, D))};
      if (kind == 6 && a) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
    }
  }
  return p;
}

// The stage after the last used one.
StageEntry Terminator() {
  StageEntry s;
  s.texCoord = -1;
  s.colorOp = s.alphaOp = D3DTOP_DISABLE;
  return s;
}

}  // namespace

// Kind 1 has no stages for b 1 to 3, so the result is then the terminator alone.
// TexturedProgram(5, 0, true, true, 1) gives three entries: Mod(Not(T), D), Mod(C, A(D)) and the
// terminator.
std::vector<StageEntry> TexturedProgram(int kind, int b, bool d, bool a, int m) {
  std::vector<StageEntry> p = b == 0   ? WithoutBlendTexture(kind, d, a, m)
                              : b == 1 ? CrossFade(kind, d, a)
                              : b == 2 ? Wipe(kind, d, a, m)
                                       : Mask(kind, d, a);
  p.push_back(Terminator());
  return p;
}

std::vector<StageEntry> UntexturedProgram(int kind) {
  // Indexed by kind, so kind must be 0 to 6 and the order is fixed.
  static const Op colours[7] = {Sel2(D), {D3DTOP_BLENDDIFFUSEALPHA, D, F}, Sel1(Not(D)), Mod4x(D, T),
                                Mod(D, A(D)), Mod(Not(D), A(D)), Mod4x(D, T)};
  std::vector<StageEntry> p{Stage(0, colours[kind], Sel2(D))};
  if (kind == 6) p.push_back(Stage(0, Mod(C, A(D)), Sel1(C)));
  // Unlike Terminator(), this end entry names diffuse for its arguments and keeps coordinate set
  // 0.
  StageEntry end = Stage(0, {D3DTOP_DISABLE, D, D}, {D3DTOP_DISABLE, D, D});
  p.push_back(end);
  return p;
}

std::vector<StageEntry> SubtractUntexturedProgram() {
  // Alpha argument 1 stays set and colour argument 2 is -1.
  return {Stage(0, Sel1(D), {D3DTOP_SELECTARG2, D, D}), Terminator()};
}

std::vector<int> TextureBindings(int b, int m) {
  switch (b) {
    case 0: return {1};
    // Stage 2 of the five-stage cross-fade multiplies by the factor and needs no texture; stage 3
    // needs the draw texture again.
    case 1: return {2, 1, 0, 1};
    case 2: return m == 1 ? std::vector<int>{2, 0, 1} : std::vector<int>{2, 1};
    default: return {1, 2};
  }
}

// Source, destination, operation; the same for alpha; stage kind,
// blending, separate alpha, alpha test on blend.
#define K kKeep
#define Z D3DBLEND_ZERO
#define O D3DBLEND_ONE
#define SC D3DBLEND_SRCCOLOR
#define ISC D3DBLEND_INVSRCCOLOR
#define SA D3DBLEND_SRCALPHA
#define ISA D3DBLEND_INVSRCALPHA
#define IDA D3DBLEND_INVDESTALPHA
#define DC D3DBLEND_DESTCOLOR
#define IDC D3DBLEND_INVDESTCOLOR
#define ADD_ D3DBLENDOP_ADD
#define RS D3DBLENDOP_REVSUBTRACT
// Rows 0, 6 and 7 have blending off and keep the factors as they are. Row 1 with source 0.8, alpha
// 0.25 and destination 0.4 gives 0.2 + 0.3 = 0.5. Row 16 subtracts the scaled source from the
// destination.
const BlendRow kBlendRows[32] = {
    {K, K, ADD_, K, K, ADD_, 0, 0, 0, 1},        {SA, ISA, ADD_, SA, ISA, ADD_, 0, 1, 0, 1},
    {SA, O, ADD_, SA, O, ADD_, 0, 1, 0, 1},      {IDC, Z, ADD_, IDA, Z, ADD_, 0, 1, 0, 1},
    {Z, SC, ADD_, Z, SA, ADD_, 0, 1, 0, 0},      {SA, O, ADD_, SA, O, ADD_, 0, 1, 0, 1},
    {K, K, ADD_, K, K, ADD_, 0, 0, 0, 1},        {K, K, ADD_, K, K, ADD_, 0, 0, 0, 1},
    {Z, O, ADD_, Z, O, ADD_, 0, 1, 0, 0},        {IDC, Z, ADD_, IDA, Z, ADD_, 0, 1, 0, 0},
    {SA, ISA, ADD_, SA, ISA, ADD_, 2, 1, 0, 1},  {Z, SC, ADD_, Z, SA, ADD_, 1, 1, 0, 1},
    {SA, ISA, ADD_, SA, ISA, ADD_, 3, 1, 0, 1},  {SA, O, ADD_, SA, O, ADD_, 3, 1, 0, 1},
    {O, Z, ADD_, O, Z, ADD_, 0, 1, 0, 0},        {O, ISA, ADD_, O, ISA, ADD_, 0, 1, 0, 0},
    {SA, O, RS, SA, O, RS, 0, 1, 0, 1},          {O, ISA, ADD_, O, ISA, ADD_, 4, 1, 0, 1},
    {O, O, ADD_, O, O, ADD_, 4, 1, 0, 1},        {O, O, RS, O, O, RS, 4, 1, 0, 1},
    {O, ISA, ADD_, O, ISA, ADD_, 5, 1, 0, 1},    {O, ISA, ADD_, O, ISA, ADD_, 6, 1, 0, 1},
    {O, O, ADD_, O, O, ADD_, 6, 1, 0, 1},        {Z, Z, ADD_, Z, Z, ADD_, 0, 1, 0, 0},
    {O, ISA, ADD_, O, ISA, ADD_, 0, 1, 0, 0},    {O, O, ADD_, Z, O, ADD_, 0, 1, 0, 0},
    {DC, ISA, ADD_, Z, O, ADD_, 0, 1, 1, 0},     {Z, ISC, ADD_, Z, ISA, ADD_, 0, 1, 1, 0},
    {SA, ISA, ADD_, O, ISA, ADD_, 0, 1, 1, 0},   {SA, O, ADD_, O, O, ADD_, 0, 1, 1, 0},
    {DC, ISA, ADD_, ISA, ISA, ADD_, 0, 1, 1, 0}, {O, ISC, ADD_, ISC, ISC, ADD_, 0, 1, 1, 0},
};
#undef K
#undef Z
#undef O
#undef SC
#undef ISC
#undef SA
#undef ISA
#undef IDA
#undef DC
#undef IDC
#undef ADD_
#undef RS

}  // namespace d3d9_test
