/*
 * Keeps a shader entry's device object and a heap copy of its code together, so the object can be
 * rebuilt from the copy. Create gets both the new object and the copy before it changes the entry,
 * so a failure leaves the old pair in place. The device work goes through the calls table that the
 * back end passes in.
 */
#include "library/graphics/hardware3d/RzGraphicsShaderEntries.h"

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"

namespace RuZiv {

// The handle stored in the entry must lead back to this same address, so an entry whose handle is
// gone or now names another one fails.
bool Graphics_ShaderEntry_IsLive(const ShaderHandleEntry* shader) {
  if (shader == nullptr) return false;
  const ObjectHandle handle = shader->header.handle;
  return (handle & kHandleTypeMask) >> kHandleTypeShift == kHandleType_Shader &&
         Handle_Lookup(handle) == &shader->header;
}

ShaderHandleEntry* Graphics_ShaderEntry_OfKind(ObjectHandle handle, int kind) {
  if ((handle & kHandleTypeMask) >> kHandleTypeShift != kHandleType_Shader) return nullptr;
  if (Handle_Lookup(handle) == nullptr) return nullptr;
  Handle_WaitAsync(handle);
  // The handle can be deleted during the wait, so the entry is looked up again.
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  return shader != nullptr && shader->kind == kind ? shader : nullptr;
}

int Graphics_ShaderEntry_Create(const ShaderCreation& creation, const ShaderDeviceCalls& calls) {
  const ShaderCreation& c = creation;
  const auto freeGiven = [&] {
    if (c.freeCode != 0) Memory_Free(const_cast<void*>(c.code));
  };
  if (!Graphics_ShaderEntry_IsLive(c.shader)) {
    freeGiven();
    return -1;
  }
  // A loading thread is running the handle's pending job itself and would wait for its own end.
  if (c.loadingThread == 0) Handle_WaitAsync(c.shader->header.handle);
  void* object = c.code != nullptr && c.size > 0 ? calls.make(c.code, c.size, c.kind, c.loadingThread) : nullptr;
  if (object == nullptr) {
    Log_Add(calls.failureText(c.kind));
    freeGiven();
    return -1;
  }
  auto* kept =
      static_cast<unsigned char*>(Memory_Alloc(static_cast<std::size_t>(c.size), __FILE__, __LINE__));
  if (kept == nullptr) {
    if (calls.noMemoryText != nullptr) Log_Add(calls.noMemoryText);
    calls.release(c.kind, object);
    freeGiven();
    return -1;
  }
  std::memcpy(kept, c.code, static_cast<std::size_t>(c.size));
  // ReleaseObject passes the entry's old kind to the device call, so it runs before the new kind
  // is stored.
  Graphics_ShaderEntry_ReleaseObject(c.shader, calls);
  Memory_Free(c.shader->code);
  c.shader->kind = c.kind;
  c.shader->deviceShader = object;
  c.shader->code = kept;
  c.shader->codeSize = c.size;
  freeGiven();
  return 0;
}

void Graphics_ShaderEntry_ReleaseObject(ShaderHandleEntry* shader, const ShaderDeviceCalls& calls) {
  if (shader->deviceShader != nullptr) calls.release(shader->kind, shader->deviceShader);
  shader->deviceShader = nullptr;
}

void Graphics_ShaderEntry_MakeObjectAgain(ShaderHandleEntry* shader, const ShaderDeviceCalls& calls) {
  if (shader->deviceShader != nullptr || shader->code == nullptr || shader->codeSize <= 0) return;
  shader->deviceShader = calls.make(shader->code, shader->codeSize, shader->kind, 0);
}

}  // namespace RuZiv
