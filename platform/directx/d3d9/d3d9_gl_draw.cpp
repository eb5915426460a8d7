// The drawing device's draws: Direct3D 9's render, sampler and stage state
// put into OpenGL, the vertex streams bound, and the draw.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/directx/d3d9/d3d9_blend.h"
#include "platform/directx/d3d9/d3d9_gl_device.h"
#include "platform/directx/d3d9/d3d9_shader_alpha_test.h"

namespace d3d9::gl {
namespace {

// GL_POINTS is 0, the value of GL_NONE: an unknown topology needs a value
// of its own.
constexpr GLenum kNoMode = ~GLenum{0};

// Draw methods turn an unlisted type into D3DERR_INVALIDCALL by comparing the result with kNoMode,
// before any OpenGL call is made. A new topology needs a case here and in VerticesOf, and in
// IsLines if it draws lines.
GLenum ModeOf(int type) {
  switch (type) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return kNoMode;
  }
}

// Tells PrepareDraw to apply the extra line offset. It goes by the primitive type alone: triangles
// drawn with D3DFILL_WIREFRAME do not count as lines.
bool IsLines(int type) { return type == D3DPT_LINELIST || type == D3DPT_LINESTRIP; }

// Vertices, or indices in an indexed draw, that a number of primitives consumes: 4 triangles take
// 12 as a list and 6 as a strip or fan. Strips and fans give 1 or 2 even for zero primitives,
// which is why DrawPrimitive and DrawIndexedPrimitive test primitiveCount itself and not this
// result.
UINT VerticesOf(int type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return primitives * 2;
    case D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives + 2;
    default:
      return 0;
  }
}

// BlendTargetOf's factors, with the two forms that set both factors at
// once from the source factor.
void ApplyBothForms(DWORD source, GLenum* s, GLenum* d) {
  // Runs after BlendTargetOf and overwrites its factors only for these two source values, so the
  // destination state is ignored with them: D3DBLEND_BOTHSRCALPHA gives source alpha and one minus
  // source alpha whatever D3DRS_DESTBLEND holds. Other sources leave both outputs untouched.
  if (source == D3DBLEND_BOTHSRCALPHA) {
    *s = GL_SRC_ALPHA;
    *d = GL_ONE_MINUS_SRC_ALPHA;
  } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
    *s = GL_ONE_MINUS_SRC_ALPHA;
    *d = GL_SRC_ALPHA;
  }
}

