#pragma once
// Shader handles on Direct3D 9: device objects made from the caller's
// code, which the handle keeps so that the object can be made again on a
// new device (device/RzGraphicsD3D9_HandleObjects.cpp).

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// Makes the vertex (kind 0) or pixel (kind 1) shader for the creation's
// entry and keeps a copy of the code there; a loading thread's call goes to
// the main thread; the given code is freed when asked, either way. 0; -1
// for an entry that is no live shader handle, another kind, or code the
// device refuses (logged).
int Graphics_D3D9_CreateShader(const ShaderCreation* creation);
// Releases the entry's object. 0.
int Graphics_D3D9_ReleaseShader(ShaderHandleEntry* shader);
// Makes the entry's object again from its kept code on a new device; one
// the device refuses stays without (its handle stays valid).
void Graphics_D3D9_MakeShaderAgain(ShaderHandleEntry* shader);
// Sets the handle's object through the state cache as a non-standard
// shader. -1 for an invalid handle or one of another kind.
int Graphics_D3D9_Shader_SetVertexShaderHandle(ObjectHandle handle);
int Graphics_D3D9_Shader_SetPixelShaderHandle(ObjectHandle handle);

}  // namespace RuZiv
