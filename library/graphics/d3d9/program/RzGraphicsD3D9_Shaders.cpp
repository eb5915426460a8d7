/*
 * Decides whether 2D drawing on the Direct3D 9 device uses programmable shaders, and makes, looks
 * up and releases the objects this needs. The base step first releases what is there, then checks
 * the device's shader versions, expands the shader archive and creates the vertex, pixel and mask
 * shaders; a failure on the way turns programmable shaders off. The objects share one global
 * table, in which an empty slot means a shader that was not made. The base step's release also
 * drops the vertex declarations, so the step that makes those has to run after it.
 */
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelDeclarations.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ModelShaders.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderFunction.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"

namespace RuZiv {

D3D9StandardShaders g_D3D9StandardShaders;

namespace {

using namespace d3d9;

// Empties the slot after the release, so releasing the same slot twice does nothing the second
// time.
template <typename T>
void ReleaseObject(T** object) {
  if (*object != nullptr) GraphicsApi_IUnknown_Release(*object);
  *object = nullptr;
}

// When the archive has no entry of that name, the result is built from a null pointer and size 0,
// so callers look at found before using the code.
D3D9ShaderFunction CodeOf(const char* name, bool* found) {
  std::uint64_t size = 0;
  const unsigned char* bytes = Graphics_D3D9_ShaderCode_FindBase(name, &size);
  *found = bytes != nullptr;
  return D3D9ShaderFunction(bytes, static_cast<std::size_t>(size));
}

// A pixel shader of the archive into *slot: true when it was made or is
// not in the archive (the slot stays empty).
bool MakePixelShader(const char* name, IDirect3DPixelShader9** slot) {
  bool found = false;
  const D3D9ShaderFunction code = CodeOf(name, &found);
  if (!found) return true;
  return GraphicsApi_IDirect3DDevice9_CreatePixelShader(code.get(), slot) >= 0 && *slot != nullptr;
}

// Stops at the first shader the device refuses; those made before it stay in the table until the
// next release. A full run asks for 7 x 2 = 14 untextured and 4 x 7 x 2 x 2 x 2 = 224 textured
// shaders.
bool MakeStandardPixelShaders() {
  D3D9StandardShaders& s = g_D3D9StandardShaders;
  char name[48];
  for (int kind = 0; kind < 7; ++kind)
    for (int v = 0; v < kD3D9ShaderVariants; ++v) {
      Graphics_D3D9_UntexturedPixelShaderName(name, kind, v);
      if (!MakePixelShader(name, &s.untextured[kind][v])) return false;
    }
  for (int b = 0; b < 4; ++b)
    for (int kind = 0; kind < 7; ++kind)
      for (int c = 0; c < 2; ++c)
        for (int a = 0; a < 2; ++a)
          for (int v = 0; v < kD3D9ShaderVariants; ++v) {
            // The loop counters are both the table indices and the digits in the name, so the
            // order of the array's dimensions and of the name's fields must change together.
            Graphics_D3D9_TexturedPixelShaderName(name, b, kind, c, a, v);
            if (!MakePixelShader(name, &s.textured[b][kind][c][a][v])) return false;
          }
  return true;
}

bool MakeMaskShaders() {
  D3D9StandardShaders& s = g_D3D9StandardShaders;
  if (!MakePixelShader("ps_mask_blend.pso", &s.maskBlend)) return false;
  // The order is that of the slots in maskChannel and maskChannelReverse: i = 1 loads the shader
  // whose name ends in chr.pso into slot 1.
  static const char kChannels[4] = {'a', 'r', 'g', 'b'};
  char name[48];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "ps_mask_blend_use_grhandle_ch%c.pso", kChannels[i]);
    if (!MakePixelShader(name, &s.maskChannel[i])) return false;
    std::snprintf(name, sizeof name, "ps_mask_blend_use_grhandle_ch%c_reverse.pso", kChannels[i]);
    if (!MakePixelShader(name, &s.maskChannelReverse[i])) return false;
  }
  return true;
}

// The front end's shader flag follows, so that the image filters run on
// the device exactly when the shaders are there.
void NotUsed() {
  g_D3D9ProgrammableShadersInUse = 0;
  g_GraphicsState.shadersAvailable = 0;
  Log_Add(u"プログラマブルシェーダーを使用しません\n");
}

