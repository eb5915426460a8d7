#pragma once
// The fixed-function texture-stage programs a 2D draw is built from when
// programmable shaders are not used: one per stage kind, blend-texture
// case, diffuse flags and alpha mode, and one per stage kind for draws
// without a texture.

#include <cstdint>

namespace RuZiv {

// One texture stage of a draw's state; -1 in any field below the texture
// leaves the device's value as it is.
struct D3D9TextureStage {
  // IDirect3DBaseTexture9*, or a graph or shadow-map handle in a record
  // passed with handles. In a stored program, entry 0 holds the stage
  // count here and every other entry 0.
  const void* texture;
  int texCoordIndex;  // D3DTSS_TEXCOORDINDEX
  int resultToTemp;   // D3DTSS_RESULTARG: D3DTA_TEMP when non-zero, D3DTA_CURRENT when 0
  std::int16_t alphaArg1, alphaArg2, alphaOp;  // D3DTA_*, D3DTOP_*
  std::int16_t colorArg1, colorArg2, colorOp;
};

inline constexpr int kD3D9StageProgramStages = 16;

struct D3D9StageProgram {
  D3D9TextureStage stages[kD3D9StageProgramStages];
};

// Blend-texture cases: none, then the three blend types.
enum D3D9BlendTextureCase : int {
  kD3D9BlendTextureNone = 0,
  kD3D9BlendTextureCrossFade = 1,  // type 0: by the texture factor's alpha
  kD3D9BlendTextureWipe = 2,       // type 1: by the blend texture's alpha against a border
  kD3D9BlendTextureMask = 3,       // type 2: the blend texture's alpha masks
};
inline constexpr int kD3D9BlendTextureCases = 4;

// Alpha modes: the texture's alpha ignored, taken as an alpha channel, or
// only tested.
enum D3D9AlphaMode : int { kD3D9AlphaNone = 0, kD3D9AlphaChannel = 1, kD3D9AlphaTest = 2 };

inline constexpr int kD3D9StagePrograms = 336;

// Index of the program for (stage kind, blend-texture case, use diffuse
// colour, use diffuse alpha, alpha mode).
constexpr int D3D9StageProgramIndex(int kind, int blendCase, int diffuseColour, int diffuseAlpha, int alphaMode) {
  return (((kind * 4 + blendCase) * 2 + diffuseColour) * 2 + diffuseAlpha) * 3 + alphaMode;
}

// The table of stored programs, built on first use.
const D3D9StageProgram* Graphics_D3D9_StagePrograms();
const D3D9StageProgram& Graphics_D3D9_StageProgram(int kind, int blendCase, int diffuseColour, int diffuseAlpha,
                                                   int alphaMode);
// The program of an untextured draw of a stage kind; for kinds 3 and 6 the
// caller binds the front end's white texture at stage 0.
const D3D9StageProgram& Graphics_D3D9_UntexturedStageProgram(int kind);
// Subtraction by the stages where the device has no blend operations.
const D3D9StageProgram& Graphics_D3D9_UntexturedSubtractProgram();
// The stage count a stored program keeps in its first entry.
int Graphics_D3D9_StageProgramCount(const D3D9StageProgram& program);

}  // namespace RuZiv
