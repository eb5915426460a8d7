#pragma once
// Direct3D 11's state descriptions in OpenGL's terms. A null description is
// Direct3D's default state. Internal to platform/directx.

#include "platform/directx/d3d11/d3d11.h"
#include "platform/opengl/state.h"

namespace d3d11::detail {

opengl::BlendState BlendOf(const D3D11_BLEND_DESC* desc, const float factor[4]);
opengl::RasterState RasterOf(const D3D11_RASTERIZER_DESC* desc);
opengl::DepthStencilState DepthStencilOf(const D3D11_DEPTH_STENCIL_DESC* desc, UINT reference);
// Sets an OpenGL sampler object as the description says.
void SetSampler(GLuint sampler, const D3D11_SAMPLER_DESC& desc);

}  // namespace d3d11::detail
