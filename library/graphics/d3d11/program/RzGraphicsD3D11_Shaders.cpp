/*
 * Owns the back end's shader objects and answers two small questions about alpha testing and the
 * shader model. A table of standard sets drives both creation and release: each row ties a range
 * of the basic code table to the global slots its objects go into. CreateAll first releases what
 * exists, then expands the basic package, then makes the rows in order. ReleaseAll unbinds the
 * shaders before releasing them and also empties the 3D and model slots, which are not filled
 * here.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ModelShaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// These globals start out null, which is what lets CreateAll release everything before anything
// was made.
d3d11::ID3D11VertexShader* g_D3D11VertexShaderSimple[kD3D11SimpleVertexShaderCount];
d3d11::ID3D11PixelShader* g_D3D11PixelShaderNoTex2D[kD3D11PixelShaderNoTex2DCount];
d3d11::ID3D11PixelShader* g_D3D11PixelShaderTex2D[kD3D11PixelShaderTex2DCount];
d3d11::ID3D11PixelShader* g_D3D11PixelShaderMask;
d3d11::ID3D11PixelShader* g_D3D11PixelShaderMaskInverted;
d3d11::ID3D11PixelShader* g_D3D11PixelShaderMask2[kD3D11MaskShaderKindCount];
d3d11::ID3D11PixelShader* g_D3D11PixelShaderMaskInverted2[kD3D11MaskShaderKindCount];
d3d11::ID3D11VertexShader* g_D3D11VertexShaderTransfer;
d3d11::ID3D11VertexShader* g_D3D11VertexShaderTransfer8;
d3d11::ID3D11PixelShader* g_D3D11PixelShaderTransfer;
d3d11::ID3D11VertexShader* g_D3D11Normal3DVertexShaders[kD3D11Normal3DVertexSlots];
d3d11::ID3D11PixelShader* g_D3D11Normal3DPixelShaders[kD3D11Normal3DPixelSlots];
d3d11::ID3D11VertexShader* g_D3D11ModelVertexShaders[kD3D11ModelVertexForms];

namespace {

// Empties each slot after releasing it, so a second pass finds null and releases nothing twice. A
// single object is passed as its address with a count of 1.
void Release(d3d11::ID3D11VertexShader** shaders, int count) {
  for (int i = 0; i < count; ++i) {
    if (shaders[i] != nullptr) GraphicsApi_ID3D11VertexShader_Release(shaders[i]);
    shaders[i] = nullptr;
  }
}

void Release(d3d11::ID3D11PixelShader** shaders, int count) {
  for (int i = 0; i < count; ++i) {
    if (shaders[i] != nullptr) GraphicsApi_ID3D11PixelShader_Release(shaders[i]);
    shaders[i] = nullptr;
  }
}

// One standard set: made from its slots of the basic table, or logged with
// the number of the shader that failed.
struct StandardSet {
  bool vertex;
  // Points at the first slot. The slots hold vertex shader pointers when `vertex` is true and
  // pixel shader pointers otherwise, so the flag must match the array or the casts in ReleaseSet
  // and CreateSet go wrong.
  void* objects;
  // Index of the set's first pair in g_D3D11BaseShaderCode; the rest follow without a gap.
  int firstCode;
  int count;
  // Log format with one %d, which takes the shader's number within its set, counted from 0.
  const char16_t* failure;
};

const char16_t kPlainMaskFailure[] =
    u"マスク処理用のピクセルシェーダーオブジェクト No.%d の作成に失敗しました\n";
const char16_t kInvertedMaskFailure[] =
    u"反転効果マスク処理用のピクセルシェーダーオブジェクト No.%d の作成に失敗しました\n";

// The rows are made in this order, and creation stops at the first failure. The single mask shader
// and the set of four share a message, so No.0 in the log can mean either of them.
const StandardSet kStandardSets[] = {
    {true, g_D3D11VertexShaderSimple, kD3D11BaseCodeSimpleVertex, kD3D11SimpleVertexShaderCount,
     u"標準描画用の複雑な処理を行わない頂点シェーダーオブジェクト No.%d の作成に失敗しました\n"},
    {false, g_D3D11PixelShaderNoTex2D, kD3D11BaseCodeNoTex2D, kD3D11PixelShaderNoTex2DCount,
     u"固定機能パイプライン互換のピクセルシェーダーオブジェクト( テクスチャなし ) No.%d "
     u"の作成に失敗しました\n"},
    {false, g_D3D11PixelShaderTex2D, kD3D11BaseCodeTex2D, kD3D11PixelShaderTex2DCount,
     u"固定機能パイプライン互換のピクセルシェーダーオブジェクト( テクスチャあり ) No.%d "
     u"の作成に失敗しました\n"},
    {false, &g_D3D11PixelShaderMask, kD3D11BaseCodeMask, 1, kPlainMaskFailure},
    {false, &g_D3D11PixelShaderMaskInverted, kD3D11BaseCodeMaskInverted, 1, kInvertedMaskFailure},
    {false, g_D3D11PixelShaderMask2, kD3D11BaseCodeMask2, kD3D11MaskShaderKindCount, kPlainMaskFailure},
    {false, g_D3D11PixelShaderMaskInverted2, kD3D11BaseCodeMaskInverted2, kD3D11MaskShaderKindCount,
     kInvertedMaskFailure},
    {true, &g_D3D11VertexShaderTransfer, kD3D11BaseCodeTransferVertex, 1,
     u"単純転送用の頂点シェーダーオブジェクト No.%d の作成に失敗しました\n"},
    {true, &g_D3D11VertexShaderTransfer8, kD3D11BaseCodeTransferVertex8, 1,
     u"テクスチャ座標8個の単純転送用の頂点シェーダーオブジェクト No.%d の作成に失敗しました\n"},
    {false, &g_D3D11PixelShaderTransfer, kD3D11BaseCodeTransferPixel, 1,
     u"単純転送用のピクセルシェーダーオブジェクト No.%d の作成に失敗しました\n"},
};

void ReleaseSet(const StandardSet& set) {
  if (set.vertex) {
    Release(static_cast<d3d11::ID3D11VertexShader**>(set.objects), set.count);
  } else {
    Release(static_cast<d3d11::ID3D11PixelShader**>(set.objects), set.count);
  }
}

int CreateSet(const StandardSet& set) {
  // For example, the set without a texture starts at 7, so its shader 3 comes from pair 10 of the
  // basic table.
  const D3D11ShaderCode* code = g_D3D11BaseShaderCode + set.firstCode;
  return set.vertex ? Graphics_D3D11_VertexShaderArray_Create(
                          code, static_cast<d3d11::ID3D11VertexShader**>(set.objects), set.count)
                    : Graphics_D3D11_PixelShaderArray_Create(
                          code, static_cast<d3d11::ID3D11PixelShader**>(set.objects), set.count);
}

}  // namespace

int Graphics_D3D11_VertexShaderArray_Create(const D3D11ShaderCode* code, d3d11::ID3D11VertexShader** shaders,
                                            int count) {
  for (int i = 0; i < count; ++i) {
    if (GraphicsApi_ID3D11Device_CreateVertexShader(code[i].code, static_cast<d3d11::SIZE_T>(code[i].size),
                                                    nullptr, &shaders[i]) != win32::S_OK) {
      // Leaves null rather than whatever the failed call put there, so a later release skips the
      // slot.
      shaders[i] = nullptr;
      // The offset of one keeps a failure of shader 0 apart from success: shader 0 gives -1,
      // shader 2 gives -3.
      return -1 - i;
    }
  }
  return 0;
}

int Graphics_D3D11_PixelShaderArray_Create(const D3D11ShaderCode* code, d3d11::ID3D11PixelShader** shaders,
                                           int count) {
  for (int i = 0; i < count; ++i) {
    if (GraphicsApi_ID3D11Device_CreatePixelShader(code[i].code, static_cast<d3d11::SIZE_T>(code[i].size),
                                                   nullptr, &shaders[i]) != win32::S_OK) {
      shaders[i] = nullptr;
      return -1 - i;
    }
  }
  return 0;
}

int Graphics_D3D11_Shader_CreateAll() {
  // The creation below overwrites the slots, so objects still in them would leak without this.
  Graphics_D3D11_Shader_ReleaseAll();
  Log_Add(u"シェーダーコード関係の初期化.... ");
  g_GraphicsState.shadersAvailable = 1;
  // Must come before the sets, whose code pointers lead into the expanded package. Here 0 means
  // failure, unlike in the functions around it.
  if (Graphics_D3D11_ShaderCode_ExpandBase() == 0) {
    Log_Add(u"シェーダーコードを展開するメモリ領域の確保に失敗しました\n");
    g_GraphicsState.shadersAvailable = 0;
    return -1;
  }
  for (const StandardSet& set : kStandardSets) {
    const int result = CreateSet(set);
    if (result != 0) {
      // Turns the result back into the shader's number: -3 gives 2.
      Log_Printf(set.failure, -1 - result);
      // The sets made so far stay in their slots until the next ReleaseAll.
      return -1;
    }
  }
  Log_Add(u"成功\n");
  return 0;
}

int Graphics_D3D11_Shader_ReleaseAll() {
  // Without a device nothing is released and the slots keep their pointers.
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  Graphics_D3D11_StateCache_ResetVertexShader(0);
  D3D11StateCache& cache = g_D3D11StateCache;
  // The unbinding call is spared when the record shows no pixel shader, unless setting is forced
  // and the record is not relied on.
  if (cache.pixelShader != nullptr || g_D3D11StateForceSet != 0) {
    GraphicsApi_ID3D11DeviceContext_PSSetShader(nullptr, nullptr, 0);
    // The record is cleared along with the binding, so that it does not keep the address of an
    // object released below.
    cache.pixelShader = nullptr;
    cache.pixelShaderStandard = 0;
  }
  for (const StandardSet& set : kStandardSets) ReleaseSet(set);
  Release(g_D3D11Normal3DVertexShaders, kD3D11Normal3DVertexSlots);
  Release(g_D3D11Normal3DPixelShaders, kD3D11Normal3DPixelSlots);
  Release(g_D3D11ModelVertexShaders, kD3D11ModelVertexForms);
  Graphics_D3D11_ModelShaders_Release();
  return 0;
}

int Graphics_D3D11_IsCustomAlphaTest(int alphaTestOn, int comparison) {
  // With the test off the answer is 0 whatever the comparison is.
  return alphaTestOn != 0 && comparison != d3d11::D3D11_COMPARISON_GREATER ? 1 : 0;
}

int Graphics_D3D11_GetSupportedShaderModel() {
  // The result is the shader model times 100, so the 10.x levels give 400 for model 4. A level not
  // listed gives 0.
  switch (g_D3D11FeatureLevel) {
    case d3d11::D3D_FEATURE_LEVEL_9_1:
    case d3d11::D3D_FEATURE_LEVEL_9_2:
    case d3d11::D3D_FEATURE_LEVEL_9_3:
      return 200;
    case d3d11::D3D_FEATURE_LEVEL_10_0:
    case d3d11::D3D_FEATURE_LEVEL_10_1:
      return 400;
    case d3d11::D3D_FEATURE_LEVEL_11_0:
    case d3d11::D3D_FEATURE_LEVEL_11_1:
      return 500;
    default:
      return 0;
  }
}

// The dispatch's name for it.
int Graphics_D3D11_SupportedShaderModel() { return Graphics_D3D11_GetSupportedShaderModel(); }

}  // namespace RuZiv
