#pragma once
// Shader handles on Direct3D 11: device objects made from the caller's
// compiled code, which the handle keeps so that the object can be made
// again on a new device.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// Makes the shader of `kind` (kShaderKind*) from the code for the handle's
// entry and keeps a copy of the code there; `loadingThread` hands the device
// call to the main thread; `freeCode` frees the given code (Memory_Alloc)
// either way. 0; -1 for an entry that is no live shader handle or when the
// device refuses the code (logged).
int Graphics_D3D11_CreateShader(const void* code, int size, int kind, ShaderHandleEntry* shader,
                                int loadingThread, int freeCode);
// Releases the entry's object. 0.
int Graphics_D3D11_ReleaseShader(ShaderHandleEntry* shader);

// Bind the handle's object through the state cache as a non-standard
// shader. -1 for an invalid handle or one of another kind.
int Graphics_D3D11_Shader_SetVertexShaderHandle(ObjectHandle handle);
int Graphics_D3D11_Shader_SetGeometryShaderHandle(ObjectHandle handle);
int Graphics_D3D11_Shader_SetPixelShaderHandle(ObjectHandle handle);

// The device objects of every shader handle: released before a device
// reset, made again from the kept code afterwards. 0, or -1 when one could
// not be made again (the others still are).
int Graphics_D3D11_ShaderHandles_ReleaseObjects();
int Graphics_D3D11_ShaderHandles_CreateObjects();

}  // namespace RuZiv
