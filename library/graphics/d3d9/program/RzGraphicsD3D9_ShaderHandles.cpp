/*
 * Connects the shared shader handle code to Direct3D 9. Creating, releasing and remaking an entry
 * go through the shared functions, which receive kDeviceCalls and with it the routines here that
 * make or release the device object and supply error texts. The two Set functions go the other
 * way: they look an entry up by handle and put its device object into the state cache.
 */
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"

#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderFunction.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShaderEntries.h"

namespace RuZiv {

namespace {

// The device object of `kind` (vertex or pixel only); null when the device
// refuses the code.
void* MakeObject(const void* code, int size, int kind, int loadingThread) {
  // Must stay alive until the create call returns, since the function pointer below points into
  // its copy of the code.
  const D3D9ShaderFunction given(code, static_cast<std::size_t>(size));
  const win32::DWORD* function = given.get();
  // Stays in place for a kind that is neither vertex nor pixel, so such a request ends in null
  // without reaching the device.
  win32::HRESULT result = win32::E_INVALIDARG;
  void* object = nullptr;
  if (kind == kShaderKindVertex) {
    d3d9::IDirect3DVertexShader9* made = nullptr;
    result = GraphicsApi_IDirect3DDevice9_CreateVertexShader_ASync(function, &made, loadingThread);
    object = made;
  } else if (kind == kShaderKindPixel) {
    d3d9::IDirect3DPixelShader9* made = nullptr;
    result = GraphicsApi_IDirect3DDevice9_CreatePixelShader_ASync(function, &made, loadingThread);
    object = made;
  }
  // Only S_OK counts as success; a different result gives null, even a non-negative one.
  return result == win32::S_OK ? object : nullptr;
}

void ReleaseObject(int /*kind*/, void* object) {
  GraphicsApi_IUnknown_Release(static_cast<win32::IUnknown*>(object));
}

const char16_t* FailureText(int kind) {
  switch (kind) {
    case kShaderKindVertex:
      return u"頂点シェーダーの作成に失敗しました\n";
    case kShaderKindPixel:
      return u"ピクセルシェーダーの作成に失敗しました\n";
    default:
      return u"対応していないタイプのシェーダーを作成しようとしました\n";
  }
}

// The shared code sees device objects as untyped pointers, so these routines alone know their
// Direct3D types.
const ShaderDeviceCalls kDeviceCalls = {&MakeObject, &ReleaseObject, &FailureText, u"メモリの確保に失敗しました"};

}  // namespace

int Graphics_D3D9_CreateShader(const ShaderCreation* creation) {
  if (creation == nullptr) return -1;
  return Graphics_ShaderEntry_Create(*creation, kDeviceCalls);
}

// Null is accepted and does nothing; the result is 0 either way.
int Graphics_D3D9_ReleaseShader(ShaderHandleEntry* shader) {
  if (shader != nullptr) Graphics_ShaderEntry_ReleaseObject(shader, kDeviceCalls);
  return 0;
}

void Graphics_D3D9_MakeShaderAgain(ShaderHandleEntry* shader) {
  Graphics_ShaderEntry_MakeObjectAgain(shader, kDeviceCalls);
}

int Graphics_D3D9_Shader_SetVertexShaderHandle(ObjectHandle handle) {
  // The kind asked for here must match the cast below, because deviceShader is untyped and
  // MakeObject chose its real type by kind.
  ShaderHandleEntry* shader = Graphics_ShaderEntry_OfKind(handle, kShaderKindVertex);
  if (shader == nullptr) return -1;
  Graphics_D3D9_StateCache_SetVertexShader(static_cast<d3d9::IDirect3DVertexShader9*>(shader->deviceShader),
                                           0);
  return 0;
}

int Graphics_D3D9_Shader_SetPixelShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = Graphics_ShaderEntry_OfKind(handle, kShaderKindPixel);
  // Returning before the state cache is touched leaves the current pixel shader set when the
  // lookup fails.
  if (shader == nullptr) return -1;
  Graphics_D3D9_StateCache_SetPixelShader(static_cast<d3d9::IDirect3DPixelShader9*>(shader->deviceShader), 0);
  return 0;
}

}  // namespace RuZiv
