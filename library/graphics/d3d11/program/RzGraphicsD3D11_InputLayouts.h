#pragma once
// The input layouts: one per standard vertex form (made with the code of
// the standard vertex shader of the same number), the two transfer forms,
// and the model renderer's six (tangent space or not, skinning none, 4 or
// 8 weights). Vertex colours are four bytes in blue, green, red, alpha
// order on this back end.

#include "platform/directx/d3d11/d3d11.h"

namespace RuZiv {

inline constexpr int kD3D11StandardInputLayouts = 7;
// Bytes per vertex of each standard form.
inline constexpr int kD3D11StandardVertexStrides[kD3D11StandardInputLayouts] = {20, 28, 40, 16, 24, 48, 88};
inline constexpr int kD3D11TransferVertexStride = 24;
inline constexpr int kD3D11Transfer8VertexStride = 72;

extern d3d11::ID3D11InputLayout* g_D3D11InputLayoutBase[kD3D11StandardInputLayouts];
extern d3d11::ID3D11InputLayout* g_D3D11InputLayoutTransfer;
extern d3d11::ID3D11InputLayout* g_D3D11InputLayoutTransfer8;
// [tangent space][skinning].
extern d3d11::ID3D11InputLayout* g_D3D11InputLayoutModel[2][3];

// The elements of standard form `layout` (0-6), of the transfer forms, and
// of a model form, with colours in the back end's byte order. The count
// is returned; `elements` holds at least 16.
int Graphics_D3D11_InputLayout_StandardElements(int layout, d3d11::D3D11_INPUT_ELEMENT_DESC* elements);
int Graphics_D3D11_InputLayout_TransferElements(int coordinates, d3d11::D3D11_INPUT_ELEMENT_DESC* elements);
int Graphics_D3D11_InputLayout_ModelElements(int tangentSpace, int skinning,
                                             d3d11::D3D11_INPUT_ELEMENT_DESC* elements);

// Releases the old ones and makes the standard and transfer layouts,
// logged. 0; -1 at the first that fails.
int Graphics_D3D11_InputLayout_Base_Create();
int Graphics_D3D11_InputLayout_Base_Release();
// -1 without a device or when the layout (or the vertex shader it is made
// with) cannot be made; 0, doing nothing, when it exists.
int Graphics_D3D11_InputLayout_Model_Create(int tangentSpace, int skinning);
void Graphics_D3D11_InputLayout_Model_Release();

}  // namespace RuZiv