// D3DCMP_ALWAYS has no case of its own and falls to the default, as does a value outside the
// enumeration, so an unknown function lets everything pass.
GLenum CompareOf(DWORD func) {
  switch (func) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// The names cross over between the two APIs. Direct3D's INCR and DECR wrap round, while OpenGL's
// GL_INCR and GL_DECR clamp, so the saturating operations map to the plain OpenGL names and the
// plain ones to the _WRAP names. With an 8-bit stencil, incrementing 255 stays at 255 for INCRSAT
// and becomes 0 for INCR.
GLenum StencilOpOf(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO:
      return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
      return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
      return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
      return GL_DECR;
    case D3DSTENCILOP_INVERT:
      return GL_INVERT;
    case D3DSTENCILOP_INCR:
      return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

// D3DTADDRESS_WRAP takes the default. MIRRORONCE needs an extension; without it the image mirrors
// repeatedly, which differs only for coordinates beyond the first mirrored copy.
GLint AddressOf(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ? GL_MIRROR_CLAMP_TO_EDGE
                                                                           : GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

// The size, type and normalized arguments of glVertexAttribPointer for one Direct3D element type.
// The size is a component count, or GL_BGRA for packed colours.
struct VertexFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// False means that the type has no counterpart here and leaves the format as it was;
// BindVertexInput then skips the element, so its input stays disabled. Normalized types reach the
// shader scaled to 0..1 or -1..1, the others as their plain numeric values: a UBYTE4 byte of 255
// arrives as 255.0, a UBYTE4N one as 1.0.
bool VertexFormatOf(int type, VertexFormat* format) {
  switch (type) {
    // The four float types have consecutive values, so the component count is the distance from
    // FLOAT1 plus one: FLOAT3 is two further on and gives 3.
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      *format = {type - D3DDECLTYPE_FLOAT1 + 1, GL_FLOAT, GL_FALSE};
      return true;
    case D3DDECLTYPE_D3DCOLOR:
      // B, G, R, A in memory: OpenGL's BGRA size takes them in that order.
      *format = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
      return true;
    case D3DDECLTYPE_UBYTE4:
      *format = {4, GL_UNSIGNED_BYTE, GL_FALSE};
      return true;
    case D3DDECLTYPE_UBYTE4N:
      *format = {4, GL_UNSIGNED_BYTE, GL_TRUE};
      return true;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
      *format = {type == D3DDECLTYPE_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE};
      return true;
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N:
      *format = {type == D3DDECLTYPE_SHORT2N ? 2 : 4, GL_SHORT, GL_TRUE};
      return true;
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N:
      *format = {type == D3DDECLTYPE_USHORT2N ? 2 : 4, GL_UNSIGNED_SHORT, GL_TRUE};
      return true;
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4:
      *format = {type == D3DDECLTYPE_FLOAT16_2 ? 2 : 4, GL_HALF_FLOAT, GL_FALSE};
      return true;
    default:
      return false;
  }
}

// Some render and sampler states carry a float's bits in a DWORD, so they are copied bit for bit
// and not converted: 0x3F800000 becomes 1.0, where a cast would give 1065353216.
float Float(DWORD bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// From a packed colour with alpha in the top byte to red, green, blue, alpha in 0..1: 0x80FF0000
// gives 1, 0, 0 and about 0.502.
void ColourOf(DWORD colour, float out[4]) {
  out[0] = ((colour >> 16) & 0xFF) / 255.0f;
  out[1] = ((colour >> 8) & 0xFF) / 255.0f;
  out[2] = (colour & 0xFF) / 255.0f;
  out[3] = (colour >> 24) / 255.0f;
}

// The FVF bits a layout stands for, as the fixed-function generator reads
// its vertex format.
DWORD FvfOf(const std::vector<Element>& elements) {
  // Only what is tested below reaches the fixed-function key: elements with other usages, such as
  // blend weights, leave no trace in the result.
  DWORD fvf = 0;
  int coordinates = 0;
  for (const Element& e : elements) {
    if (e.usage == D3DDECLUSAGE_POSITIONT) fvf |= D3DFVF_XYZRHW;
    if (e.usage == D3DDECLUSAGE_POSITION && e.usageIndex == 0) fvf |= D3DFVF_XYZ;
    if (e.usage == D3DDECLUSAGE_NORMAL && e.usageIndex == 0) fvf |= D3DFVF_NORMAL;
    if (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex == 0) fvf |= D3DFVF_DIFFUSE;
    if (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex == 1) fvf |= D3DFVF_SPECULAR;
    // The count is the highest coordinate index plus one, not the number of elements, so gaps are
    // counted: sets 0 and 2 alone give 3. The result is capped at 8 when it is packed below.
    if (e.usage == D3DDECLUSAGE_TEXCOORD) coordinates = std::max(coordinates, e.usageIndex + 1);
  }
  return fvf | static_cast<DWORD>(std::min(coordinates, 8)) << D3DFVF_TEXCOUNT_SHIFT;
}

// Copied in memory order, without a transpose. Direct3D multiplies row vectors and stores rows one
// after another; the same 16 floats read column by column act in the same way on column vectors.
void MatrixInto(const D3DMATRIX& m, float out[16]) { std::memcpy(out, &m.m[0][0], 16 * sizeof(float)); }

void ColourInto(const D3DCOLORVALUE& c, float out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Where lines land relative to where they are asked for (ShiftLines).
float g_lineShift = 0;

}  // namespace

// Needs a live GL context and is called by PrepareDraw for programs with at least one
// fixed-function stage. The buffers are created inside FillFixedFunctionBlocks, so the null tests
// make the first call fill them and the bindings below can dereference them. The made serial
// starts at 0 and the change serial at 1, which also forces that first fill.
void Device::SetFixedFunctionConstants() {
  // Most draws change none of it: the blocks are filled again only after a
  // change of what they hold.
  if (fixedConstantsMade_ != fixedConstantsSerial_ || !fixedVertexBlock_ || !fixedPixelBlock_) {
    fixedConstantsMade_ = fixedConstantsSerial_;
    FillFixedFunctionBlocks();
  }
  // Bound on each such draw, even when the contents are unchanged. The vertex and pixel blocks
  // share a slot number but sit at different bases, so neither displaces the other.
  glBindBufferBase(GL_UNIFORM_BUFFER, kFixedFunctionBlockSlot, fixedVertexBlock_->name());
  glBindBufferBase(GL_UNIFORM_BUFFER, opengl::kPixelBlockBase + kFixedFunctionBlockSlot, fixedPixelBlock_->name());
}

void Device::FillFixedFunctionBlocks() {
  // Value-initialised so that unused light slots and spare components are zero. The whole struct
  // is compared with the last upload below, and leftover values there would look like a change.
  FixedFunctionVertexConstants v{};
  MatrixInto(state_.world, v.world);
  MatrixInto(state_.view, v.view);
  MatrixInto(state_.projection, v.projection);
  for (int i = 0; i < kStages; ++i) MatrixInto(state_.textureTransforms[i], v.texture[i]);
  const D3DVIEWPORT9& port = state_.viewport;
  v.viewport[0] = static_cast<float>(port.X);
  v.viewport[1] = static_cast<float>(port.Y);
  v.viewport[2] = static_cast<float>(port.Width);
  v.viewport[3] = static_cast<float>(port.Height);
  v.depthRange[0] = port.MinZ;
  v.depthRange[1] = port.MaxZ;
  ColourInto(state_.material.Diffuse, v.materialDiffuse);
  ColourInto(state_.material.Ambient, v.materialAmbient);
  ColourInto(state_.material.Specular, v.materialSpecular);
  ColourInto(state_.material.Emissive, v.materialEmissive);
  v.materialPower[0] = state_.material.Power;
  ColorToFloats(state_.render[D3DRS_AMBIENT], v.ambient);
  v.fog[0] = Float(state_.render[D3DRS_FOGSTART]);
  v.fog[1] = Float(state_.render[D3DRS_FOGEND]);
  v.fog[2] = Float(state_.render[D3DRS_FOGDENSITY]);
  unsigned count = 0;
  // The map is walked in light-index order, and a light counts only if it is enabled, has been set
  // and fits the limit. FixedFunctionKeyOf applies the same order and tests, because light slot n
  // here must match light type n in the program's key; change both together. With lights 1 and 4
  // valid and light 2 enabled but never set, light 1 takes slot 0 and light 4 takes slot 1.
  for (const auto& [index, on] : state_.lightsOn) {
    const auto found = state_.lights.find(index);
    if (!on || found == state_.lights.end() || count >= kMaxFixedFunctionLights) continue;
    const D3DLIGHT9& l = found->second;
    FixedFunctionLight& out = v.lights[count++];
    ColourInto(l.Diffuse, out.diffuse);
    ColourInto(l.Specular, out.specular);
    ColourInto(l.Ambient, out.ambient);
    // Scalars travel in the fourth component of the vectors: the range with the position, the
    // falloff with the direction.
    const float position[4] = {l.Position.x, l.Position.y, l.Position.z, l.Range};
    const float direction[4] = {l.Direction.x, l.Direction.y, l.Direction.z, l.Falloff};
    const float attenuation[4] = {l.Attenuation0, l.Attenuation1, l.Attenuation2, 0};
    // Theta and Phi are full cone angles, so half of each is used, and the cosines are worked out
    // once here instead of per vertex. A Theta of 60 degrees gives cos 30, about 0.866. The wider
    // Phi gives the smaller cosine.
    const float spot[4] = {std::cos(l.Theta / 2), std::cos(l.Phi / 2), 0, 0};
    std::copy_n(position, 4, out.position);
    std::copy_n(direction, 4, out.direction);
    std::copy_n(attenuation, 4, out.attenuation);
    std::copy_n(spot, 4, out.spot);
  }
  FixedFunctionPixelConstants p{};
  ColorToFloats(state_.render[D3DRS_TEXTUREFACTOR], p.textureFactor);
  ColorToFloats(state_.render[D3DRS_FOGCOLOR], p.fogColor);
  p.fog[0] = v.fog[0];
  p.fog[1] = v.fog[1];
  p.fog[2] = v.fog[2];
  // The reference keeps its 0..255 scale, unlike the colours around it, which are turned into
  // floats by ColorToFloats. Bits above the low byte are dropped.
  p.alphaReference[0] = static_cast<float>(state_.render[D3DRS_ALPHAREF] & 0xFF);
  for (int i = 0; i < kStages; ++i) ColorToFloats(state_.stage[i][D3DTSS_CONSTANT], p.stageConstant[i]);
  if (!fixedVertexBlock_) fixedVertexBlock_ = std::make_unique<opengl::Buffer>(sizeof v, nullptr, true);
  if (!fixedPixelBlock_) fixedPixelBlock_ = std::make_unique<opengl::Buffer>(sizeof p, nullptr, true);
  // A change often leaves what they hold as it was.
  static_assert(sizeof v % 4 == 0 && sizeof p % 4 == 0);
  // The saved copy starts empty, so the size test forces the first upload. Later ones happen only
  // if the bytes differ, and the copy is replaced right after the write so that it keeps
  // describing what the buffer holds.
  if (lastVertexConstants_.size() != sizeof v || std::memcmp(lastVertexConstants_.data(), &v, sizeof v) != 0) {
    fixedVertexBlock_->Write(0, &v, sizeof v);
    lastVertexConstants_.assign(reinterpret_cast<const std::uint8_t*>(&v), reinterpret_cast<const std::uint8_t*>(&v) + sizeof v);
  }
  if (lastPixelConstants_.size() != sizeof p || std::memcmp(lastPixelConstants_.data(), &p, sizeof p) != 0) {
    fixedPixelBlock_->Write(0, &p, sizeof p);
    lastPixelConstants_.assign(reinterpret_cast<const std::uint8_t*>(&p), reinterpret_cast<const std::uint8_t*>(&p) + sizeof p);
  }
}

Device::ProgramUniforms& Device::UniformsOf(const opengl::Program& linked) {
  // Serial numbers, not GL names, tell programs apart: names come back.
  auto found = uniforms_.find(linked.serial());
  // The reference handed out stays valid when other programs are added, since map insertions do
  // not move entries. PrepareDraw relies on this when it updates the remembered values through it.
  if (found != uniforms_.end()) return found->second;
  const GLuint program = linked.name();
  // The remembered nudge and alpha test start at zero, which is what OpenGL gives uniforms of a
  // freshly linked program, so a zero value needs no first upload. The constant and clip-plane
  // serials start at 0, below the device's initial 1, so those are sent on first use. A location
  // of -1 means that the program lacks the uniform, and callers skip it.
  ProgramUniforms u;
  u.nudge = glGetUniformLocation(program, "device_line_nudge");
  u.vc = glGetUniformLocation(program, "vs_c");
  u.pc = glGetUniformLocation(program, "ps_c");
  u.vi = glGetUniformLocation(program, "vs_i");
  u.pi = glGetUniformLocation(program, "ps_i");
  u.vb = glGetUniformLocation(program, "vs_b");
  u.pb = glGetUniformLocation(program, "ps_b");
  u.alphaTest = glGetUniformLocation(program, kAlphaTestUniform);
  u.clipPlanes = glGetUniformLocation(program, "device_clip_planes");
  return uniforms_.emplace(linked.serial(), u).first->second;
}

// A vertex declaration takes precedence over the layout made from an FVF. An empty list means that
// neither has been given, and PrepareDraw then draws nothing. The reference points into the
// declaration or the device, so it must not be kept across a change of either.
const std::vector<Element>& Device::CurrentElements() const {
  if (declaration_.get() != nullptr) return static_cast<VertexDeclaration*>(declaration_.get())->elements();
  return fvfElements_;
}

// Builds complete blend, raster and depth-stencil states from the current render states and hands
// them to the shared StateCache. PrepareDraw calls it after binding the framebuffer. GL state that
// belongs to these groups should be changed through the cache, or the cache's idea of what is set
// no longer holds.
void Device::ApplyStates() {
  const DWORD* r = state_.render;
  opengl::BlendState blend;
  opengl::BlendTarget t = BlendTargetOf(std::span<const DWORD>(state_.render));
  ApplyBothForms(r[D3DRS_SRCBLEND], &t.sourceColour, &t.destColour);
  // With separate alpha blending off, the alpha factors follow the colour source state, so a
  // combined form there sets all four factors. With it on, D3DRS_SRCBLENDALPHA alone decides about
  // the alpha pair.
  ApplyBothForms(r[D3DRS_SEPARATEALPHABLENDENABLE] != 0 ? r[D3DRS_SRCBLENDALPHA] : r[D3DRS_SRCBLEND],
                 &t.sourceAlpha, &t.destAlpha);
  // A card without blend operations only adds.
  if ((CapsOf(profile_).PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) == 0) t.colourOp = t.alphaOp = GL_FUNC_ADD;
  const DWORD mask = r[D3DRS_COLORWRITEENABLE];
  for (int i = 0; i < 8; ++i) {
    blend.targets[i].enable = t.enable;
    blend.targets[i].sourceColour = t.sourceColour;
    blend.targets[i].destColour = t.destColour;
    blend.targets[i].colourOp = t.colourOp;
    blend.targets[i].sourceAlpha = t.sourceAlpha;
    blend.targets[i].destAlpha = t.destAlpha;
    blend.targets[i].alphaOp = t.alphaOp;
    // Bits 0 to 3 stand for red, green, blue and alpha. The shift binds tighter than the mask, so
    // a value of 7 writes the three colours and leaves alpha as it is.
    for (int c = 0; c < 4; ++c) blend.targets[i].write[c] = (mask >> c & 1) != 0;
  }
  ColourOf(r[D3DRS_BLENDFACTOR], blend.factor);

  opengl::RasterState raster;
  raster.polygonMode = r[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                       : r[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                : GL_FILL;
  // Images are drawn upside down in OpenGL's terms, which turns windings
  // round: Direct3D's clockwise is OpenGL's counter-clockwise.
  raster.frontFace = GL_CCW;
  raster.cull = r[D3DRS_CULLMODE] != D3DCULL_NONE;
  // The cull state names the winding to discard. Since Direct3D's clockwise is the front face
  // here, D3DCULL_CW discards GL_FRONT and D3DCULL_CCW discards GL_BACK.
  raster.cullFace = r[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
  raster.scissor = r[D3DRS_SCISSORTESTENABLE] != 0;

  opengl::DepthStencilState depth;
  Surface* depthSurface = DepthSurface();
  // Without a depth surface, depth tests, depth writes and stencil tests are forced off whatever
  // the render states say, because the bound framebuffer then has nothing to test against.
  const bool hasDepth = depthSurface != nullptr;
  depth.depthTest = hasDepth && r[D3DRS_ZENABLE] != 0;
  depth.depthWrite = hasDepth && r[D3DRS_ZWRITEENABLE] != 0;
  depth.depthFunc = CompareOf(r[D3DRS_ZFUNC]);
  depth.stencilTest = hasDepth && r[D3DRS_STENCILENABLE] != 0;
  // Masks and reference are cut to 8 bits, the width of the stencil values, so a default such as
  // 0xFFFFFFFF becomes 0xFF.
  depth.readMask = r[D3DRS_STENCILMASK] & 0xFF;
  depth.writeMask = r[D3DRS_STENCILWRITEMASK] & 0xFF;
  depth.reference = static_cast<GLint>(r[D3DRS_STENCILREF] & 0xFF);
  depth.front = {CompareOf(r[D3DRS_STENCILFUNC]), StencilOpOf(r[D3DRS_STENCILFAIL]),
                 StencilOpOf(r[D3DRS_STENCILZFAIL]), StencilOpOf(r[D3DRS_STENCILPASS])};
  depth.back = depth.front;

  opengl::StateCache& cache = shared_->core->state();
  cache.Apply(blend);
  cache.Apply(raster);
  cache.Apply(depth);
  const D3DVIEWPORT9& v = state_.viewport;
  cache.ApplyViewport({static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                       static_cast<float>(v.Height), v.MinZ, v.MaxZ});
  cache.ApplyScissor({state_.scissor.left, state_.scissor.top, state_.scissor.right, state_.scissor.bottom});
}

// A per-sampler shortcut in front of SamplerOfStates' map lookup. Both serials start at 0 and so
// agree before anything has been found; the test for a nonzero name is what makes the first call
// do the lookup. Code that changes state_.sampler must bump samplerSerials_, or the old sampler
// stays in use.
GLuint Device::SamplerFor(int sampler) {
  // Found once per change of the sampler's states.
  if (foundSamplerSerials_[sampler] == samplerSerials_[sampler] && foundSamplers_[sampler] != 0) {
    return foundSamplers_[sampler];
  }
  foundSamplerSerials_[sampler] = samplerSerials_[sampler];
  foundSamplers_[sampler] = SamplerOfStates(sampler);
  return foundSamplers_[sampler];
}

GLuint Device::SamplerOfStates(int sampler) {
  const DWORD* s = state_.sampler[sampler];
  SamplerKey key;
  std::copy_n(s, key.size(), key.begin());
  // A new map entry starts at 0, which glGenSamplers does not hand out, so 0 means not made yet.
  // Writing through the reference stores the new name in the map. Samplers with equal states share
  // one object, and for that reason an object must not be altered after this function has set it
  // up.
  GLuint& name = samplers_[key];
  if (name != 0) return name;
  glGenSamplers(1, &name);
  glSamplerParameteri(name, GL_TEXTURE_WRAP_S, AddressOf(s[D3DSAMP_ADDRESSU]));
  glSamplerParameteri(name, GL_TEXTURE_WRAP_T, AddressOf(s[D3DSAMP_ADDRESSV]));
  glSamplerParameteri(name, GL_TEXTURE_WRAP_R, AddressOf(s[D3DSAMP_ADDRESSW]));
  float border[4];
  ColourOf(s[D3DSAMP_BORDERCOLOR], border);
  glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
  // The comparison takes anisotropic and the higher filter values as linear.
  const bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
  // OpenGL combines the minification and mipmap filters in one value. With no mipmap filter the
  // plain form stays and only the base level is read; a linear minification with point mipmaps
  // gives GL_LINEAR_MIPMAP_NEAREST.
  GLint min = linearMin ? GL_LINEAR : GL_NEAREST;
  if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR) min = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, min);
  // Direct3D's maximum mip level is the most detailed level allowed, which in OpenGL is the lowest
  // level of detail: a value of 2 keeps mipmapped sampling away from levels 0 and 1.
  glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
  glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, Float(s[D3DSAMP_MIPMAPLODBIAS]));
  return name;
}

void Device::BindTextures() {
  // A deleted texture leaves its units, and its name may come back for a
  // new one: what the units hold is then bound again.
  if (shared_->core->deletions() != deletionsSeen_) {
    deletionsSeen_ = shared_->core->deletions();
    // The fill values match no real binding: ~0 is not taken for a name and 0 is not a texture
    // target. The loop below therefore rebinds each unit, and the target mismatch also clears the
    // other shapes from it.
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), ~0u);
    std::fill(std::begin(boundTargets_), std::end(boundTargets_), GLenum{0});
    std::fill(std::begin(boundSamplers_), std::end(boundSamplers_), ~0u);
  }
  for (int i = 0; i < kSamplers; ++i) {
    // Samplers 0 to 15 use the units of the same number; 16 to 19 are the vertex samplers and go
    // to kVertexTextureBase + 0 to 3. The remembered arrays are indexed by the Direct3D sampler,
    // not by the unit.
    const GLuint unit = i < 16 ? static_cast<GLuint>(i) : opengl::kVertexTextureBase + (i - 16);
    const opengl::Texture* texture = textureGl_[i];
    const GLuint name = texture != nullptr ? texture->name() : 0;
    // A unit holds one texture: the shape that was bound before leaves it
    // (a 2D sampler reads a unit with a cube or a volume only as having no
    // texture).
    const GLenum target = texture != nullptr ? texture->target() : GL_TEXTURE_2D;
    // An empty unit gets sampler 0, which avoids making a sampler object for states that no
    // texture uses.
    const GLuint sampler = name != 0 ? SamplerFor(i) : 0;
    if (boundTextures_[i] != name || boundTargets_[i] != target) {
      glActiveTexture(GL_TEXTURE0 + unit);
      if (boundTargets_[i] != target) {
        for (const GLenum other : {GLenum{GL_TEXTURE_2D}, GLenum{GL_TEXTURE_CUBE_MAP}, GLenum{GL_TEXTURE_3D}})
          if (other != target) glBindTexture(other, 0);
      }
      glBindTexture(target, name);
      boundTextures_[i] = name;
      boundTargets_[i] = target;
    }
    if (boundSamplers_[i] != sampler) {
      glBindSampler(unit, sampler);
      boundSamplers_[i] = sampler;
    }
  }
}

void Device::ApplyClipPlanes(ProgramUniforms& u, bool preTransformed) {
  // Direct3D leaves pre-transformed vertices to the screen's edges alone,
  // and clips nothing with its clipping off.
  DWORD on = state_.render[D3DRS_CLIPPLANEENABLE] & 0x3F;
  // PrepareDraw sets preTransformed only when the fixed-function vertex stage runs; with a vertex
  // shader the planes stay in force even if the layout has a POSITIONT element.
  if (preTransformed || state_.render[D3DRS_CLIPPING] == 0) on = 0;
  for (DWORD i = 0; i < 6; ++i) {
    const DWORD bit = 1u << i;
    // Only differences from the last draw reach OpenGL. Going from planes 0 and 1 to planes 0 and
    // 2 disables distance 1, enables distance 2 and leaves 0 alone. Other code that toggles clip
    // distances would make clipDistancesOn_ wrong.
    if ((on & bit) != (clipDistancesOn_ & bit)) {
      if ((on & bit) != 0) {
        glEnable(GL_CLIP_DISTANCE0 + i);
      } else {
        glDisable(GL_CLIP_DISTANCE0 + i);
      }
    }
  }
  clipDistancesOn_ = on;
  // The program must already be in use, since glUniform4fv writes to the current one. The six
  // equations go together, so enabling another plane later needs no upload. The serial is recorded
  // only on an upload: planes changed while clipping is off are still sent once it comes on.
  if (on != 0 && u.clipPlanes >= 0 && u.clipPlanesSerial != clipPlanesSerial_) {
    glUniform4fv(u.clipPlanes, 6, &state_.clipPlanes[0][0]);
    u.clipPlanesSerial = clipPlanesSerial_;
  }
}

// Gathers what the fixed-function code generator depends on: render states, stage states, which
// stages have a texture, light types and the vertex layout. The part picks which key is made from
// it. The render states are passed as a view of the device's own array, so the key is made before
// they can change.
FixedFunctionKey Device::FixedFunctionKeyOf(const std::vector<Element>& elements, FixedPart part) const {
  FixedFunctionState fixedState;
  fixedState.renderStates = std::span<const DWORD>(state_.render);
  for (int i = 0; i < kStages; ++i) {
    std::copy(std::begin(state_.stage[i]), std::end(state_.stage[i]), fixedState.stageStates[i].begin());
    fixedState.stageHasTexture[i] = textures_[i].get() != nullptr;
  }
  std::vector<int> lightTypes;
  for (const auto& [index, on] : state_.lightsOn) {
    const auto light = state_.lights.find(index);
    // The same selection and order as in FillFixedFunctionBlocks, so that the generated code for
    // the nth light finds that light's values in slot n.
    if (on && light != state_.lights.end() && lightTypes.size() < kMaxFixedFunctionLights)
      lightTypes.push_back(light->second.Type);
  }
  fixedState.enabledLightTypes = lightTypes;
  fixedState.fvf = FvfOf(elements);
  switch (part) {
    case FixedPart::kVertexStage:
      return MakeFixedFunctionVertexKey(fixedState);
    case FixedPart::kPixelStage:
      return MakeFixedFunctionPixelKey(fixedState);
    case FixedPart::kWhole:
      break;
  }
  return MakeFixedFunctionKey(fixedState);
}

// Picks one of four pairings of shader and fixed-function stages and always sets the kind, even on
// failure, since PrepareDraw reads it. Null means that no program could be made; the log is then
// kept as the core's shader message. The returned program is not owned by the caller.
opengl::Program* Device::ProgramFor(const std::vector<Element>& elements, ProgramKind* kind) {
  std::string log;
  // A profile whose caps report vertex shader version 0 has no shaders: any that are set are
  // ignored and the draw uses the fixed-function pipeline.
  const bool shaderModel = CapsOf(profile_).VertexShaderVersion != 0;
  auto* pixelShader = static_cast<PixelShader*>(pixelShader_.get());
  if (shaderModel && pixelShader != nullptr && vertexShader_.get() != nullptr) {
    *kind = ProgramKind::kShaders;
    opengl::Program* program =
        shared_->core->programs().Get(static_cast<VertexShader*>(vertexShader_.get())->shader(),
                                      pixelShader->shader(), &log);
    if (program == nullptr) shared_->core->set_shaderMessage(log);
    return program;
  }
  if (!fixedPrograms_) fixedPrograms_ = std::make_unique<FixedFunctionProgramCache>();
  if (shaderModel && pixelShader != nullptr) {
    // As on Windows, a pixel shader alone is fed by the fixed-function
    // vertex stage.
    *kind = ProgramKind::kPixelShaderOnly;
    const opengl::Shader* vertex =
        fixedPrograms_->VertexStage(FixedFunctionKeyOf(elements, FixedPart::kVertexStage), &log);
    opengl::Program* program =
        vertex != nullptr ? shared_->core->programs().Get(*vertex, pixelShader->shader(), &log) : nullptr;
    if (program == nullptr) shared_->core->set_shaderMessage(log);
    return program;
  }
  if (shaderModel && vertexShader_.get() != nullptr) {
    // And a vertex shader alone feeds the fixed-function pixel stage.
    *kind = ProgramKind::kVertexShaderOnly;
    const auto* vertexShader = static_cast<VertexShader*>(vertexShader_.get());
    // The generated pixel stage also depends on what the vertex shader feeds it, so that is passed
    // along with the key.
    const opengl::Shader* pixel = fixedPrograms_->PixelStage(FixedFunctionKeyOf(elements, FixedPart::kPixelStage),
                                                             vertexShader->feeds(), &log);
    opengl::Program* program =
        pixel != nullptr ? shared_->core->programs().Get(vertexShader->shader(), *pixel, &log) : nullptr;
    if (program == nullptr) shared_->core->set_shaderMessage(log);
    return program;
  }
  *kind = ProgramKind::kFixedFunction;
  // Building a key copies the stage states and walks the lights, so the last whole program is
  // reused while stateSerial_ stands still. State that affects the key, vertex layout included,
  // must bump that serial. A failure is not remembered, so the next draw tries again.
  if (fixedProgramSerial_ == stateSerial_ && fixedProgram_ != nullptr) return fixedProgram_;
  opengl::Program* program = fixedPrograms_->Get(FixedFunctionKeyOf(elements, FixedPart::kWhole), &log);
  if (program == nullptr) {
    shared_->core->set_shaderMessage(log);
    return nullptr;
  }
  fixedProgram_ = program;
  fixedProgramSerial_ = stateSerial_;
  return fixedProgram_;
}

void Device::BindVertexInput(const opengl::Program& program, const std::vector<Element>& elements, GLuint upBuffer,
                             UINT upStride, GLint baseVertex, bool fixed) {
  // The vertex array comes first because attribute pointers, enabled flags and the index buffer
  // binding are stored in it. Draw methods bind their index buffer after PrepareDraw for the same
  // reason.
  glBindVertexArray(shared_->core->vertexArray());
  // Input locations are looked up by name only when the program or the sequence of usages changes.
  // Offsets, types and streams are left out of the comparison since they do not affect a name;
  // they are read afresh in the loop below.
  if (program.serial() != locationsProgram_ || elements.size() != locations_.size() ||
      !std::equal(elements.begin(), elements.end(), locationsElements_.begin(), locationsElements_.end(),
                  [](const Element& a, const Element& b) {
                    return a.usage == b.usage && a.usageIndex == b.usageIndex;
                  })) {
    locations_.clear();
    for (const Element& element : elements) {
      // The fixed-function code takes a pre-transformed position under the
      // plain position's name.
      const int usage = fixed && element.usage == D3DDECLUSAGE_POSITIONT ? D3DDECLUSAGE_POSITION : element.usage;
      locations_.push_back(program.InputLocation(InputName(usage, element.usageIndex)));
    }
    locationsProgram_ = program.serial();
    locationsElements_ = elements;
  }
  // A deleted buffer leaves the inputs, and its name may come back for a
  // new one: every input is pointed again.
  if (shared_->core->deletions() != inputsDeletionsSeen_) {
    inputsDeletionsSeen_ = shared_->core->deletions();
    std::fill(std::begin(inputPointers_), std::end(inputPointers_), InputPointer{});
  }
  GLuint enabled = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& element = elements[i];
    const GLint location = locations_[i];
    VertexFormat format{};
    // An element is skipped if the program does not read it, its location does not fit the 32-bit
    // mask, or its type has no OpenGL format. A skipped input is disabled below and gives the
    // shader the attribute's constant value.
    if (location < 0 || location >= 32 || !VertexFormatOf(element.type, &format)) continue;
    GLuint buffer = upBuffer;
    UINT stride = upStride;
    std::uintptr_t offset = element.offset;
    // A nonzero upBuffer means a draw from the caller's memory, where stream 0 is the only source;
    // elements of other streams are skipped. Otherwise the buffer, stride and offset come from the
    // element's own stream, and an unset stream skips it.
    if (upBuffer == 0) {
      auto* vertices = static_cast<VertexBuffer*>(streams_[element.stream].get());
      if (vertices == nullptr) continue;
      buffer = vertices->name();
      stride = streamStrides_[element.stream];
      offset += streamOffsets_[element.stream];
    } else if (element.stream != 0) {
      continue;
    }
    // Widened to a signed pointer-sized value before the multiplication, so that a negative base
    // vertex moves the offset back. The draw methods here pass 0 and give OpenGL the first vertex
    // instead, which leaves the pointers unchanged between draws.
    offset += static_cast<std::uintptr_t>(static_cast<std::intptr_t>(baseVertex) * stride);
    const InputPointer pointer{buffer, format.size, format.type, format.normalized, static_cast<GLsizei>(stride),
                               offset};
    if (!(inputPointers_[location] == pointer)) {
      // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the
      // call, so the bind has to come directly before it.
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized,
                            static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
      inputPointers_[location] = pointer;
    }
    enabled |= 1u << location;
  }
  // Only inputs whose state differs from the last draw are switched. A leftover enabled input
  // could make OpenGL read from a buffer that the new layout does not use.
  for (GLuint location = 0; location < 32; ++location) {
    const GLuint bit = 1u << location;
    if ((enabled & bit) != 0 && (enabledAttributes_ & bit) == 0) glEnableVertexAttribArray(location);
    if ((enabled & bit) == 0 && (enabledAttributes_ & bit) != 0) glDisableVertexAttribArray(location);
  }
  enabledAttributes_ = enabled;
}

// Gets the context ready in a fixed order: program, framebuffer, states and textures, uniforms,
// then vertex inputs. The early returns come before any GL call of this method, and a false result
// makes the draw methods report S_OK without drawing. The caller must hold the scope until its
// draw call is done.
bool Device::PrepareDraw(GlScope& scope, GLuint upBuffer, UINT upStride, GLint baseVertex, bool lines) {
  if (!scope || !Drawing()) return false;
  const std::vector<Element>& elements = CurrentElements();
  if (elements.empty()) return false;
  ProgramKind kind = ProgramKind::kFixedFunction;
  opengl::Program* linked = ProgramFor(elements, &kind);
  // The fixed-function vertex stage places its own positions and reads
  // the pre-transformed one under the plain position's name.
  const bool fixed = kind == ProgramKind::kPixelShaderOnly || kind == ProgramKind::kFixedFunction;
  const bool fixedStages = kind != ProgramKind::kShaders;
  if (linked == nullptr) return false;
  const GLuint program = linked->name();
  glUseProgram(program);

  opengl::Attachment colours[4];
  unsigned count = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (targets_[i].get() != nullptr) {
      colours[i] = static_cast<Surface*>(targets_[i].get())->Attachment();
      // The count runs to the last target set, not the number of targets, so gaps keep their
      // place: targets 0 and 2 give a count of 3 with an empty attachment at index 1.
      count = i + 1;
    }
  }
  Surface* depthSurface = DepthSurface();
  const bool stencil =
      depthSurface != nullptr && opengl::InfoOf(MappingOf(depthSurface->store().format()).format).stencil;
  shared_->core->drawTarget().Bind(GL_DRAW_FRAMEBUFFER, colours, count,
                                   depthSurface != nullptr ? depthSurface->Attachment() : opengl::Attachment{},
                                   stencil);
  ApplyStates();
  BindTextures();

  // Direct3D 9 samples a pixel at its integer position, OpenGL half a
  // pixel further on: a shader's output moves half a pixel right and down
  // (in clip space, where y is up); the fixed-function code moves its
  // positions itself. Lines go a 64th of a pixel further, into the
  // pixels' diamonds.
  const D3DVIEWPORT9& v = state_.viewport;
  // An empty viewport counts as one pixel wide or high, so the nudge below does not divide by
  // zero.
  const float width = v.Width > 0 ? static_cast<float>(v.Width) : 1;
  const float height = v.Height > 0 ? static_cast<float>(v.Height) : 1;
  const float pixels = (fixed ? 0.0f : 0.5f) + (lines ? 1.0f / 64 : 0.0f);
  // Uniforms are set only when they change: a changed uniform costs the
  // driver a copy of the program's constants at the next draw.
  ProgramUniforms& u = UniformsOf(*linked);
  // Clip space is 2 units across, so a pixel is 2 / width of it. For a shader's triangles at 640
  // by 480, half a pixel gives 0.0015625 to the right and about 0.00208 down. Lines use 0.515625
  // pixels instead, and ShiftLines' extra offset moves them horizontally only.
  const float nudge[2] = {2 * (pixels + (lines ? g_lineShift : 0.0f)) / width, -2 * pixels / height};
  // The remembered value belongs to the program, as uniforms do, so switching between programs
  // does not lose it.
  if (u.nudge >= 0 && (nudge[0] != u.nudgeValue[0] || nudge[1] != u.nudgeValue[1])) {
    glUniform2f(u.nudge, nudge[0], nudge[1]);
    u.nudgeValue[0] = nudge[0];
    u.nudgeValue[1] = nudge[1];
  }
  if (fixedStages) SetFixedFunctionConstants();
  if (u.alphaTest >= 0) {
    float alphaTest[2];
    AlphaTestUniformValue(state_.render, alphaTest);
    if (alphaTest[0] != u.alphaTestValue[0] || alphaTest[1] != u.alphaTestValue[1]) {
      glUniform2f(u.alphaTest, alphaTest[0], alphaTest[1]);
      u.alphaTestValue[0] = alphaTest[0];
      u.alphaTestValue[1] = alphaTest[1];
    }
  }
  // A wholly fixed-function program reads no shader constants. For the other kinds one serial
  // covers the float, integer and boolean arrays of both stages: a change to any of them sends
  // again those that the program has. The serial is kept per program, so a program unused for a
  // while catches up at its next draw.
  if (kind != ProgramKind::kFixedFunction && u.constantsSerial != constantsSerial_) {
    u.constantsSerial = constantsSerial_;
    if (u.vc >= 0) glUniform4fv(u.vc, kVertexConstants, &state_.vertexConstants[0][0]);
    if (u.pc >= 0) glUniform4fv(u.pc, kPixelConstants, &state_.pixelConstants[0][0]);
    if (u.vi >= 0) glUniform4iv(u.vi, 16, &state_.vertexIntegers[0][0]);
    if (u.pi >= 0) glUniform4iv(u.pi, 16, &state_.pixelIntegers[0][0]);
    if (u.vb >= 0) glUniform1iv(u.vb, 16, state_.vertexBooleans);
    if (u.pb >= 0) glUniform1iv(u.pb, 16, state_.pixelBooleans);
  }
  const bool preTransformed =
      fixed && std::any_of(elements.begin(), elements.end(),
                           [](const Element& e) { return e.usage == D3DDECLUSAGE_POSITIONT; });
  ApplyClipPlanes(u, preTransformed);
  BindVertexInput(*linked, elements, upBuffer, upStride, baseVertex, fixed);
  return true;
}

