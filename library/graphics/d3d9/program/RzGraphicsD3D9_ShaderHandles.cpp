#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderHandles.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

bool IsLiveShaderEntry(const ShaderHandleEntry* shader) {
  if (shader == nullptr) return false;
  const ObjectHandle handle = shader->header.handle;
  return (handle & kHandleTypeMask) >> kHandleTypeShift == kHandleType_Shader &&
         Handle_Lookup(handle) == &shader->header;
}

// The device object of `kind`; null when the device refuses the code.
void* MakeObject(const void* code, int kind, int loadingThread) {
  const auto* function = static_cast<const win32::DWORD*>(code);
  if (kind == kShaderKindVertex) {
    d3d9::IDirect3DVertexShader9* made = nullptr;
    const win32::HRESULT result =
        GraphicsApi_IDirect3DDevice9_CreateVertexShader_ASync(function, &made, loadingThread);
    return result == win32::S_OK ? made : nullptr;
  }
  d3d9::IDirect3DPixelShader9* made = nullptr;
  const win32::HRESULT result =
      GraphicsApi_IDirect3DDevice9_CreatePixelShader_ASync(function, &made, loadingThread);
  return result == win32::S_OK ? made : nullptr;
}

void ReleaseObject(void* object) {
  if (object != nullptr) GraphicsApi_IUnknown_Release(static_cast<win32::IUnknown*>(object));
}

// The live entry of the handle with that kind, after its pending job.
ShaderHandleEntry* ShaderOfKind(ObjectHandle handle, int kind) {
  if ((handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_Shader) return nullptr;
  if (Handle_Lookup(handle) == nullptr) return nullptr;
  Handle_WaitAsync(handle);
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  return shader != nullptr && shader->kind == kind ? shader : nullptr;
}

}  // namespace

int Graphics_D3D9_CreateShader(const ShaderCreation* creation) {
  if (creation == nullptr) return -1;
  const ShaderCreation& c = *creation;
  const auto freeGiven = [&] {
    if (c.freeCode != 0) Memory_Free(const_cast<void*>(c.code));
  };
  if (!IsLiveShaderEntry(c.shader)) {
    freeGiven();
    return -1;
  }
  if (c.loadingThread == 0) Handle_WaitAsync(c.shader->header.handle);
  if (c.kind != kShaderKindVertex && c.kind != kShaderKindPixel) {
    Log_Add(u"対応していないタイプのシェーダーを作成しようとしました\n");
    freeGiven();
    return -1;
  }
  void* object = c.code != nullptr && c.size > 0 ? MakeObject(c.code, c.kind, c.loadingThread) : nullptr;
  if (object == nullptr) {
    Log_Add(c.kind == kShaderKindVertex ? u"頂点シェーダーの作成に失敗しました\n"
                                        : u"ピクセルシェーダーの作成に失敗しました\n");
    freeGiven();
    return -1;
  }
  auto* kept =
      static_cast<unsigned char*>(Memory_Alloc(static_cast<std::size_t>(c.size), __FILE__, __LINE__));
  if (kept == nullptr) {
    Log_Add(u"メモリの確保に失敗しました");
    ReleaseObject(object);
    freeGiven();
    return -1;
  }
  std::memcpy(kept, c.code, static_cast<std::size_t>(c.size));
  ReleaseObject(c.shader->deviceShader);
  Memory_Free(c.shader->code);
  c.shader->kind = c.kind;
  c.shader->deviceShader = object;
  c.shader->code = kept;
  c.shader->codeSize = c.size;
  freeGiven();
  return 0;
}

int Graphics_D3D9_ReleaseShader(ShaderHandleEntry* shader) {
  if (shader == nullptr) return 0;
  ReleaseObject(shader->deviceShader);
  shader->deviceShader = nullptr;
  return 0;
}

int Graphics_D3D9_Shader_SetVertexShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = ShaderOfKind(handle, kShaderKindVertex);
  if (shader == nullptr) return -1;
  Graphics_D3D9_StateCache_SetVertexShader(static_cast<d3d9::IDirect3DVertexShader9*>(shader->deviceShader),
                                           0);
  return 0;
}

int Graphics_D3D9_Shader_SetPixelShaderHandle(ObjectHandle handle) {
  ShaderHandleEntry* shader = ShaderOfKind(handle, kShaderKindPixel);
  if (shader == nullptr) return -1;
  Graphics_D3D9_StateCache_SetPixelShader(static_cast<d3d9::IDirect3DPixelShader9*>(shader->deviceShader), 0);
  return 0;
}

}  // namespace RuZiv
