// The blend-mode table, and the stage programs of draws without a blend
// texture and of untextured draws, built from their rules. Programs with a
// blend texture are a single texture stage here, and no standard pixel
// shaders are made yet (the front end's shader flag stays off), so the
// setup takes the fixed-function path.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawPrograms.h"

#include "platform/directx/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

using namespace d3d9;

// Turns a blend-mode number and a few draw switches into fixed-function Direct3D 9 state: a row of
// blend factors, and a short list of texture-stage operations. A row's stage kind, 0 to 6, links
// the two by picking the colour arithmetic that goes with the row's factors. Both program builders
// fill static tables on their first call and then hand out pointers into them, so a caller must
// copy a program before changing it. The number of stages travels as an integer in the texture
// field of stage 0, which is therefore no texture to bind.
constexpr int K = -1;  // keep the device value
constexpr int kZero = D3DBLEND_ZERO, kOne = D3DBLEND_ONE, kSrcC = D3DBLEND_SRCCOLOR, kInvSrcC = D3DBLEND_INVSRCCOLOR,
              kSrcA = D3DBLEND_SRCALPHA, kInvSrcA = D3DBLEND_INVSRCALPHA, kInvDstA = D3DBLEND_INVDESTALPHA,
              kDstC = D3DBLEND_DESTCOLOR, kInvDstC = D3DBLEND_INVDESTCOLOR;
constexpr int kAdd = D3DBLENDOP_ADD, kRev = D3DBLENDOP_REVSUBTRACT;

// The row's position is the blend-mode number, so rows cannot be moved. Rows of stage kind 4 to 6
// have a source factor of one, since for them alpha is multiplied into the colour by the stages
// and not by the blender. Row 16 shows reverse subtraction, target minus source times source
// alpha: target 200 and source 100 at half alpha give about 150.
constexpr D3D9BlendModeRow kRows[kD3D9BlendModeRows] = {
    {K, K, kAdd, K, K, kAdd, 0, 0, 0, 1},
    {kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 0, 1, 0, 1},
    {kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 0, 1, 0, 1},
    {kInvDstC, kZero, kAdd, kInvDstA, kZero, kAdd, 0, 1, 0, 1},
    {kZero, kSrcC, kAdd, kZero, kSrcA, kAdd, 0, 1, 0, 0},
    {kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 0, 1, 0, 1},
    {K, K, kAdd, K, K, kAdd, 0, 0, 0, 1},
    {K, K, kAdd, K, K, kAdd, 0, 0, 0, 1},
    {kZero, kOne, kAdd, kZero, kOne, kAdd, 0, 1, 0, 0},
    {kInvDstC, kZero, kAdd, kInvDstA, kZero, kAdd, 0, 1, 0, 0},
    {kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 2, 1, 0, 1},
    {kZero, kSrcC, kAdd, kZero, kSrcA, kAdd, 1, 1, 0, 1},
    {kSrcA, kInvSrcA, kAdd, kSrcA, kInvSrcA, kAdd, 3, 1, 0, 1},
    {kSrcA, kOne, kAdd, kSrcA, kOne, kAdd, 3, 1, 0, 1},
    {kOne, kZero, kAdd, kOne, kZero, kAdd, 0, 1, 0, 0},
    {kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0, 1, 0, 0},
    {kSrcA, kOne, kRev, kSrcA, kOne, kRev, 0, 1, 0, 1},
    {kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 4, 1, 0, 1},
    {kOne, kOne, kAdd, kOne, kOne, kAdd, 4, 1, 0, 1},
    {kOne, kOne, kRev, kOne, kOne, kRev, 4, 1, 0, 1},
    {kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 5, 1, 0, 1},
    {kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 6, 1, 0, 1},
    {kOne, kOne, kAdd, kOne, kOne, kAdd, 6, 1, 0, 1},
    {kZero, kZero, kAdd, kZero, kZero, kAdd, 0, 1, 0, 0},
    {kOne, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0, 1, 0, 0},
    {kOne, kOne, kAdd, kZero, kOne, kAdd, 0, 1, 0, 0},
    {kDstC, kInvSrcA, kAdd, kZero, kOne, kAdd, 0, 1, 1, 0},
    {kZero, kInvSrcC, kAdd, kZero, kInvSrcA, kAdd, 0, 1, 1, 0},
    {kSrcA, kInvSrcA, kAdd, kOne, kInvSrcA, kAdd, 0, 1, 1, 0},
    {kSrcA, kOne, kAdd, kOne, kOne, kAdd, 0, 1, 1, 0},
    {kDstC, kInvSrcA, kAdd, kInvSrcA, kInvSrcA, kAdd, 0, 1, 1, 0},
    {kOne, kInvSrcC, kAdd, kInvSrcC, kInvSrcC, kAdd, 0, 1, 1, 0},
};

