#pragma once
// What the 2D setup reads from the blend-mode table, the texture-stage
// programs and the standard 2D pixel shaders.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "platform/directx/d3d9.h"

namespace RuZiv {

inline constexpr int kD3D9BlendModeRows = 32;

// One row of the blend-mode table; -1 factors leave the device value.
struct D3D9BlendModeRow {
  int sourceBlend;
  int destinationBlend;
  int blendOperation;
  int sourceBlendAlpha;
  int destinationBlendAlpha;
  int blendOperationAlpha;
  int stageKind;
  int alphaBlendEnable;
  int separateAlphaBlendEnable;
  int alphaTestOnBlend;
};

const D3D9BlendModeRow& Graphics_D3D9_BlendModeRow(int row);
// The stage program for (stage kind, blend-texture case b 0-3, use-diffuse-
// colour, use-diffuse-alpha, alpha mode m 0-2): 16 stages, stage 0's
// texture field holding the stage count.
const D3D9TextureStage* Graphics_D3D9_DrawStageProgram(int kind, int b, int d, int a, int m);
// The program of an untextured draw with a blend-table row (16 stages);
// `count` gets its stage count, `whiteTexture` whether stage 0 samples the
// front end's white texture.
const D3D9TextureStage* Graphics_D3D9_UntexturedProgram(int row, unsigned* count, bool* whiteTexture);
// The standard 2D pixel shaders (variant 0): untextured by stage kind, and
// textured by blend-texture case b at kind x 4 + ignore-colour x 2 + (m = 0).
d3d9::IDirect3DPixelShader9* Graphics_D3D9_UntexturedPixelShader(int kind);
d3d9::IDirect3DPixelShader9* Graphics_D3D9_TexturedPixelShader(int b, int index);

}  // namespace RuZiv
