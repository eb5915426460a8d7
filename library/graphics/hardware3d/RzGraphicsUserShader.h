#pragma once
// User shaders: handles made from the caller's compiled shader code, the
// vertex and pixel shader chosen for drawing, and the sixteen texture
// slots those shaders read.

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"

namespace RuZiv {

// A shader handle of `kind` (kShaderKindVertex or kShaderKindPixel), or -1
// without a device, without shader support, before the graphics system
// starts or when the device refuses the code. With `async` set (and no
// context) the device object is made by a loading job and the handle is
// returned at once. A non-zero `asyncContext` says the caller is itself a
// loading job: the handle starts pending and ends so when made.
ObjectHandle Graphics_Shader_Create(int kind, const void* code, int size, int reserved, int async, int asyncContext);
// A pixel shader, made asynchronously when the layer loads so.
ObjectHandle Graphics_Shader_CreatePixel(const void* code, int size);
// The entry of a live shader handle, or null; unless `noWait`, a pending
// creation is waited for first.
ShaderHandleEntry* Graphics_Shader_Lookup(ObjectHandle handle, int noWait);
// Choose the shader drawing uses: 0 or below chooses none; a handle above
// 0 must be a live shader of the right kind, else -1.
int Graphics_Shader_SelectVertex(ObjectHandle handle);
int Graphics_Shader_SelectPixel(ObjectHandle handle);
// Slot 0-15 takes a live graph or shadow map (after its pending load); -1
// empties the slot. -1 for another slot or handle.
int Graphics_Shader_BindTexture(int slot, ObjectHandle handle);
// 0, 200, 300, 400 or 500 by what the device runs; 0 without hardware.
int Graphics_Shader_SupportedModel();

// The body of an asynchronous shader creation.
void Graphics_Shader_CreateJob(AsyncJob* job);

}  // namespace RuZiv
