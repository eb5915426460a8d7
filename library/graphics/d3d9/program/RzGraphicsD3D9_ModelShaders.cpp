#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"

#include <cstdint>
#include <string>

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderFunction.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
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

// What a main pixel shader is chosen by, decoded from either pixel index.
struct PixelDigits {
  int specular, normalMap, specularMap, toonHighlight, rampMultiplied, sphere;
  int toonType;  // 0 standard (and types 3-8), 1 or 2
  int layers;
  int group;  // shadow read + 4 x drawing into a shadow map
  bool kindsClash;  // the toon and shading-type digits name different kinds
};

// -1 for options the material's kind does not have.
int MainPixelSlot(const PixelDigits& d) {
  if (d.group % 4 > 1 || d.group >= 8) return -1;
  if (d.group >= 4) return kShadowDrawingPixelSlot;
  if (d.kindsClash) return -1;
  int form = 0;
  switch (d.toonType) {
    case 0:
      if (d.toonHighlight != 0 || d.rampMultiplied != 0 || d.sphere != 0) return -1;
      form = d.layers;
      break;
    case 1:
      if (d.sphere != 0) return -1;
      form = kToonType1Forms + d.rampMultiplied * 2 + d.toonHighlight;
      break;
    default:
      if (d.toonHighlight != 0 || d.rampMultiplied != 0) return -1;
      form = kToonType2Forms + d.sphere;
      break;
  }
  return kMainPixelSlots + d.specular + 2 * (d.normalMap + 2 * (d.specularMap + 2 * (d.group + 2 * form)));
}

// A main pass whose light-combination digit names some light.
bool LitMainPass(int vertexIndex) { return Digit(vertexIndex, 3840, 3) == 0 && Digit(vertexIndex, 2, 20) != 0; }

// The kinds of lights 0-5 a per-pixel pixel index names.
const std::uint8_t* SixLightKinds(int perPixelPixelIndex) {
  return g_D3D9LightVariants.sixKinds[Digit(perPixelPixelIndex, 2, kD3D9SixLightVariants)];
}

// The shader-model-3.0 family lights up to six lights: it is taken while
// more than three are on, on a device with vertex and pixel shader 3.0.
// Whether more than three are on is read from the index, which the mesh
// draw took before its material could switch the device's lighting off
// (as the toon materials do) and so clear the back end's flag.
bool SixLightFamilyWanted(int perPixelPixelIndex) {
  const std::uint8_t* kinds = SixLightKinds(perPixelPixelIndex);
  const bool moreThanThree = kinds[3] != 0 || kinds[4] != 0 || kinds[5] != 0;
  return moreThanThree && g_D3D9DeviceInfo.vertexShader30 != 0 && g_D3D9DeviceInfo.pixelShader30 != 0;
}

// The kinds of lights 0-5 the six-light family lights, from its
// light-combination digit, for its pixel shader.
void WriteSixLightKinds(int perPixelPixelIndex) {
  float kinds[8] = {};
  const std::uint8_t* six = SixLightKinds(perPixelPixelIndex);
  for (int i = 0; i < 6; ++i) kinds[i] = six[i];
  D3D9Scene3D_WritePixelFloats(kD3D9PsModelLightKinds, kinds, 2);
}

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

int Graphics_D3D9_ModelPerPixelVertexShaderSlot(int v) {
  if (v < 0 || v / 48 != 0) return -1;
  return kD3D9ModelPerPixelVertexSlotBase + Digit(v, 1, 4) + 4 * (Digit(v, 4, 2) + 2 * Digit(v, 8, 3));
}

int Graphics_D3D9_ModelPixelShaderSlot(int p) {
  if (p < 0 || p / 2073600 != 0) return -1;
  const int toon = Digit(p, 960, 4);  // 0 none, 2 type 1, 3 type 2
  const int type = Digit(p, 230400, 9);
  const bool clash = toon == 1 || (toon == 0 && type >= 1 && type <= 2) || (toon != 0 && type != 0);
  return MainPixelSlot({Digit(p, 1, 2), Digit(p, 20, 2), Digit(p, 40, 2), Digit(p, 80, 2), Digit(p, 160, 2),
                        Digit(p, 320, 3), toon == 0 ? 0 : toon - 1, Digit(p, 3840, 5), Digit(p, 19200, 12), clash});
}

int Graphics_D3D9_ModelPerPixelPixelShaderSlot(int p) {
  if (p < 0 || p / 322560 != 0) return -1;
  const int toon = Digit(p, 161280, 2);
  const int toonType2 = Digit(p, 8064, 2);
  return MainPixelSlot({Digit(p, 1, 2), Digit(p, 168, 2), Digit(p, 336, 2), Digit(p, 672, 2), Digit(p, 1344, 2),
                        Digit(p, 2688, 3), toon == 0 ? 0 : 1 + toonType2, Digit(p, 16128, 5), Digit(p, 80640, 2),
                        toon == 0 && toonType2 != 0});
}

int Graphics_D3D9_Model_SetupShader(int vertexIndex, int perPixelVertexIndex, int pixelIndex,
                                    int perPixelPixelIndex) {
  if (g_D3D9ProgrammableShadersInUse == 0 || g_D3D9Device == nullptr) return 0;
  const bool lit = LitMainPass(vertexIndex);
  int vertexSlot = Graphics_D3D9_ModelVertexShaderSlot(vertexIndex);
  int pixelSlot = Graphics_D3D9_ModelPixelShaderSlot(pixelIndex);
  const int sixLightVertexSlot = Graphics_D3D9_ModelPerPixelVertexShaderSlot(perPixelVertexIndex);
  const int sixLightPixelSlot = Graphics_D3D9_ModelPerPixelPixelShaderSlot(perPixelPixelIndex);
  const bool sixLights = lit && sixLightPixelSlot >= 0 && SixLightFamilyWanted(perPixelPixelIndex) &&
                         HasCode(sixLightVertexSlot) && HasCode(sixLightPixelSlot);
  if (sixLights) {
    vertexSlot = sixLightVertexSlot;
    pixelSlot = sixLightPixelSlot;
  }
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
  if (sixLights) WriteSixLightKinds(perPixelPixelIndex);
  Graphics_D3D9_StateCache_SetVertexShader(vertex, 0);
  Graphics_D3D9_StateCache_SetPixelShader(pixel, 0);
  return 1;
}

void Graphics_D3D9_ModelShaders_Release() {
  ReleaseAll(g_VertexShaders);
  ReleaseAll(g_PixelShaders);
}

}  // namespace RuZiv
