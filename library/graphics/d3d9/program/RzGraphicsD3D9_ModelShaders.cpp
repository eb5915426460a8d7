#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"

#include <string>

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderFunction.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

d3d9::IDirect3DVertexShader9* g_VertexShaders[kD3D9ModelCodeSlots] = {};
d3d9::IDirect3DPixelShader9* g_PixelShaders[kD3D9ModelCodeSlots] = {};

int Digit(int value, int unit, int radix) { return (value / unit) % radix; }

D3D9ShaderFunction CodeOf(int slot) {
  const D3D9ShaderCodeSlot& code = g_D3D9ModelShaderCode[slot];
  return D3D9ShaderFunction(code.code, static_cast<std::size_t>(code.size));
}

bool HasCode(int slot) {
  return slot >= 0 && slot < kD3D9ModelCodeSlots && g_D3D9ModelShaderCode[slot].code != nullptr &&
         g_D3D9ModelShaderCode[slot].size > 0;
}

template <typename T>
void ReleaseAll(T* (&shaders)[kD3D9ModelCodeSlots]) {
  for (T*& shader : shaders) {
    if (shader != nullptr) GraphicsApi_IUnknown_Release(shader);
    shader = nullptr;
  }
}

}  // namespace

int Graphics_D3D9_ModelVertexShaderSlot(int v) {
  if (v < 0) return -1;
  const int specular = Digit(v, 1, 2);
  const int lit = Digit(v, 2, 20) != 0 ? 1 : 0;
  const int fog = Digit(v, 40, 4);
  const int tangent = Digit(v, 160, 2);
  const int skin = Digit(v, 320, 3);
  const int pass = Digit(v, 3840, 3);
  if (fog != 0 || pass == 1 || v / 11520 != 0) return -1;
  return ((skin * 2 + tangent) * 3 + pass) * 4 + lit * 2 + specular;
}

int Graphics_D3D9_ModelPixelShaderSlot(int p) {
  if (p < 0) return -1;
  const int specular = Digit(p, 1, 2);
  const int normalMap = Digit(p, 20, 2);
  const int specularMap = Digit(p, 40, 2);
  const int toonHighlight = Digit(p, 80, 2);
  const int rampMultiplied = Digit(p, 160, 2);
  const int sphere = Digit(p, 320, 3);
  const int toon = Digit(p, 960, 4);  // 0 none, 2 type 1, 3 type 2
  const int layers = Digit(p, 3840, 5);
  const int group = Digit(p, 19200, 12);
  const int type = Digit(p, 230400, 9);
  if (normalMap != 0 || specularMap != 0 || layers != 0 || group != 0 || type != 0 || p / 2073600 != 0) return -1;
  switch (toon) {
    case 0:
      return toonHighlight == 0 && rampMultiplied == 0 && sphere == 0 ? kD3D9ModelPixelSlotBase + specular : -1;
    case 2:
      return sphere == 0 ? kD3D9ModelPixelSlotBase + 2 + (rampMultiplied * 2 + toonHighlight) * 2 + specular : -1;
    case 3:
      return toonHighlight == 0 && rampMultiplied == 0 ? kD3D9ModelPixelSlotBase + 10 + sphere * 2 + specular : -1;
    default:
      return -1;
  }
}

int Graphics_D3D9_Model_SetupShader(int vertexIndex, int, int pixelIndex, int) {
  if (g_D3D9ProgrammableShadersInUse == 0 || g_D3D9Device == nullptr) return 0;
  const int vertexSlot = Graphics_D3D9_ModelVertexShaderSlot(vertexIndex);
  const int pixelSlot = Graphics_D3D9_ModelPixelShaderSlot(pixelIndex);
  if (!HasCode(vertexSlot) || !HasCode(pixelSlot)) return 0;
  d3d9::IDirect3DVertexShader9*& vertex = g_VertexShaders[vertexSlot];
  if (vertex == nullptr &&
      (GraphicsApi_IDirect3DDevice9_CreateVertexShader(CodeOf(vertexSlot).get(), &vertex) < 0 ||
       vertex == nullptr))
    return 0;
  d3d9::IDirect3DPixelShader9*& pixel = g_PixelShaders[pixelSlot];
  if (pixel == nullptr &&
      (GraphicsApi_IDirect3DDevice9_CreatePixelShader(CodeOf(pixelSlot).get(), &pixel) < 0 ||
       pixel == nullptr))
    return 0;
  Graphics_D3D9_StateCache_SetVertexShader(vertex, 0);
  Graphics_D3D9_StateCache_SetPixelShader(pixel, 0);
  return 1;
}

void Graphics_D3D9_ModelShaders_Release() {
  ReleaseAll(g_VertexShaders);
  ReleaseAll(g_PixelShaders);
}

}  // namespace RuZiv
