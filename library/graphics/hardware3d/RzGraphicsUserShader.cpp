/*
 * Creates user shaders from compiled code, either at once or through a loading job, and records
 * which shaders and textures drawing should use. Both ways of creating meet in MakeDeviceShader;
 * the queued one first packs its arguments into a job that Graphics_Shader_CreateJob unpacks.
 * Selections and texture slots are handles in the global graphics state, changed only after the
 * new handle has been checked. Deleting a shader also takes it out of the vertex and pixel
 * selections.
 */
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"

#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzSystem.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"

namespace RuZiv {

namespace {

bool IsOfType(ObjectHandle handle, int type) {
  return handle > 0 && (handle & kHandleTypeMask) >> kHandleTypeShift == type;
}

// The device object for the live handle's entry; the handle's result.
int MakeDeviceShader(ObjectHandle handle, int kind, const void* code, int size, int loadingThread) {
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
  if (shader == nullptr) return -1;
  shader->kind = kind;
  // The closing 0 is freeCode: the code block stays with the caller, which for a job is its
  // parameter area.
  const ShaderCreation creation{kind, shader, code, size, loadingThread, 0};
  const int result = Graphics_Hardware_CreateShader(&creation) < 0 ? -1 : 0;
  // The entry may be gone when a loading job's handle was deleted meanwhile.
  if (auto* live = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle)); live != nullptr) {
    live->createResult = result;
  }
  return result;
}

// Runs twice for each job, first with a null area to add up the size, then to write.
// Graphics_Shader_CreateJob must read the values in this same order.
void PutJob(unsigned char* area, int* offset, ObjectHandle handle, int kind, const void* code, int size,
            int reserved) {
  AsyncParams_PutInt(area, offset, handle);
  AsyncParams_PutInt(area, offset, kind);
  AsyncParams_PutBytes(area, offset, code, size);
  AsyncParams_PutInt(area, offset, reserved);
}

int QueueJob(ObjectHandle handle, int kind, const void* code, int size, int reserved) {
  int bytes = 0;
  PutJob(nullptr, &bytes, handle, kind, code, size, reserved);
  AsyncJob* job = AsyncJob_AllocWithParams(bytes);
  if (job == nullptr) return -1;
  job->callback = &Graphics_Shader_CreateJob;
  int offset = 0;
  PutJob(AsyncJob_GetParams(job), &offset, handle, kind, code, size, reserved);
  return Handle_QueueAsyncJob(handle, job);
}

// A refused handle leaves the earlier selection in place. The lookup waits for a pending creation,
// so the kind compared is the finished shader's.
int Select(ObjectHandle handle, int kind, ObjectHandle* selected) {
  if (handle <= 0) {
    *selected = 0;
    return 0;
  }
  const ShaderHandleEntry* shader = Graphics_Shader_Lookup(handle, 0);
  if (shader == nullptr || shader->kind != kind) return -1;
  *selected = handle;
  return 0;
}

}  // namespace

ObjectHandle Graphics_Shader_Create(int kind, const void* code, int size, int reserved, int async,
                                    int asyncContext) {
  if (Graphics_Hardware_DeviceExists() == 0 || g_GraphicsState.shadersAvailable == 0) return -1;
  if (g_GraphicsState.initialised == 0) return -1;
  if (code == nullptr || size <= 0) return -1;
  const ObjectHandle handle = Handle_Create(kHandleType_Shader, asyncContext != 0 ? 1 : 0, -1);
  if (handle < 0) return -1;
  // A caller that is already a loading job does the work directly instead of queueing a second
  // job.
  if (async != 0 && asyncContext == 0) {
    if (QueueJob(handle, kind, code, size, reserved) < 0) {
      Handle_Delete(handle);
      return -1;
    }
    return handle;
  }
  const int result = MakeDeviceShader(handle, kind, code, size, asyncContext != 0 ? 1 : 0);
  if (asyncContext != 0) {
    // The pending count taken at creation ends here on success and failure alike, with the failure
    // passed along. Without a context there is no such count, and a failed handle is simply
    // deleted.
    Handle_EndCallCount(handle, 1, result < 0);
  } else if (result < 0) {
    Handle_Delete(handle);
  }
  return result < 0 ? -1 : handle;
}

ObjectHandle Graphics_Shader_CreatePixel(const void* code, int size) {
  return Graphics_Shader_Create(kShaderKindPixel, code, size, 0, Library_IsAsyncLoading(), 0);
}

void Graphics_Shader_CreateJob(AsyncJob* job) {
  const unsigned char* area = AsyncJob_GetParams(job);
  int offset = 0;
  const ObjectHandle handle = AsyncParams_GetInt(area, &offset);
  const int kind = AsyncParams_GetInt(area, &offset);
  int size = 0;
  const unsigned char* code = AsyncParams_GetBytes(area, &offset, &size);
  // Read only to keep the order of PutJob; the value is not used.
  AsyncParams_GetInt(area, &offset);  // reserved
  const int result = MakeDeviceShader(handle, kind, code, size, 1);
  // Ends the pending state even after a failure, since Handle_WaitAsync callers depend on it.
  Handle_EndCallCount(handle, 1, result < 0);
}

ShaderHandleEntry* Graphics_Shader_Lookup(ObjectHandle handle, int noWait) {
  if (!IsOfType(handle, kHandleType_Shader)) return nullptr;
  // With `noWait` set, the entry may come back before its device object has been made.
  if (noWait == 0 && Handle_WaitAsync(handle) < 0) return nullptr;
  return reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(handle));
}

int Graphics_Shader_SelectVertex(ObjectHandle handle) {
  return Select(handle, kShaderKindVertex, &g_GraphicsState.userVertexShader);
}

int Graphics_Shader_SelectPixel(ObjectHandle handle) {
  return Select(handle, kShaderKindPixel, &g_GraphicsState.userPixelShader);
}

int Graphics_Shader_BindTexture(int slot, ObjectHandle handle) {
  if (slot < 0 || slot >= kUserShaderTextureSlots) return -1;
  ObjectHandle& bound = g_GraphicsState.userShaderTextures[slot];
  // Only -1 empties a slot; 0 fails the type test below and leaves the slot unchanged.
  if (handle == -1) {
    bound = 0;
    return 0;
  }
  if (!IsOfType(handle, kHandleType_Graph) && !IsOfType(handle, kHandleType_ShadowMap)) return -1;
  // The lookup follows the wait because the load may end with the handle gone.
  if (Handle_WaitAsync(handle) < 0 || Handle_Lookup(handle) == nullptr) return -1;
  bound = handle;
  return 0;
}

int Graphics_Shader_SupportedModel() { return Graphics_Hardware_SupportedShaderModel(); }

int Graphics_Shader_OnCreate(HandleEntryHeader* /*entry*/) { return 0; }

int Graphics_Shader_OnDelete(HandleEntryHeader* entry) {
  auto* shader = reinterpret_cast<ShaderHandleEntry*>(entry);
  GraphicsState& g = g_GraphicsState;
  const ObjectHandle handle = shader->header.handle;
  // Clears the selections first, so that drawing is not left with the handle of a deleted shader.
  if (g.userVertexShader == handle) g.userVertexShader = 0;
  if (g.userPixelShader == handle) g.userPixelShader = 0;
  Memory_Free(shader->code);
  // A null code with size 0 makes Graphics_ShaderEntry_MakeObjectAgain pass over this entry. The
  // kind and device object stay in place for the release call that follows.
  shader->code = nullptr;
  shader->codeSize = 0;
  Graphics_Hardware_ReleaseShader(shader);
  return 0;
}

}  // namespace RuZiv
