#pragma once
// Sending a draw's blend and texture-stage state to the device: each value
// only where it differs from what the device holds (everything while the
// state is forced), every value sent kept in g_D3D9DrawStateCurrent.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

// Binds a texture to pixel sampler `stage` and, below 4, to the vertex
// sampler of that number, and records it.
void Graphics_D3D9_DrawState_BindTexture(int stage, const void* texture);
// The header's render states, the texture factor's shader constant, the
// pixel shader (standard one on the shader path, none on the fixed path)
// and the stages; with shadow maps in use every stage of the record's
// count is sent (the maps lie past the program's stages).
void Graphics_D3D9_DrawState_Send(const D3D9DrawStateRecord& record, int keepOps, bool shaderPath,
                                  d3d9::IDirect3DPixelShader9* shader, bool shadowMaps);
// The factor constant is sent again by the next setup.
void Graphics_D3D9_DrawState_ForgetFactorConstant();

}  // namespace RuZiv
