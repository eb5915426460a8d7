// Writing the 3D state's shader constants: every one goes into area 0 of
// the shader-constant cache, claimed, so the base drawing owns it unless a
// higher area (the image filters, the model renderer) takes the register.

#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"

namespace RuZiv {

namespace {

constexpr int kVertexFloatFile = 0;
constexpr int kVertexBoolFile = 2;
constexpr int kPixelFloatFile = 3;
constexpr int kBaseArea = 0;

void Write(int file, int start, const void* values, int registers) {
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, file, kBaseArea, start, values, registers, 1);
}

}  // namespace

void D3D9Scene3D_WriteVertexFloats(int start, const float* values, int registers) {
  Write(kVertexFloatFile, start, values, registers);
}

void D3D9Scene3D_WritePixelFloats(int start, const float* values, int registers) {
  Write(kPixelFloatFile, start, values, registers);
}

void D3D9Scene3D_WriteVertexBool(int index, bool value) {
  const int word = value ? 1 : 0;
  Write(kVertexBoolFile, index, &word, 1);
}

void D3D9Scene3D_WriteVertexMatrix(int start, const float m[16]) {
  float columns[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) columns[c * 4 + r] = m[r * 4 + c];
  D3D9Scene3D_WriteVertexFloats(start, columns, 4);
}

}  // namespace RuZiv
