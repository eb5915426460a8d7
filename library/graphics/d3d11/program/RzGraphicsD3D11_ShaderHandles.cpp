/*
 * Makes Direct3D 11 shader objects for shader handles, releases them and binds them through the
 * state cache. Creation and release by entry go through the shared shader-entry functions, which
 * are given kDeviceCalls and so reach MakeObject and ReleaseObject here. Across a device reset the
 * handles stay: the objects are released before the old device goes, and afterwards the walk over
 * the handle table fills the empty entries from the code they keep.
 */
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShaderEntries.h"

namespace RuZiv {

namespace {

// The device object of `kind` from the code; null when the device refuses it.
void* MakeObject(const void* code, int size, int kind, int loadingThread) {
  const auto length = static_cast<d3d11::SIZE_T>(size);
  // Starts as a failure, so a kind outside the three cases ends in null without a device call.
  win32::HRESULT result = win32::E_INVALIDARG;
  void* object = nullptr;
  switch (kind) {
    case kShaderKindVertex: {
      d3d11::ID3D11VertexShader* made = nullptr;
      result = GraphicsApi_ID3D11Device_CreateVertexShader_ASync(code, length, nullptr, &made, loadingThread);
      object = made;
      break;
    }
    case kShaderKindPixel: {
      d3d11::ID3D11PixelShader* made = nullptr;
      result = GraphicsApi_ID3D11Device_CreatePixelShader_ASync(code, length, nullptr, &made, loadingThread);
      object = made;
      break;
    }
    case kShaderKindGeometry: {
      d3d11::ID3D11GeometryShader* made = nullptr;
      result =
          GraphicsApi_ID3D11Device_CreateGeometryShader_ASync(code, length, nullptr, &made, loadingThread);
      object = made;
      break;
    }
    default:
      break;
  }
  // Only S_OK counts as made; another success code also gives null.
  return result == win32::S_OK ? object : nullptr;
}

// The object comes untyped, so `kind` must be the one it was made with: it alone picks the cast.
// An unknown kind releases nothing.
void ReleaseObject(int kind, void* object) {
  switch (kind) {
    case kShaderKindVertex:
      GraphicsApi_ID3D11VertexShader_Release(static_cast<d3d11::ID3D11VertexShader*>(object));
      break;
    case kShaderKindPixel:
      GraphicsApi_ID3D11PixelShader_Release(static_cast<d3d11::ID3D11PixelShader*>(object));
      break;
    case kShaderKindGeometry:
      GraphicsApi_ID3D11GeometryShader_Release(static_cast<d3d11::ID3D11GeometryShader*>(object));
      break;
    default:
      break;
  }
}

const char16_t* FailureText(int kind) {
  switch (kind) {
    case kShaderKindVertex:
      return u"頂点シェーダーの作成に失敗しました\n";
    case kShaderKindPixel:
      return u"ピクセルシェーダーの作成に失敗しました\n";
    default:
      return u"ジオメトリシェーダーの作成に失敗しました\n";
  }
}

const ShaderDeviceCalls kDeviceCalls = {&MakeObject, &ReleaseObject, &FailureText, nullptr};

// Runs `step` on the entries between the lowest and highest used index, both included, and passes
// over empty slots. A negative step turns the result into -1 but does not end the walk, so one
// refused shader does not keep the later ones from being made. An uninitialized handle type gives
// 0.
template <typename Step>
int ForEachShaderEntry(Step step) {
  const HandleTypeRecord& type = g_HandleTypeTable[kHandleType_Shader];
  if (type.initialized == 0) return 0;
  int result = 0;
  for (int index = type.lowestIndex; index <= type.highestIndex && index < type.maximum; ++index) {
    auto* shader = reinterpret_cast<ShaderHandleEntry*>(type.slots[index]);
    if (shader != nullptr && step(shader) < 0) result = -1;
  }
  return result;
}

}  // namespace

int Graphics_D3D11_CreateShader(const void* code, int size, int kind, ShaderHandleEntry* shader,
                                int loadingThread, int freeCode) {
  const ShaderCreation creation{kind, shader, code, size, loadingThread, freeCode};
  return Graphics_ShaderEntry_Create(creation, kDeviceCalls);
}

int Graphics_D3D11_CreateShader(const ShaderCreation* creation) {
  if (creation == nullptr) return -1;
  return Graphics_ShaderEntry_Create(*creation, kDeviceCalls);
}

int Graphics_D3D11_ReleaseShader(ShaderHandleEntry* shader) {
  if (shader != nullptr) Graphics_ShaderEntry_ReleaseObject(shader, kDeviceCalls);
  return 0;
}

int Graphics_D3D11_Shader_SetVertexShaderHandle(ObjectHandle handle) {
  // The kind is checked before the cast below, because deviceShader is untyped and would be cast
  // wrongly for a handle of another kind.
  ShaderHandleEntry* shader = Graphics_ShaderEntry_OfKind(handle, kShaderKindVertex);
  if (shader == nullptr) return -1;
  // The 0 records the shader as a non-standard one.
  Graphics_D3D11_StateCache_SetVertexShader(static_cast<d3d11::ID3D11VertexShader*>(shader->deviceShader), 0);
  return 0;
}

int Graphics_D3D11_Shader_SetGeometryShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = Graphics_ShaderEntry_OfKind(handle, kShaderKindGeometry);
  if (shader == nullptr) return -1;
  Graphics_D3D11_StateCache_SetGeometryShader(
      static_cast<d3d11::ID3D11GeometryShader*>(shader->deviceShader));
  return 0;
}

int Graphics_D3D11_Shader_SetPixelShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = Graphics_ShaderEntry_OfKind(handle, kShaderKindPixel);
  if (shader == nullptr) return -1;
  Graphics_D3D11_StateCache_SetPixelShader(static_cast<d3d11::ID3D11PixelShader*>(shader->deviceShader), 0);
  return 0;
}

int Graphics_D3D11_ShaderHandles_ReleaseObjects() {
  return ForEachShaderEntry([](ShaderHandleEntry* shader) {
    Graphics_ShaderEntry_ReleaseObject(shader, kDeviceCalls);
    return 0;
  });
}

int Graphics_D3D11_ShaderHandles_CreateObjects() {
  return ForEachShaderEntry([](ShaderHandleEntry* shader) {
    // An entry that still has its object, or has no code to make it from, is no failure. Running
    // this twice therefore makes nothing twice and leaks no object.
    if (shader->deviceShader != nullptr || shader->code == nullptr) return 0;
    // The 0 makes the device call directly instead of handing it to the main thread.
    shader->deviceShader = MakeObject(shader->code, shader->codeSize, shader->kind, 0);
    return shader->deviceShader != nullptr ? 0 : -1;
  });
}

}  // namespace RuZiv
