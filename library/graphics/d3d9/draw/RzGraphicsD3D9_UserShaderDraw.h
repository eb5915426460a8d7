#pragma once
// The device state for a draw with the user's shaders (the front end's
// selected vertex and pixel shader and its sixteen user-shader texture
// slots), as the image filters draw on Direct3D 9.

namespace RuZiv {

// flags: draw flags for the draw settings; vertexTypeIndex: a standard
// declaration with the user's vertex shader (0 and above), or none (below
// 0: the 2D vertices with two coordinate sets when twoD, else the 3D ones,
// fed by the fixed-function vertex stage); areaFlag: the shader-constant
// areas 0 and 1 in use (else 0 and 3). The pixel shader's set-up result:
// 0, or -1 when no user pixel shader is selected (or without a device).
int Graphics_D3D9_SetupUserShaderDraw(int flags, int vertexTypeIndex, int twoD, int areaFlag);

}  // namespace RuZiv
