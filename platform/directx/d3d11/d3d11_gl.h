#pragma once
// What the OpenGL side of the Direct3D 11 device tells its neighbours (the
// swap chain presents a texture's OpenGL object in the device's context).

#include <memory>
#include <string>

#include "platform/directx/d3d11/d3d11.h"
#include "platform/opengl/context.h"

namespace d3d11 {

unsigned GlTextureName(ID3D11Texture2D* texture);                  // the GL texture object (0 if none)
std::shared_ptr<opengl::Context> ContextOf(ID3D11Device* device);  // null for a device without a context
// The driver's message about the device's last shader that failed to
// compile or link (empty when none has).
std::string LastShaderMessage(ID3D11Device* device);

}  // namespace d3d11
