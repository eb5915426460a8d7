/*
 * Turns Direct3D state descriptions into OpenGL values. Small switch functions translate single
 * enumerators, and the blend, raster and depth-stencil functions use them to fill plain structures
 * that the caller applies later; those three start from the structure's own defaults and return
 * them when the description is null. Samplers differ: their settings go straight into an OpenGL
 * sampler object, which SamplerState creates and deletes within a GlScope.
 */
#include "platform/directx/d3d11/d3d11_states.h"

#include "platform/directx/d3d11/d3d11_objects.h"

namespace d3d11::detail {
namespace {

GLenum BlendFactor(int factor) {
  switch (factor) {
    case D3D11_BLEND_ZERO:
      return GL_ZERO;
    case D3D11_BLEND_SRC_COLOR:
      return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
      return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
      return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
      return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR:
      return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    // D3D11_BLEND_ONE has no case of its own and lands here, together with any factor not listed
    // above.
    default:
      return GL_ONE;
  }
}

GLenum BlendOp(int op) {
  switch (op) {
    case D3D11_BLEND_OP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
      return GL_MIN;
    case D3D11_BLEND_OP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// Direct3D's comparisons run in OpenGL's order, from never to always.
GLenum Comparison(int function) {
  // Enumerators are mapped by their distance from "never": D3D11_COMPARISON_LESS_EQUAL is 4, three
  // past NEVER, and GL_NEVER + 3 is GL_LEQUAL. Values outside the range, such as the 0 of a zeroed
  // description, compare as always.
  return function >= D3D11_COMPARISON_NEVER && function <= D3D11_COMPARISON_ALWAYS
             ? static_cast<GLenum>(GL_NEVER + function - D3D11_COMPARISON_NEVER)
             : GL_ALWAYS;
}

GLenum StencilOp(int op) {
  switch (op) {
    case D3D11_STENCIL_OP_ZERO:
      return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE:
      return GL_REPLACE;
    // The names cross over here: OpenGL's plain GL_INCR and GL_DECR saturate, and the _WRAP forms
    // match Direct3D's plain ones. In an 8-bit stencil, 255 stays 255 with INCR_SAT and becomes 0
    // with INCR.
    case D3D11_STENCIL_OP_INCR_SAT:
      return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT:
      return GL_DECR;
    case D3D11_STENCIL_OP_INVERT:
      return GL_INVERT;
    case D3D11_STENCIL_OP_INCR:
      return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

opengl::StencilFace FaceOf(const D3D11_DEPTH_STENCILOP_DESC& face) {
  // Filled by position, so the order has to follow the fields of opengl::StencilFace: comparison,
  // stencil fail, depth fail, pass.
  return {Comparison(face.StencilFunc), StencilOp(face.StencilFailOp), StencilOp(face.StencilDepthFailOp),
          StencilOp(face.StencilPassOp)};
}

GLint Address(int mode) {
  switch (mode) {
    case D3D11_TEXTURE_ADDRESS_WRAP:
      return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
      // Without either extension, mirrored repeat stands in. It gives the same result for
      // coordinates from -1 to 1 and differs beyond them, where it goes on repeating.
      return epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ||
                     epoxy_has_gl_extension("GL_EXT_texture_mirror_clamp")
                 ? GL_MIRROR_CLAMP_TO_EDGE
                 : GL_MIRRORED_REPEAT;
    default:
      return GL_CLAMP_TO_EDGE;
  }
}

}  // namespace

opengl::BlendState BlendOf(const D3D11_BLEND_DESC* desc, const float factor[4]) {
  opengl::BlendState state;
  // Copied before the null check, because the blend factor is set apart from the description and
  // counts for the default state too.
  for (int i = 0; i < 4; ++i) state.factor[i] = factor[i];
  if (desc == nullptr) return state;
  for (int i = 0; i < 8; ++i) {
    // Without independent blending only the first description counts, so it is repeated for all
    // eight targets.
    const D3D11_RENDER_TARGET_BLEND_DESC& d = desc->RenderTarget[desc->IndependentBlendEnable ? i : 0];
    opengl::BlendTarget& t = state.targets[i];
    t.enable = d.BlendEnable != 0;
    t.sourceColour = BlendFactor(d.SrcBlend);
    t.destColour = BlendFactor(d.DestBlend);
    t.colourOp = BlendOp(d.BlendOp);
    t.sourceAlpha = BlendFactor(d.SrcBlendAlpha);
    t.destAlpha = BlendFactor(d.DestBlendAlpha);
    t.alphaOp = BlendOp(d.BlendOpAlpha);
    // The low four mask bits are red, green, blue and alpha in that order: a mask of 0x7 writes
    // the colour and leaves alpha alone.
    for (int c = 0; c < 4; ++c) t.write[c] = (d.RenderTargetWriteMask >> c & 1) != 0;
  }
  return state;
}

opengl::RasterState RasterOf(const D3D11_RASTERIZER_DESC* desc) {
  opengl::RasterState state;
  if (desc == nullptr) return state;
  state.polygonMode = desc->FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
  state.cull = desc->CullMode == D3D11_CULL_FRONT || desc->CullMode == D3D11_CULL_BACK;
  // Without culling this still says GL_BACK, which has no effect while state.cull is false.
  state.cullFace = desc->CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK;
  // Images are drawn upside down in OpenGL's terms, which turns the winding
  // round: what Direct3D sees clockwise OpenGL sees counter-clockwise.
  state.frontFace = desc->FrontCounterClockwise != 0 ? GL_CW : GL_CCW;
  // The sense is reversed: Direct3D's flag turns clipping on, while OpenGL's depth clamp turns
  // near and far clipping off.
  state.depthClamp = desc->DepthClipEnable == 0;
  state.scissor = desc->ScissorEnable != 0;
  state.offsetFactor = desc->SlopeScaledDepthBias;
  state.offsetUnits = static_cast<float>(desc->DepthBias);
  return state;
}

opengl::DepthStencilState DepthStencilOf(const D3D11_DEPTH_STENCIL_DESC* desc, UINT reference) {
  opengl::DepthStencilState state;
  // Set before the null check, since the reference is passed separately and belongs to the default
  // state as well.
  state.reference = static_cast<GLint>(reference);
  if (desc == nullptr) return state;
  state.depthTest = desc->DepthEnable != 0;
  state.depthWrite = desc->DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL;
  state.depthFunc = Comparison(desc->DepthFunc);
  state.stencilTest = desc->StencilEnable != 0;
  state.readMask = desc->StencilReadMask;
  state.writeMask = desc->StencilWriteMask;
  state.front = FaceOf(desc->FrontFace);
  state.back = FaceOf(desc->BackFace);
  return state;
}

void SetSampler(GLuint sampler, const D3D11_SAMPLER_DESC& desc) {
  // The filter is read bit by bit: 0x1 is linear between mips, 0x4 linear magnification, 0x10
  // linear minification and 0x40 anisotropic, which implies the other three. So 0x14 has mipLinear
  // false and gives GL_LINEAR_MIPMAP_NEAREST with GL_LINEAR magnification, and 0x15 gives
  // GL_LINEAR_MIPMAP_LINEAR.
  const bool anisotropic = (desc.Filter & 0x40) != 0;
  const bool mipLinear = anisotropic || (desc.Filter & 0x1) != 0;
  const bool magLinear = anisotropic || (desc.Filter & 0x4) != 0;
  const bool minLinear = anisotropic || (desc.Filter & 0x10) != 0;
  const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                    : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Address(desc.AddressU));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Address(desc.AddressV));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, Address(desc.AddressW));
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.MinLOD);
  glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
  // The parameter exists only with the extension; without it an anisotropic filter falls back to
  // the linear filtering set above.
  if (anisotropic && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(desc.MaxAnisotropy));
  }
}

SamplerState::SamplerState(CorePtr core, const D3D11_SAMPLER_DESC& desc)
    : StateObject(desc), core_(std::move(core)) {
  GlScope scope(*core_);
  // With no scope no sampler is generated; the destructor takes a name of 0 to mean there is
  // nothing to delete.
  if (!scope) return;
  glGenSamplers(1, &name_);
  SetSampler(name_, desc);
}

SamplerState::~SamplerState() {
  if (name_ == 0) return;
  GlScope scope(*core_);
  if (!scope) return;
  glDeleteSamplers(1, &name_);
  core_->CountDeletion();
}

}  // namespace d3d11::detail
