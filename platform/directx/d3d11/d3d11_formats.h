#pragma once
// The DXGI formats the Direct3D 11 device knows: how textures of each are
// stored, what CheckFormatSupport reports (less what a test took away) and
// how vertex elements of each are read. Internal to platform/directx.

#include <epoxy/gl.h>

#include "platform/directx/d3d11/d3d11.h"
#include "platform/opengl/formats.h"

namespace d3d11::detail {

// The stored format of a texture; depth-bound typeless formats are depth.
// Unknown for formats no texture can have.
opengl::PixelFormat TextureFormatOf(dxgi::DXGI_FORMAT format, UINT bindFlags);

// CheckFormatSupport's answer (0: the device does not know the format).
UINT FormatSupport(dxgi::DXGI_FORMAT format);

// Whether a texture of this description may be made, by the support bits
// its format, bindings and sample count need.
bool TextureAllowed(const D3D11_TEXTURE2D_DESC& desc);
// Whether a volume of this description may be made: a format with
// D3D11_FORMAT_SUPPORT_TEXTURE3D, bound as shader resource alone.
bool VolumeAllowed(const D3D11_TEXTURE3D_DESC& desc);

struct VertexFormat {
  GLint size = 0;  // components, or GL_BGRA for B8G8R8A8
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
  UINT bytes = 0;
  bool integer = false;  // read with glVertexAttribIPointer, never converted to float
};
// False for formats vertices cannot have.
bool VertexFormatOf(dxgi::DXGI_FORMAT format, VertexFormat* vertex);

// Gives back whatever TakeAwayFormatSupport took.
void RestoreFormatSupport();

}  // namespace d3d11::detail
