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

// The families' first slots (base.pack).
constexpr int kMainVertexSlots = 0;
constexpr int kShadowDrawingVertexSlots = 192;
constexpr int kOutlineVertexSlots = 198;
constexpr int kShadowDrawingPixelSlot = kD3D9ModelPixelSlotBase;
constexpr int kMainPixelSlots = kD3D9ModelPixelSlotBase + 1;
// The forms of the main pixel family: standard by second layer 0-4, then
// the toon types' options.
constexpr int kToonType1Forms = 5;
constexpr int kToonType2Forms = 9;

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
  if (v < 0 || v / 11520 != 0) return -1;
  const int specular = Digit(v, 1, 2);
  const int lit = Digit(v, 2, 20) != 0 ? 1 : 0;
  const int fog = Digit(v, 40, 4);
  const int tangent = Digit(v, 160, 2);
  const int skin = Digit(v, 320, 3);
  const int shadow = Digit(v, 960, 4);
  const int pass = Digit(v, 3840, 3);
  if (shadow > 1) return -1;
  switch (pass) {
    case 0:
      return kMainVertexSlots + specular + 2 * (lit + 2 * (fog + 4 * (tangent + 2 * (skin + 3 * shadow))));
    case 1:
      return kShadowDrawingVertexSlots + tangent + 2 * skin;
    default:
      return kOutlineVertexSlots + fog + 4 * (tangent + 2 * skin);
  }
}

int Graphics_D3D9_ModelPixelShaderSlot(int p) {
  if (p < 0 || p / 2073600 != 0) return -1;
  const int specular = Digit(p, 1, 2);
  const int normalMap = Digit(p, 20, 2);
  const int specularMap = Digit(p, 40, 2);
  const int toonHighlight = Digit(p, 80, 2);
  const int rampMultiplied = Digit(p, 160, 2);
  const int sphere = Digit(p, 320, 3);
  const int toon = Digit(p, 960, 4);  // 0 none, 2 type 1, 3 type 2
  const int layers = Digit(p, 3840, 5);
  const int group = Digit(p, 19200, 12);  // shadow read + 4 x drawing into a shadow map
  const int type = Digit(p, 230400, 9);
  if (group % 4 > 1 || group >= 8) return -1;
  if (group >= 4) return kShadowDrawingPixelSlot;
  int form = 0;
  switch (toon) {
    case 0:
      if (toonHighlight != 0 || rampMultiplied != 0 || sphere != 0 || (type >= 1 && type <= 2)) return -1;
      form = layers;
      break;
    case 2:
      if (sphere != 0 || type != 0) return -1;
      form = kToonType1Forms + rampMultiplied * 2 + toonHighlight;
      break;
    case 3:
      if (toonHighlight != 0 || rampMultiplied != 0 || type != 0) return -1;
      form = kToonType2Forms + sphere;
      break;
    default:
      return -1;
  }
  return kMainPixelSlots + specular + 2 * (normalMap + 2 * (specularMap + 2 * (group + 2 * form)));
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