constexpr int T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR;
// Modifier bits, OR-ed onto an argument: the first reads 1 - x, the second copies alpha into the
// colour channels.
constexpr int kComplement = D3DTA_COMPLEMENT, kAlpha = D3DTA_ALPHAREPLICATE;

// The parameters run colour first and operation first, while the record is filled alpha first with
// each operation after its arguments; a swapped position would still compile. The casts are needed
// because braces refuse to narrow int to int16_t.
D3D9TextureStage Stage(int index, int colourOp, int colour1, int colour2, int alphaOp, int alpha1, int alpha2) {
  auto a = [](int arg) { return static_cast<std::int16_t>(arg); };
  return D3D9TextureStage{nullptr, index, 0, a(alpha1), a(alpha2), a(alphaOp), a(colour1), a(colour2), a(colourOp)};
}

// Both operations are disabled, which ends the stage pipeline; the -1 elsewhere is the value
// SendStageState leaves unsent.
D3D9TextureStage Terminator() {
  return D3D9TextureStage{nullptr, -1, -1, -1, -1, static_cast<std::int16_t>(D3DTOP_DISABLE), -1, -1,
                          static_cast<std::int16_t>(D3DTOP_DISABLE)};
}

struct Program {
  D3D9TextureStage stages[kD3D9TextureStages];
};

void Finish(Program* p, unsigned count) {
  // count must stay below kD3D9TextureStages, as the ending stage goes to that index; the builder
  // below reaches 2 at most.
  p->stages[count] = Terminator();
  p->stages[0].texture = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(count));
}

// The program of a draw without blend texture (texture at stage 0).
Program WithoutBlendTexture(int kind, int d, int a, int m) {
  Program p{};
  const bool inv = kind == 2 || kind == 5;
  const bool x4 = kind == 3 || kind == 6;
  const bool pm = kind >= 4;
  const int X = inv ? (T | kComplement) : T;
  D3D9TextureStage& s = p.stages[0];
  // The first match wins. Times-four kinds multiply by the diffuse colour even when d is 0. A
  // premultiplied kind with diffuse alpha alone applies that alpha at once: kind 5 with d = 0 and
  // a = 1 gives (1 - texture) x diffuse alpha in a single stage.
  if (x4) s = Stage(0, D3DTOP_MODULATE4X, T, D, 0, 0, 0);
  else if (d != 0) s = Stage(0, D3DTOP_MODULATE, X, D, 0, 0, 0);
  else if (pm && a != 0) s = Stage(0, D3DTOP_MODULATE, X, D | kAlpha, 0, 0, 0);
  else s = Stage(0, D3DTOP_SELECTARG1, X, -1, 0, 0, 0);
  // Mode 0 takes the diffuse alpha and ignores both the texture's alpha and a; modes 1 and 2 lead
  // to the same stage.
  if (m == 0) {
    s.alphaOp = D3DTOP_SELECTARG2, s.alphaArg1 = -1, s.alphaArg2 = D;
  } else if (a != 0) {
    s.alphaOp = D3DTOP_MODULATE, s.alphaArg1 = T, s.alphaArg2 = D;
  } else {
    s.alphaOp = D3DTOP_SELECTARG1, s.alphaArg1 = T, s.alphaArg2 = -1;
  }
  unsigned count = 1;
  // Fades towards the texture factor as the current alpha falls. With a white factor, alpha 0
  // gives white, which leaves the target unchanged under the multiplying row 11.
  if (kind == 1) p.stages[count++] = Stage(1, D3DTOP_BLENDCURRENTALPHA, C, F, D3DTOP_SELECTARG1, C, -1);
  // Diffuse alpha needs a stage of its own where stage 0 has spent its one multiplication on the
  // diffuse colour. Kind 6 does that whatever d is, hence its shorter condition.
  if (((kind == 4 || kind == 5) && d != 0 && a != 0) || (kind == 6 && a != 0))
    p.stages[count++] = Stage(0, D3DTOP_MODULATE, C, D | kAlpha, D3DTOP_SELECTARG1, C, -1);
  Finish(&p, count);
  return p;
}

}  // namespace

