#pragma once
// The 2D back end's texture-stage programs and blend rows, written out in
// the test from their rules: textured programs by stage kind, blend-texture
// case, diffuse flags and alpha mode; the programs of untextured draws; the
// 32 blend rows.

#include <vector>

#include "tests/platform/directx/d3d9_stage_reference.h"

namespace d3d9_test {

// kind 0-6; b 0 (no blend texture) or 1-3 (blend-texture types 0-2); d, a
// the use-diffuse-colour and use-diffuse-alpha flags; m the alpha mode
// (0 none, 1 alpha channel, 2 alpha test). Stages up to the terminator.
std::vector<StageEntry> TexturedProgram(int kind, int b, bool d, bool a, int m);
// The programs of untextured draws by stage kind; kinds 3 and 6 read a
// white texture at stage 0.
std::vector<StageEntry> UntexturedProgram(int kind);
// The subtract row's untextured program (without device blend operations).
std::vector<StageEntry> SubtractUntexturedProgram();

// Which stages hold the draw texture (1) and the blend texture (2), 0 none.
std::vector<int> TextureBindings(int b, int m);

inline constexpr int kKeep = -1;
struct BlendRow {
  int source, dest, op, sourceAlpha, destAlpha, alphaOp, kind, blending, separateAlpha, alphaTestOnBlend;
};
extern const BlendRow kBlendRows[32];

}  // namespace d3d9_test