// Steps 3-7 of the decision; false when the shaders are not used after all.
bool MakeBaseShaders() {
  // The flag goes up before anything is made; each false return below leads the caller to NotUsed,
  // which takes it down again.
  g_D3D9ProgrammableShadersInUse = 1;
  if (Graphics_D3D9_ShaderCode_ExpandBase() == 0) {
    Log_Add(u"シェーダーコードを展開するメモリ領域の確保に失敗しました\n");
    return false;
  }
  bool found = false;
  const D3D9ShaderFunction vertex = CodeOf("Base2DVertexShader.vso", &found);
  // As with the pixel shaders, a name missing from the archive is no failure; only a refusal by
  // the device is.
  if (found && (GraphicsApi_IDirect3DDevice9_CreateVertexShader(vertex.get(),
                                                                &g_D3D9StandardShaders.base2DVertex) < 0 ||
                g_D3D9StandardShaders.base2DVertex == nullptr)) {
    Log_Add(u"２Ｄ描画用基本頂点シェーダーオブジェクトの作成に失敗しました\n");
    return false;
  }
  if (!MakeStandardPixelShaders()) {
    Log_Add(u"基本シェーダーオブジェクトの作成に失敗しました\n");
    return false;
  }
  if (!MakeMaskShaders()) {
    Log_Add(u"マスク処理用シェーダーオブジェクトの作成に失敗しました\n");
    return false;
  }
  return true;
}

// Elements (offset, type, usage, usage index) of one standard declaration,
// all in stream 0.
struct DeclarationElement {
  int offset, type, usage, index;
};

constexpr int kF2 = D3DDECLTYPE_FLOAT2, kF3 = D3DDECLTYPE_FLOAT3, kF4 = D3DDECLTYPE_FLOAT4,
              kCol = D3DDECLTYPE_D3DCOLOR;
constexpr int kPos = D3DDECLUSAGE_POSITION, kNrm = D3DDECLUSAGE_NORMAL, kClr = D3DDECLUSAGE_COLOR,
              kTex = D3DDECLUSAGE_TEXCOORD, kTan = D3DDECLUSAGE_TANGENT, kBin = D3DDECLUSAGE_BINORMAL;

// One row of the table below; the longest row fills all 10 elements.
struct StandardDeclaration {
  int count;
  DeclarationElement elements[10];
};

// The row number is the slot in the declarations array. Offsets are running sums of the element
// sizes (FLOAT4 16, FLOAT3 12, FLOAT2 8, D3DCOLOR 4): in row 0 the position ends at 16, the colour
// at 20 and the texture coordinates at 28. They must match the vertices in memory, so inserting an
// element moves every later offset. Rows 2, 4, 10 and 11 repeat the layouts of 0, 3, 7 and 8 but
// get objects of their own.
const StandardDeclaration kStandardDeclarations[kD3D9StandardDeclarations] = {
    {3, {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}, {20, kF2, kTex, 0}}},
    {2, {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}}},
    {3, {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}, {20, kF2, kTex, 0}}},
    {5, {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}, {20, kCol, kClr, 1}, {24, kF2, kTex, 0}, {32, kF2, kTex, 1}}},
    {5, {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}, {20, kCol, kClr, 1}, {24, kF2, kTex, 0}, {32, kF2, kTex, 1}}},
    {2, {{0, kF3, kPos, 0}, {12, kCol, kClr, 0}}},
    {3, {{0, kF3, kPos, 0}, {12, kCol, kClr, 0}, {16, kF2, kTex, 0}}},
    {6,
     {{0, kF3, kPos, 0}, {12, kF3, kNrm, 0}, {24, kCol, kClr, 0}, {28, kCol, kClr, 1}, {32, kF2, kTex, 0},
      {40, kF2, kTex, 1}}},
    {9,
     {{0, kF3, kPos, 0}, {12, kF4, kPos, 1}, {28, kF3, kNrm, 0}, {40, kF3, kTan, 0}, {52, kF3, kBin, 0},
      {64, kCol, kClr, 0}, {68, kCol, kClr, 1}, {72, kF2, kTex, 0}, {80, kF2, kTex, 1}}},
    {10,
     {{0, kF4, kPos, 0}, {16, kCol, kClr, 0}, {20, kF2, kTex, 0}, {28, kF2, kTex, 1}, {36, kF2, kTex, 2},
      {44, kF2, kTex, 3}, {52, kF2, kTex, 4}, {60, kF2, kTex, 5}, {68, kF2, kTex, 6}, {76, kF2, kTex, 7}}},
    {6,
     {{0, kF3, kPos, 0}, {12, kF3, kNrm, 0}, {24, kCol, kClr, 0}, {28, kCol, kClr, 1}, {32, kF2, kTex, 0},
      {40, kF2, kTex, 1}}},
    {9,
     {{0, kF3, kPos, 0}, {12, kF4, kPos, 1}, {28, kF3, kNrm, 0}, {40, kF3, kTan, 0}, {52, kF3, kBin, 0},
      {64, kCol, kClr, 0}, {68, kCol, kClr, 1}, {72, kF2, kTex, 0}, {80, kF2, kTex, 1}}},
};

void ReleaseDeclarations() {
  for (auto*& declaration : g_D3D9StandardShaders.declarations) ReleaseObject(&declaration);
  Graphics_D3D9_ModelDeclarations_Release();
}

}  // namespace

void Graphics_D3D9_UntexturedPixelShaderName(char* name, int kind, int variant) {
  // The limit of 48 is fixed here, not passed in, so a smaller buffer would be overrun. Kind 3
  // with variant 1 gives ps_nonetex_type3_ach1.pso.
  std::snprintf(name, 48, "ps_nonetex_type%d_ach%d.pso", kind, variant);
}

