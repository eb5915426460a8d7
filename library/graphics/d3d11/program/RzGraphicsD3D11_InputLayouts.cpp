/*
 * Describes vertex formats to Direct3D and makes the input layouts that tie them to vertex shader
 * code. The element functions fill a caller's array and return the count; Make passes that array
 * to the device with the matching shader's code. The standard and transfer layouts are made
 * together and need the base shader code expanded beforehand. Model layouts are made one at a time
 * on request, and that path expands the model code and makes the vertex shader itself. Release
 * unbinds a layout from the state cache before dropping it.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"

#include "library/core/log/RzLog.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

d3d11::ID3D11InputLayout* g_D3D11InputLayoutBase[kD3D11StandardInputLayouts];
d3d11::ID3D11InputLayout* g_D3D11InputLayoutTransfer;
d3d11::ID3D11InputLayout* g_D3D11InputLayoutTransfer8;
d3d11::ID3D11InputLayout* g_D3D11InputLayoutModel[2][3];

namespace {

using Element = d3d11::D3D11_INPUT_ELEMENT_DESC;
constexpr dxgi::DXGI_FORMAT kFloat4 = dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT;
constexpr dxgi::DXGI_FORMAT kFloat3 = dxgi::DXGI_FORMAT_R32G32B32_FLOAT;
constexpr dxgi::DXGI_FORMAT kFloat2 = dxgi::DXGI_FORMAT_R32G32_FLOAT;
// Colours are listed as R8G8B8A8 and switched to the device's byte order.
constexpr dxgi::DXGI_FORMAT kColour = dxgi::DXGI_FORMAT_R8G8B8A8_UNORM;
constexpr dxgi::DXGI_FORMAT kIndices = dxgi::DXGI_FORMAT_R8G8B8A8_UINT;

// The elements all read input slot 0 and advance once per vertex; offset counts bytes from the
// start of the vertex.
Element E(const char* semantic, unsigned index, dxgi::DXGI_FORMAT format, unsigned offset) {
  return {semantic, index, format, 0, offset, d3d11::D3D11_INPUT_PER_VERTEX_DATA, 0};
}

// The standard forms, each ended by an element without a semantic.
const Element kStandard[kD3D11StandardInputLayouts][10] = {
    {E("POSITION", 0, kFloat4, 0), E("COLOR", 0, kColour, 16), {}},
    {E("POSITION", 0, kFloat4, 0), E("COLOR", 0, kColour, 16), E("TEXCOORD", 0, kFloat2, 20), {}},
    {E("POSITION", 0, kFloat4, 0),
     E("COLOR", 0, kColour, 16),
     E("COLOR", 1, kColour, 20),
     E("TEXCOORD", 0, kFloat2, 24),
     E("TEXCOORD", 1, kFloat2, 32),
     {}},
    {E("POSITION", 0, kFloat3, 0), E("COLOR", 0, kColour, 12), {}},
    {E("POSITION", 0, kFloat3, 0), E("COLOR", 0, kColour, 12), E("TEXCOORD", 0, kFloat2, 16), {}},
    {E("POSITION", 0, kFloat3, 0),
     E("NORMAL", 0, kFloat3, 12),
     E("COLOR", 0, kColour, 24),
     E("COLOR", 1, kColour, 28),
     E("TEXCOORD", 0, kFloat2, 32),
     E("TEXCOORD", 1, kFloat2, 40),
     {}},
    {E("POSITION", 0, kFloat3, 0),
     E("POSITION", 1, kFloat4, 12),
     E("NORMAL", 0, kFloat3, 28),
     E("TANGENT", 0, kFloat3, 40),
     E("BINORMAL", 0, kFloat3, 52),
     E("COLOR", 0, kColour, 64),
     E("COLOR", 1, kColour, 68),
     E("TEXCOORD", 0, kFloat2, 72),
     E("TEXCOORD", 1, kFloat2, 80),
     {}},
};

// The device takes blue, green, red, alpha colours.
Element InDeviceOrder(Element element) {
  // kColour doubles as the mark of a colour element, so float and index formats pass through
  // unchanged.
  if (element.Format == kColour) element.Format = dxgi::DXGI_FORMAT_B8G8R8A8_UNORM;
  return element;
}

// Direct3D checks the elements against the input signature in the shader code, so the code must
// belong to a vertex shader that reads this form. An entry with null code fails without a device
// call. After a failure *layout is null.
int Make(const Element* elements, int count, const D3D11ShaderCode& code, d3d11::ID3D11InputLayout** layout) {
  if (code.code == nullptr || GraphicsApi_ID3D11Device_CreateInputLayout(
                                  elements, static_cast<win32::UINT>(count), code.code,
                                  static_cast<d3d11::SIZE_T>(code.size), layout) != win32::S_OK) {
    *layout = nullptr;
    return -1;
  }
  return 0;
}

void Release(d3d11::ID3D11InputLayout** layout) {
  if (*layout != nullptr) {
    // Unbound through the cache first, so that the cache does not keep a released layout as the
    // current one.
    if (g_D3D11StateCache.inputLayout == *layout) Graphics_D3D11_StateCache_SetInputLayout(nullptr);
    GraphicsApi_ID3D11InputLayout_Release(*layout);
  }
  *layout = nullptr;
}

}  // namespace

int Graphics_D3D11_InputLayout_StandardElements(int layout, Element* elements) {
  if (layout < 0 || layout >= kD3D11StandardInputLayouts) return 0;
  int count = 0;
  // Each form ends at the empty element, whose SemanticName is null. The longest form fills nine
  // of the ten places, so a tenth element would need a larger table to keep its end mark.
  for (const Element* e = kStandard[layout]; e->SemanticName != nullptr; ++e)
    elements[count++] = InDeviceOrder(*e);
  return count;
}

// A coordinates value other than 8 gives the form with two. Each coordinate takes 8 bytes after
// the 8-byte position: the second starts at 16 and ends at 24, the eighth starts at 64 and ends at
// 72, which are the two transfer strides.
int Graphics_D3D11_InputLayout_TransferElements(int coordinates, Element* elements) {
  elements[0] = E("POSITION", 0, kFloat2, 0);
  const int count = coordinates == 8 ? 8 : 2;
  for (int i = 0; i < count; ++i)
    elements[1 + i] = E("TEXCOORD", static_cast<unsigned>(i), kFloat2, 8 + 8 * static_cast<unsigned>(i));
  return 1 + count;
}

int Graphics_D3D11_InputLayout_ModelElements(int tangentSpace, int skinning, Element* elements) {
  int n = 0;
  elements[n++] = E("POSITION", 0, kFloat3, 0);
  elements[n++] = E("NORMAL", 0, kFloat3, 12);
  elements[n++] = InDeviceOrder(E("COLOR", 0, kColour, 24));
  elements[n++] = InDeviceOrder(E("COLOR", 1, kColour, 28));
  elements[n++] = E("TEXCOORD", 0, kFloat4, 32);
  elements[n++] = E("TEXCOORD", 1, kFloat4, 48);
  // Where the skinning data starts: 64 after the common elements, or 88 once tangent and binormal
  // add 12 bytes each.
  unsigned base = 64;
  if (tangentSpace != 0) {
    elements[n++] = E("TANGENT", 0, kFloat3, 64);
    elements[n++] = E("BINORMAL", 0, kFloat3, 76);
    base = 88;
  }
  // A set of four weights takes 20 bytes, 4 for the indices and 16 for the weights. With tangent
  // space and skinning 2, the second set starts at 88 + 20 = 108 and the vertex ends at 128. That
  // longest form has 12 elements.
  if (skinning >= 1) {
    elements[n++] = E("BLENDINDICES", 0, kIndices, base);
    elements[n++] = E("BLENDWEIGHT", 0, kFloat4, base + 4);
  }
  if (skinning >= 2) {
    elements[n++] = E("BLENDINDICES", 1, kIndices, base + 20);
    elements[n++] = E("BLENDWEIGHT", 1, kFloat4, base + 24);
  }
  return n;
}

// A failure leaves the layouts made so far in place; the release at the start of the next call, or
// Base_Release, drops them.
int Graphics_D3D11_InputLayout_Base_Create() {
  Graphics_D3D11_InputLayout_Base_Release();
  Log_Add(u"各種 ID3D11InputLayout の作成.... ");
  Element elements[16];
  for (int layout = 0; layout < kD3D11StandardInputLayouts; ++layout) {
    const int count = Graphics_D3D11_InputLayout_StandardElements(layout, elements);
    // Form and shader share a number, so the code entries from kD3D11BaseCodeSimpleVertex on must
    // keep the order of kStandard.
    if (Make(elements, count, g_D3D11BaseShaderCode[kD3D11BaseCodeSimpleVertex + layout],
             &g_D3D11InputLayoutBase[layout]) != 0) {
      Log_Add(u"標準描画用の ID3D11InputLayout の作成に失敗\n");
      return -1;
    }
  }
  int count = Graphics_D3D11_InputLayout_TransferElements(2, elements);
  if (Make(elements, count, g_D3D11BaseShaderCode[kD3D11BaseCodeTransferVertex],
           &g_D3D11InputLayoutTransfer) != 0) {
    Log_Add(u"単純転送用の ID3D11InputLayout の作成に失敗\n");
    return -1;
  }
  count = Graphics_D3D11_InputLayout_TransferElements(8, elements);
  if (Make(elements, count, g_D3D11BaseShaderCode[kD3D11BaseCodeTransferVertex8],
           &g_D3D11InputLayoutTransfer8) != 0) {
    Log_Add(u"テクスチャ座標8個の単純転送用の ID3D11InputLayout の作成に失敗\n");
    return -1;
  }
  Log_Add(u"成功\n");
  return 0;
}

int Graphics_D3D11_InputLayout_Base_Release() {
  for (d3d11::ID3D11InputLayout*& layout : g_D3D11InputLayoutBase) Release(&layout);
  Release(&g_D3D11InputLayoutTransfer);
  Release(&g_D3D11InputLayoutTransfer8);
  return 0;
}

int Graphics_D3D11_InputLayout_Model_Create(int tangentSpace, int skinning) {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  // Checked before either value is used as an index.
  if (tangentSpace < 0 || tangentSpace > 1 || skinning < 0 || skinning > 2) return -1;
  d3d11::ID3D11InputLayout** layout = &g_D3D11InputLayoutModel[tangentSpace][skinning];
  if (*layout != nullptr) return 0;
  // Tangent space picks a group of three and skinning the place within it: 1 and 2 give 1 * 3 + 2
  // = 5. The first six entries of the model code table must keep this order.
  const int form = tangentSpace * 3 + skinning;
  if (Graphics_D3D11_ShaderCode_ExpandModel() == 0) return -1;
  const D3D11ShaderCode& code = g_D3D11ModelShaderCode[form];
  // A vertex shader made here stays even if the layout then fails, so a retry only has to make the
  // layout.
  if (g_D3D11ModelVertexShaders[form] == nullptr &&
      (code.code == nullptr ||
       Graphics_D3D11_VertexShaderArray_Create(&code, &g_D3D11ModelVertexShaders[form], 1) != 0)) {
    Log_Add(u"Graphics_D3D11_InputLayout_Model_Create で頂点シェーダーの作成に失敗しました\n");
    return -1;
  }
  Element elements[16];
  const int count = Graphics_D3D11_InputLayout_ModelElements(tangentSpace, skinning, elements);
  return Make(elements, count, code, layout);
}

void Graphics_D3D11_InputLayout_Model_Release() {
  // The vertex shaders made along with these layouts are left alone; a later Model_Create finds
  // and reuses them.
  for (auto& row : g_D3D11InputLayoutModel)
    for (d3d11::ID3D11InputLayout*& layout : row) Release(&layout);
}

}  // namespace RuZiv
