#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

bool IsLiveShaderEntry(const ShaderHandleEntry* shader) {
  if (shader == nullptr) return false;
  const ObjectHandle handle = shader->header.handle;
  return (handle & kHandleTypeMask) >> kHandleTypeShift == kHandleType_Shader &&
         Handle_Lookup(handle) == &shader->header;
}

// The device object of `kind` from the code; null when the device refuses it.
void* MakeObject(const void* code, int size, int kind, int loadingThread) {
  const auto length = static_cast<d3d11::SIZE_T>(size);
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
  return result == win32::S_OK ? object : nullptr;
}

void ReleaseObject(ShaderHandleEntry* shader) {
  if (shader->deviceShader == nullptr) return;
  switch (shader->kind) {
    case kShaderKindVertex:
      GraphicsApi_ID3D11VertexShader_Release(static_cast<d3d11::ID3D11VertexShader*>(shader->deviceShader));
      break;
    case kShaderKindPixel:
      GraphicsApi_ID3D11PixelShader_Release(static_cast<d3d11::ID3D11PixelShader*>(shader->deviceShader));
      break;
    case kShaderKindGeometry:
      GraphicsApi_ID3D11GeometryShader_Release(
          static_cast<d3d11::ID3D11GeometryShader*>(shader->deviceShader));
      break;
    default:
      break;
  }
  shader->deviceShader = nullptr;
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

// The live shader entry of the handle with that kind, after its pending
// job; null otherwise.
ShaderHandleEntry* ShaderOfKind(ObjectHandle handle, int kind) {
  if ((handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_Shader) return nullptr;
  if (Handle_Lookup(handle) == nullptr) return nullptr;
  Handle_WaitAsync(handle);
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  return shader != nullptr && shader->kind == kind ? shader : nullptr;
}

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
  auto freeGiven = [&] {
    if (freeCode != 0) Memory_Free(const_cast<void*>(code));
  };
  if (!IsLiveShaderEntry(shader)) {
    freeGiven();
    return -1;
  }
  if (loadingThread == 0) Handle_WaitAsync(shader->header.handle);
  void* object = code != nullptr && size > 0 ? MakeObject(code, size, kind, loadingThread) : nullptr;
  auto* kept =
      object != nullptr
          ? static_cast<unsigned char*>(Memory_Alloc(static_cast<std::size_t>(size), __FILE__, __LINE__))
          : nullptr;
  if (kept == nullptr) {
    if (object == nullptr) Log_Add(FailureText(kind));
    ShaderHandleEntry failed{};
    failed.kind = kind;
    failed.deviceShader = object;
    ReleaseObject(&failed);
    freeGiven();
    return -1;
  }
  std::memcpy(kept, code, static_cast<std::size_t>(size));
  ReleaseObject(shader);
  Memory_Free(shader->code);
  shader->kind = kind;
  shader->deviceShader = object;
  shader->code = kept;
  shader->codeSize = size;
  freeGiven();
  return 0;
}

int Graphics_D3D11_CreateShader(const ShaderCreation* creation) {
  if (creation == nullptr) return -1;
  return Graphics_D3D11_CreateShader(creation->code, creation->size, creation->kind, creation->shader,
                                     creation->loadingThread, creation->freeCode);
}

int Graphics_D3D11_ReleaseShader(ShaderHandleEntry* shader) {
  if (shader != nullptr) ReleaseObject(shader);
  return 0;
}

int Graphics_D3D11_Shader_SetVertexShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = ShaderOfKind(handle, kShaderKindVertex);
  if (shader == nullptr) return -1;
  Graphics_D3D11_StateCache_SetVertexShader(static_cast<d3d11::ID3D11VertexShader*>(shader->deviceShader), 0);
  return 0;
}

int Graphics_D3D11_Shader_SetGeometryShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = ShaderOfKind(handle, kShaderKindGeometry);
  if (shader == nullptr) return -1;
  Graphics_D3D11_StateCache_SetGeometryShader(
      static_cast<d3d11::ID3D11GeometryShader*>(shader->deviceShader));
  return 0;
}

int Graphics_D3D11_Shader_SetPixelShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = ShaderOfKind(handle, kShaderKindPixel);
  if (shader == nullptr) return -1;
  Graphics_D3D11_StateCache_SetPixelShader(static_cast<d3d11::ID3D11PixelShader*>(shader->deviceShader), 0);
  return 0;
}

int Graphics_D3D11_ShaderHandles_ReleaseObjects() {
  return ForEachShaderEntry([](ShaderHandleEntry* shader) {
    ReleaseObject(shader);
    return 0;
  });
}

int Graphics_D3D11_ShaderHandles_CreateObjects() {
  return ForEachShaderEntry([](ShaderHandleEntry* shader) {
    if (shader->deviceShader != nullptr || shader->code == nullptr) return 0;
    shader->deviceShader = MakeObject(shader->code, shader->codeSize, shader->kind, 0);
    return shader->deviceShader != nullptr ? 0 : -1;
  });
}

}  // namespace RuZiv