void Graphics_D3D9_TexturedPixelShaderName(char* name, int blendCase, int kind, int ignoreColour, int ignoreAlpha,
                                           int variant) {
  // With one-digit arguments the name takes 43 characters and its terminator, which fits the 48
  // bytes.
  std::snprintf(name, 48, "ps_blend%d_type%d_igcolor%d_igtalpha%d_ach%d.pso", blendCase, kind, ignoreColour,
                ignoreAlpha, variant);
}

IDirect3DPixelShader9* Graphics_D3D9_TexturedPixelShader(int blendCase, int kind, int ignoreColour, int alphaMode,
                                                         int variant) {
  if (blendCase < 0 || blendCase > 3 || kind < 0 || kind > 6 || variant < 0 || variant > 1) return nullptr;
  // The flags are folded to 0 or 1 before indexing. Alpha mode 0 picks index 1, the shaders that
  // ignore the texture's alpha; modes 1 and 2 share index 0.
  return g_D3D9StandardShaders.textured[blendCase][kind][ignoreColour != 0][alphaMode == 0][variant];
}

IDirect3DPixelShader9* Graphics_D3D9_UntexturedPixelShader(int kind, int variant) {
  if (kind < 0 || kind > 6 || variant < 0 || variant > 1) return nullptr;
  return g_D3D9StandardShaders.untextured[kind][variant];
}

int Graphics_D3D9_Shader_CreateBase() {
  Graphics_D3D9_Shader_ReleaseBase();
  g_D3D9ProgrammableShadersInUse = 0;
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  // Vertex and pixel support must come from the same pair: 3.0 for both or 2.0 for both.
  const bool qualifies = (info.vertexShader30 != 0 && info.pixelShader30 != 0) ||
                         (info.vertexShader20 != 0 && info.pixelShader20 != 0);
  if (!qualifies) {
    NotUsed();
  } else if (!MakeBaseShaders()) {
    NotUsed();
  } else {
    g_GraphicsState.shadersAvailable = 1;
    Log_Add(u"プログラマブルシェーダーを使用します\n");
  }
  // These two constants are set whether or not the shaders are used, and the result is 1 in either
  // case.
  static const float kVertexBase[4] = {0, 1, 0, 0};
  static const float kPixelBase[4] = {0, 0.5f, 1, 2};
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 0, 0, kVertexBase, 1, 1);
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 3, 0, 0, kPixelBase, 1, 1);
  return 1;
}

int Graphics_D3D9_Shader_CreateAll() {
  ReleaseDeclarations();
  for (int i = 0; i < kD3D9StandardDeclarations; ++i) {
    const StandardDeclaration& d = kStandardDeclarations[i];
    // One element more than the longest row, for the end marker.
    D3DVERTEXELEMENT9 elements[11] = {};
    for (int e = 0; e < d.count; ++e) {
      const DeclarationElement& x = d.elements[e];
      elements[e] = {0, static_cast<std::uint16_t>(x.offset), static_cast<std::uint8_t>(x.type),
                     D3DDECLMETHOD_DEFAULT, static_cast<std::uint8_t>(x.usage), static_cast<std::uint8_t>(x.index)};
    }
    // Stream 0xFF is Direct3D's end marker; the device reads elements until it meets it, so it
    // goes right after the row's last used element.
    elements[d.count] = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
    GraphicsApi_IDirect3DDevice9_CreateVertexDeclaration(elements, &g_D3D9StandardShaders.declarations[i]);
  }
  Graphics_D3D9_ModelDeclarations_Create();
  return 0;
}

int Graphics_D3D9_Shader_ReleaseAll() {
  // Without a device the table is left as it is, slots included.
  if (g_D3D9Device == nullptr) return 0;
  // The shaders are taken off the device through the state cache before their objects are
  // released, so that neither still refers to one of them.
  Graphics_D3D9_StateCache_ResetVertexShader(0);
  Graphics_D3D9_StateCache_ResetPixelShader(0);
  ReleaseDeclarations();
  D3D9StandardShaders& s = g_D3D9StandardShaders;
  ReleaseObject(&s.base2DVertex);
  for (auto& kind : s.untextured)
    for (auto*& shader : kind) ReleaseObject(&shader);
  for (auto& b : s.textured)
    for (auto& kind : b)
      for (auto& c : kind)
        for (auto& a : c)
          for (auto*& shader : a) ReleaseObject(&shader);
  ReleaseObject(&s.maskBlend);
  for (auto*& shader : s.maskChannel) ReleaseObject(&shader);
  for (auto*& shader : s.maskChannelReverse) ReleaseObject(&shader);
  Graphics_D3D9_ModelShaders_Release();
  return 0;
}

// Releases everything, the declarations and model shaders too, not just what the base step made.
int Graphics_D3D9_Shader_ReleaseBase() { return Graphics_D3D9_Shader_ReleaseAll(); }

}  // namespace RuZiv
