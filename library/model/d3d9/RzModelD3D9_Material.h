#pragma once
// A mesh's material turned into Direct3D 9 device state before its
// triangle lists are drawn: the fixed-function material and switches, the
// cull mode, the blend and alpha test of the back end's external draw
// state, the shader-variant digits, and the texture stages (samplers of the
// built-in shaders, or fixed-function combiner stages). The outline pass of
// toon materials has its own, smaller set-up.

#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/model/RzModelRecords.h"

namespace RuZiv {

// Which way the texture stages of the current mesh draw were last applied;
// a list drawn the other way applies them again.
enum ModelD3D9StageMarker : int {
  kModelD3D9StagesNotSet = 0,
  kModelD3D9StagesShaderPath = 1,
  kModelD3D9StagesFixedFunction = 2,
};

// The four shader-variant indices of a mesh draw (mixed-radix numbers the
// back end decodes).
struct ModelD3D9ShaderIndices {
  int vertex;
  int pixel;
  int perPixelVertex;
  int perPixelPixel;
};

// Material, culling, RGB constant, alpha test and blend, specular and
// vertex-colour switches, the lighting switch and the shader-variant
// digits. False, setting nothing, when the mesh's diffuse alpha is at most
// 1e-7. `specular` receives the specular switch.
bool MDL_D3D9_SetupMaterial(int* vertexIndex, int* pixelIndex, int* perPixelVertexIndex, int* perPixelPixelIndex,
                            D3D9DrawStateRecord* state, ModelMesh* mesh, int* specular);
// The main pass's texture stages, for the built-in shaders (`shaderPath`
// 1) or the fixed-function combiner; ends by applying the record.
void MDL_D3D9_SetupTextureStages(int specular, D3D9DrawStateRecord* state, ModelMesh* mesh, int shaderPath);
// Material, width constant, culling, RGB constant and blend of the
// outline pass.
void MDL_D3D9_SetupOutlineMaterial(D3D9DrawStateRecord* state, ModelMesh* mesh, float width);
// The outline pass's texture stages (the white texture); applies the record.
void MDL_D3D9_SetupPlainTextureStages(ModelMesh* mesh, D3D9DrawStateRecord* state, int shaderPath);

}  // namespace RuZiv