std::size_t Device::Stream(std::unique_ptr<opengl::Buffer>* buffer, const void* data, std::size_t size,
                           std::size_t unit) {
  // The buffer's address tells which write position belongs to it, so the caller must pass
  // upVertices_ or upIndices_ itself. The unit must not be zero; the draw methods reject a zero
  // stride first.
  std::size_t& end = buffer == &upVertices_ ? upVertexEnd_ : upIndexEnd_;
  constexpr std::size_t kStreamBytes = 64 * 1024;
  if (!*buffer || (*buffer)->size() < size) {
    // The name of a buffer let go of may come back for another one.
    if (*buffer) shared_->core->CountDeletion();
    *buffer = std::make_unique<opengl::Buffer>(std::max(kStreamBytes, size), nullptr, true);
    end = 0;
  }
  // Appended where no pending draw reads, without waiting for them, at a
  // whole number of units from the start: the draw then names its first
  // vertex (or index) and the vertex inputs keep pointing at the start, so
  // the driver sees the same inputs draw after draw. A full buffer gets
  // fresh storage while pending draws keep reading the old.
  std::size_t at = (end + unit - 1) / unit * unit;
  // Example for the position above: with 100 bytes used and a stride of 24, the data starts at
  // 120, which is vertex 5. If it would run past the end, it goes to 0 instead, where it fits
  // because the buffer was made at least this large.
  const bool full = at + size > (*buffer)->size();
  if (full) at = 0;
  (*buffer)->WriteUnsynchronized(at, data, size, full);
  end = at + size;
  return at;
}