// An index outside the table gets row 0, which keeps the device's factors and turns blending off.
const D3D9BlendModeRow& Graphics_D3D9_BlendModeRow(int row) {
  return kRows[row >= 0 && row < kD3D9BlendModeRows ? row : 0];
}

const D3D9TextureStage* Graphics_D3D9_DrawStageProgram(int kind, int b, int d, int a, int m) {
  static Program programs[7][4][2][2][3];
  static bool made = false;
  if (!made) {
    for (int k = 0; k < 7; ++k)
      for (int bb = 0; bb < 4; ++bb)
        for (int dd = 0; dd < 2; ++dd)
          for (int aa = 0; aa < 2; ++aa)
            for (int mm = 0; mm < 3; ++mm) programs[k][bb][dd][aa][mm] = WithoutBlendTexture(k, dd, aa, mm);
    made = true;
  }
  // Out-of-range arguments land on the nearest entry, kind 9 on 6 and kind -1 on 0, so the lookup
  // stays inside the array.
  auto clamp = [](int v, int most) { return v < 0 ? 0 : v > most ? most : v; };
  return programs[clamp(kind, 6)][clamp(b, 3)][d != 0][a != 0][clamp(m, 2)].stages;
}

const D3D9TextureStage* Graphics_D3D9_UntexturedProgram(int row, unsigned* count, bool* whiteTexture) {
  static Program programs[kD3D9BlendModeRows];
  static unsigned counts[kD3D9BlendModeRows];
  static bool white[kD3D9BlendModeRows];
  static bool made = false;
  if (!made) {
    for (int r = 0; r < kD3D9BlendModeRows; ++r) {
      Program& p = programs[r];
      const int kind = kRows[r].stageKind;
      D3D9TextureStage& s = p.stages[0];
      switch (kind) {
        case 1: s = Stage(0, D3DTOP_BLENDDIFFUSEALPHA, D, F, 0, 0, 0); break;
        case 2: s = Stage(0, D3DTOP_SELECTARG1, D | kComplement, -1, 0, 0, 0); break;
        // These kinds read a texture although the draw has none, so white must be bound at stage 0
        // for the product to be four times the diffuse colour; whiteTexture reports that need.
        case 3:
        case 6: s = Stage(0, D3DTOP_MODULATE4X, D, T, 0, 0, 0); break;
        case 4: s = Stage(0, D3DTOP_MODULATE, D, D | kAlpha, 0, 0, 0); break;
        case 5: s = Stage(0, D3DTOP_MODULATE, D | kComplement, D | kAlpha, 0, 0, 0); break;
        default: s = Stage(0, D3DTOP_SELECTARG2, -1, D, 0, 0, 0); break;
      }
      s.alphaOp = D3DTOP_SELECTARG2, s.alphaArg1 = -1, s.alphaArg2 = D;
      counts[r] = 1;
      if (kind == 6) p.stages[counts[r]++] = Stage(0, D3DTOP_MODULATE, C, D | kAlpha, D3DTOP_SELECTARG1, C, -1);
      // Stage() rewrites the whole entry, texture field included, so this must come before the
      // count is stored there. Row 3 has stage kind 0, so its count is still 1.
      if (r == 3) s = Stage(0, D3DTOP_SELECTARG1, D, -1, D3DTOP_SELECTARG2, -1, D);
      white[r] = kind == 3 || kind == 6;
      D3D9TextureStage& end = p.stages[counts[r]];
      end = Stage(0, D3DTOP_DISABLE, D, D, D3DTOP_DISABLE, D, D);
      p.stages[0].texture = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(counts[r]));
    }
    made = true;
  }
  const int r = row >= 0 && row < kD3D9BlendModeRows ? row : 0;
  *count = counts[r];
  *whiteTexture = white[r];
  return programs[r].stages;
}

d3d9::IDirect3DPixelShader9* Graphics_D3D9_UntexturedPixelShader(int /*kind*/) { return nullptr; }
d3d9::IDirect3DPixelShader9* Graphics_D3D9_TexturedPixelShader(int /*b*/, int /*index*/) { return nullptr; }

}  // namespace RuZiv