// The start vertex goes to OpenGL and not into the input pointers, so draws from different places
// in one buffer share the same inputs. A bad type is an error, while zero primitives or a lost
// device succeed without drawing.
HRESULT Device::DrawPrimitive(int type, UINT startVertex, UINT primitiveCount) {
  const GLenum mode = ModeOf(type);
  if (mode == kNoMode) return D3DERR_INVALIDCALL;
  GlScope scope(*shared_->core);
  if (primitiveCount == 0 || !PrepareDraw(scope, 0, 0, 0, IsLines(type))) return win32::S_OK;
  glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(VerticesOf(type, primitiveCount)));
  return win32::S_OK;
}

// The vertex range arguments are unused, as OpenGL needs no such hint here. Direct3D adds the base
// vertex to each index, which is what glDrawElementsBaseVertex does, so the inputs need not be
// moved.
HRESULT Device::DrawIndexedPrimitive(int type, int baseVertex, UINT, UINT, UINT startIndex, UINT primitiveCount) {
  const GLenum mode = ModeOf(type);
  auto* indices = static_cast<IndexBuffer*>(indices_.get());
  if (mode == kNoMode || indices == nullptr) return D3DERR_INVALIDCALL;
  GlScope scope(*shared_->core);
  if (primitiveCount == 0 || !PrepareDraw(scope, 0, 0, 0, IsLines(type))) return win32::S_OK;
  const bool wide = indices->indexFormat() == D3DFMT_INDEX32;
  // Must follow PrepareDraw: the index buffer binding belongs to the vertex array that it binds.
  // The start index becomes a byte offset below, so index 6 is byte 24 with 32-bit indices and
  // byte 12 with 16-bit ones.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->name());
  glDrawElementsBaseVertex(mode, static_cast<GLsizei>(VerticesOf(type, primitiveCount)),
                           wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * (wide ? 4 : 2)),
                           baseVertex);
  return win32::S_OK;
}

HRESULT Device::DrawPrimitiveUP(int type, UINT primitiveCount, const void* vertices, UINT stride) {
  const GLenum mode = ModeOf(type);
  if (mode == kNoMode || vertices == nullptr || stride == 0) return D3DERR_INVALIDCALL;
  // As on Windows, stream 0 is unset afterwards.
  streams_[0].Reset(nullptr);
  GlScope scope(*shared_->core);
  const UINT count = VerticesOf(type, primitiveCount);
  if (count == 0 || !scope || !Drawing()) return win32::S_OK;
  // Streaming comes before PrepareDraw because it may replace the buffer: the name has to be the
  // new one, and the deletion it counts must be seen when the inputs are pointed.
  const std::size_t at = Stream(&upVertices_, vertices, static_cast<std::size_t>(count) * stride, stride);
  if (PrepareDraw(scope, upVertices_->name(), stride, 0, IsLines(type)))
    glDrawArrays(mode, static_cast<GLint>(at / stride), static_cast<GLsizei>(count));
  return win32::S_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(int type, UINT minVertex, UINT vertexCount, UINT primitiveCount,
                                       const void* indices, int indexFormat, const void* vertices, UINT stride) {
  const GLenum mode = ModeOf(type);
  if (mode == kNoMode || vertices == nullptr || indices == nullptr || stride == 0 ||
      (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  // Both bindings are dropped once the arguments are accepted, even if nothing is drawn
  // afterwards, so the application has to set stream 0 and the indices again before a draw from
  // buffers.
  streams_[0].Reset(nullptr);
  indices_.Reset(nullptr);
  GlScope scope(*shared_->core);
  const UINT count = VerticesOf(type, primitiveCount);
  if (count == 0 || !scope || !Drawing()) return win32::S_OK;
  const bool wide = indexFormat == D3DFMT_INDEX32;
  const std::size_t indexBytes = wide ? 4 : 2;
  // The caller's indices count from the start of its vertex array, so the vertices before
  // minVertex are copied too and the indices stay usable as they are: minVertex 4 with 8 vertices
  // copies 12. The base vertex in the draw then shifts them to where the copy landed.
  const std::size_t vertexAt =
      Stream(&upVertices_, vertices, static_cast<std::size_t>(minVertex + vertexCount) * stride, stride);
  const std::size_t indexAt = Stream(&upIndices_, indices, count * indexBytes, indexBytes);
  if (!PrepareDraw(scope, upVertices_->name(), stride, 0, IsLines(type))) return win32::S_OK;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, upIndices_->name());
  // The index position is passed as a byte offset, the vertex position as a whole number of
  // vertices. The division is exact because Stream aligns to the stride.
  glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(indexAt), static_cast<GLint>(vertexAt / stride));
  return win32::S_OK;
}

}  // namespace d3d9::gl

namespace d3d9 {

// Applies to all devices in the process from their next line draw on, in pixels, with positive
// values to the right. No serial is needed, as PrepareDraw compares the resulting nudge with the
// one last sent.
void ShiftLines(float pixels) { gl::g_lineShift = pixels; }

}  // namespace d3d9
