// Draws and clears: the bound Direct3D state set up in OpenGL, then the
// OpenGL draw.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/directx/d3d11/d3d11_formats.h"
#include "platform/directx/call_log.h"
#include "platform/directx/d3d11/d3d11_objects.h"
#include "platform/directx/d3d11/d3d11_states.h"

namespace d3d11::detail {
namespace {

// GL_POINTS is 0, the value of GL_NONE: an unknown topology needs a value
// of its own.
constexpr GLenum kNoMode = ~GLenum{0};

GLenum ModeOf(int topology) {
  switch (topology) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
      return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
      return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
      return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    default:
      return kNoMode;
  }
}

// The cast relies on MakeState having built the object with the same Interface and Desc. With
// nothing bound it gives null, which PrepareDraw passes on to the converters.
template <typename Desc, typename Interface>
const Desc* DescOf(const ComRef<Interface>& bound) {
  if (bound.get() == nullptr) return nullptr;
  return &static_cast<StateObject<Interface, Desc>*>(bound.get())->desc();
}

// The image a render-target or depth-stencil view names: its level, of its
// face for a cube.
template <typename ViewType>
opengl::Attachment AttachmentOf(const ViewType* view) {
  // An empty attachment comes back both for an empty slot and for a texture with no OpenGL image,
  // so callers needn't test first.
  if (view == nullptr || view->texture()->gl() == nullptr) return {};
  const opengl::Texture* gl = view->texture()->gl();
  return {gl->name(), static_cast<GLint>(view->level()), gl->ImageTarget(view->face())};
}

// The OpenGL texture a shader reads through the view, null when none.
const opengl::Texture* TextureOf(ID3D11ShaderResourceView* view) {
  return view != nullptr ? static_cast<ShaderResourceView*>(view)->gl() : nullptr;
}

GLuint NameOf(ID3D11Buffer* buffer) {
  if (buffer == nullptr) return 0;
  const opengl::Buffer* gl = static_cast<Buffer*>(buffer)->gl();
  return gl != nullptr ? gl->name() : 0;
}

}  // namespace

// Brings OpenGL into line with bound_ and says whether a draw may follow. The scope is tested
// before anything else because the steps below issue OpenGL calls. False means no viewport, a
// missing shader, a pair that gives no program, or a device that is removed or has no usable
// context.
bool ImmediateContext::PrepareDraw(GlScope& scope) {
  if (!scope || core_->removed() != win32::S_OK || bound_.viewports.empty()) return false;
  auto* vertex = static_cast<VertexShader*>(bound_.vertexShader.get());
  auto* pixel = static_cast<PixelShader*>(bound_.pixelShader.get());
  if (vertex == nullptr || pixel == nullptr || vertex->shader() == nullptr || pixel->shader() == nullptr)
    return false;
  std::string log;
  opengl::Program* program = core_->programs().Get(*vertex->shader(), *pixel->shader(), &log);
  // A pair that gives no program costs only this draw; its log is kept for LastShaderMessage.
  if (program == nullptr) {
    core_->set_shaderMessage(log);
    return false;
  }
  glUseProgram(program->name());
  const D3D11_VIEWPORT& v = bound_.viewports[0];
  const bool lines = bound_.topology == D3D11_PRIMITIVE_TOPOLOGY_LINELIST ||
                     bound_.topology == D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP;
  // A 64th of a pixel right and down (Direct3D's clip space has y up).
  constexpr float kNudgePixels = 1.0f / 64;
  // Clip space is 2 units across the viewport, so a pixel is 2 / Width: at 640 wide the nudge is 2
  // / 64 / 640, about 0.000049. Other topologies set 0, since the same program may have drawn
  // lines before. A width or height of 0 skips the division.
  program->SetLineNudge(lines && v.Width > 0 ? 2 * kNudgePixels / v.Width : 0,
                        lines && v.Height > 0 ? -2 * kNudgePixels / v.Height : 0);

  BindDrawTargets();

  opengl::StateCache& state = core_->state();
  state.Apply(BlendOf(DescOf<D3D11_BLEND_DESC>(bound_.blend), bound_.blendFactor));
  state.Apply(RasterOf(DescOf<D3D11_RASTERIZER_DESC>(bound_.rasterizer)));
  state.Apply(DepthStencilOf(DescOf<D3D11_DEPTH_STENCIL_DESC>(bound_.depthStencil), bound_.stencilRef));
  state.ApplyViewport({v.TopLeftX, v.TopLeftY, v.Width, v.Height, v.MinDepth, v.MaxDepth});
  // With the scissor test on and no rectangle set, Direct3D draws nothing.
  const D3D11_RECT scissor = bound_.scissors.empty() ? D3D11_RECT{0, 0, 0, 0} : bound_.scissors[0];
  state.ApplyScissor({scissor.left, scissor.top, scissor.right, scissor.bottom});

  BindTextures();
  BindConstantBuffers();
  BindVertexInput(*program);
  return true;
}

// Slot numbers are kept: an empty slot gives an empty attachment, so view i stays at colour index
// i. ClearRenderTargetView relies on this when it chooses a draw buffer. renderTargetCount must
// not exceed the 8 entries here.
void ImmediateContext::BindDrawTargets() {
  opengl::Attachment colours[8];
  for (UINT i = 0; i < bound_.renderTargetCount; ++i) {
    auto* view = static_cast<RenderTargetView*>(bound_.renderTargets[i].get());
    colours[i] = AttachmentOf(view);
  }
  auto* depthView = static_cast<DepthStencilView*>(bound_.depthView.get());
  const opengl::Attachment depth = AttachmentOf(depthView);
  const bool stencil = depthView != nullptr && opengl::InfoOf(depthView->texture()->format()).stencil;
  core_->drawTarget().Bind(GL_DRAW_FRAMEBUFFER, colours, bound_.renderTargetCount, depth, stencil);
}

void ImmediateContext::BindTextures() {
  // A deleted texture or sampler leaves its units, and its name may come
  // back for a new one.
  if (core_->deletions() != deletionsSeen_) {
    deletionsSeen_ = core_->deletions();
    std::fill(std::begin(boundTextures_), std::end(boundTextures_), ~0u);
    std::fill(std::begin(boundSamplers_), std::end(boundSamplers_), ~0u);
    std::fill(std::begin(boundBlocks_), std::end(boundBlocks_), ~0u);
  }
  for (GLuint i = 0; i < 16; ++i) {
    for (const bool pixel : {true, false}) {
      // Pixel slot 3 uses unit 3 and vertex slot 3 uses unit kVertexTextureBase + 3, which keeps
      // the two stages' textures apart.
      const GLuint unit = pixel ? i : opengl::kVertexTextureBase + i;
      ID3D11ShaderResourceView* view =
          pixel ? bound_.pixelResources[i].get() : bound_.vertexResources[i].get();
      ID3D11SamplerState* sampler = pixel ? bound_.pixelSamplers[i].get() : bound_.vertexSamplers[i].get();
      const opengl::Texture* gl = TextureOf(view);
      const GLuint texture = gl != nullptr ? gl->name() : 0;
      // A 2D texture, a cube or a volume: each has its own binding in a
      // unit, which the shader's sampler type picks; the last one bound
      // leaves when another kind comes.
      const GLenum target = gl != nullptr ? gl->target() : GL_TEXTURE_2D;
      // An empty sampler slot means Direct3D's default sampling; with sampler 0 OpenGL would use
      // the texture's own parameters instead.
      const GLuint samplerName =
          sampler != nullptr ? static_cast<SamplerState*>(sampler)->name() : core_->defaultSampler();
      // A change of target alone also counts. When a unit goes from a cube to a 2D texture, the
      // cube's binding is cleared first, and the unit is made active before either bind. A stored
      // target of 0 means there is no old binding to clear.
      if (boundTextures_[unit] != texture || boundTargets_[unit] != target) {
        glActiveTexture(GL_TEXTURE0 + unit);
        if (boundTargets_[unit] != 0 && boundTargets_[unit] != target) glBindTexture(boundTargets_[unit], 0);
        glBindTexture(target, texture);
        boundTextures_[unit] = texture;
        boundTargets_[unit] = target;
      }
      if (boundSamplers_[unit] != samplerName) {
        glBindSampler(unit, samplerName);
        boundSamplers_[unit] = samplerName;
      }
    }
  }
}

// After BindTextures, which forgets the blocks too when a buffer has gone.
void ImmediateContext::BindConstantBuffers() {
  for (GLuint i = 0; i < 16; ++i) {
    for (const bool pixel : {false, true}) {
      const GLuint block = pixel ? opengl::kPixelBlockBase + i : i;
      const GLuint buffer = NameOf(pixel ? bound_.pixelConstants[i].get() : bound_.vertexConstants[i].get());
      // A buffer of 0 goes through too, which unbinds a block whose slot was emptied.
      if (boundBlocks_[block] == buffer) continue;
      glBindBufferBase(GL_UNIFORM_BUFFER, block, buffer);
      boundBlocks_[block] = buffer;
    }
  }
}

void ImmediateContext::BindVertexInput(const opengl::Program& program) {
  // Attribute pointers, enabled arrays and the index buffer binding are stored in the vertex
  // array, so it is bound before any of them is set.
  glBindVertexArray(core_->vertexArray());
  GLuint enabled = 0;
  auto* layout = static_cast<InputLayout*>(bound_.inputLayout.get());
  if (layout != nullptr) {
    const std::vector<GLint>& locations = layout->LocationsIn(program);
    for (std::size_t i = 0; i < locations.size(); ++i) {
      const InputElement& element = layout->elements()[i];
      const GLint location = locations[i];
      const GLuint buffer = NameOf(bound_.vertexBuffers[element.slot].get());
      VertexFormat format;
      // An element the program doesn't use, or one whose slot has no buffer, keeps its attribute
      // disabled, and the shader then reads a constant value.
      if (location < 0 || location >= 32 || buffer == 0 || !VertexFormatOf(element.format, &format)) continue;
      // The attribute calls below record whatever buffer is bound to GL_ARRAY_BUFFER at that
      // moment, so this bind must precede them.
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      const std::uintptr_t offset = bound_.offsets[element.slot] + element.offset;
      const auto stride = static_cast<GLsizei>(bound_.strides[element.slot]);
      if (format.integer) {
        glVertexAttribIPointer(static_cast<GLuint>(location), format.size, format.type, stride,
                               reinterpret_cast<const void*>(offset));
      } else {
        glVertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized, stride,
                              reinterpret_cast<const void*>(offset));
      }
      enabled |= 1u << location;
    }
  }
  // Only differences are sent: with locations 0, 1 and 3 on before and 0, 1 and 2 wanted, 2 is
  // enabled and 3 disabled. One left on would go on reading an old buffer.
  for (GLuint location = 0; location < 32; ++location) {
    const GLuint bit = 1u << location;
    if ((enabled & bit) != 0 && (enabledAttributes_ & bit) == 0) glEnableVertexAttribArray(location);
    if ((enabled & bit) == 0 && (enabledAttributes_ & bit) != 0) glDisableVertexAttribArray(location);
  }
  enabledAttributes_ = enabled;
}

// The call is logged before any test, so it is recorded on a device without OpenGL and also when
// nothing is drawn.
void ImmediateContext::Draw(UINT vertexCount, UINT startVertex) {
  DrawCall call;
  call.renderTarget = bound_.renderTargets[0].get();
  for (int i = 0; i < 3; ++i) call.shaderResources[i] = bound_.pixelResources[i].get();
  call.pixelShader = bound_.pixelShader.get();
  call.vertexCount = vertexCount;
  directx::AppendToCallLog(draws_, call);
  GlScope scope(*core_);
  const GLenum mode = ModeOf(bound_.topology);
  // PrepareDraw comes last, so a draw refused for its topology or count sets up no state.
  if (mode == kNoMode || vertexCount == 0 || !PrepareDraw(scope)) return;
  glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
}

void ImmediateContext::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) {
  GlScope scope(*core_);
  const GLenum mode = ModeOf(bound_.topology);
  const GLuint indices = NameOf(bound_.indexBuffer.get());
  const bool wide = bound_.indexFormat == dxgi::DXGI_FORMAT_R32_UINT;
  if (mode == kNoMode || indexCount == 0 || indices == 0 ||
      (!wide && bound_.indexFormat != dxgi::DXGI_FORMAT_R16_UINT) || !PrepareDraw(scope)) {
    return;
  }
  // This binding belongs to the vertex array, so it must follow PrepareDraw, which binds that
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  // In bytes: startIndex 6 adds 12 with 16-bit indices and 24 with 32-bit ones. The cast widens
  // before the multiplication, so a large startIndex doesn't wrap on a 64-bit build.
  const std::uintptr_t offset = bound_.indexOffset + static_cast<std::uintptr_t>(startIndex) * (wide ? 4 : 2);
  glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(offset), baseVertex);
}

// Direct3D's clears fill the whole view: neither the scissor nor the write
// masks apply.
void ImmediateContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const float colour[4]) {
  GlScope scope(*core_);
  if (!scope || view == nullptr || colour == nullptr || core_->removed() != win32::S_OK) return;
  auto* target = static_cast<RenderTargetView*>(view);
  // A bound target is cleared in the framebuffer the draws use: switching
  // framebuffers costs the driver its batch of pending work (a rasteriser
  // on the processor then fills the whole image once for the clear and
  // again for the draws), where a clear before the frame's draws is nearly
  // free.
  GLint drawBuffer = 0;
  // view isn't null here, so an empty slot can't match. A view in slot 2 gives draw buffer 2, the
  // index BindDrawTargets attaches it at.
  const auto bound = std::find_if(std::begin(bound_.renderTargets),
                                  std::begin(bound_.renderTargets) + bound_.renderTargetCount,
                                  [view](const ComRef<ID3D11RenderTargetView>& t) { return t.get() == view; });
  if (bound != std::begin(bound_.renderTargets) + bound_.renderTargetCount) {
    BindDrawTargets();
    drawBuffer = static_cast<GLint>(bound - std::begin(bound_.renderTargets));
  } else {
    const opengl::Attachment attachment = AttachmentOf(target);
    core_->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, &attachment, 1, {}, false);
  }
  // glClearBufferfv obeys the scissor test and the colour mask, so both are opened first. These
  // calls bypass the state cache, which must then forget what it holds, or the next draw could
  // take old settings as still in force.
  glDisable(GL_SCISSOR_TEST);
  glColorMaski(static_cast<GLuint>(drawBuffer), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearBufferfv(GL_COLOR, drawBuffer, colour);
  core_->state().Forget();
}

void ImmediateContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, float depth,
                                             UINT8 stencil) {
  GlScope scope(*core_);
  if (!scope || view == nullptr || core_->removed() != win32::S_OK) return;
  auto* target = static_cast<DepthStencilView*>(view);
  const bool hasStencil = opengl::InfoOf(target->texture()->format()).stencil;
  core_->scratchTarget().Bind(GL_DRAW_FRAMEBUFFER, nullptr, 0, AttachmentOf(target), hasStencil);
  glDisable(GL_SCISSOR_TEST);
  // Both masks limit the clear as well, so a draw that turned depth writes off would otherwise
  // stop it.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const bool clearsDepth = (flags & D3D11_CLEAR_DEPTH) != 0;
  // The stencil flag is ignored for a format without stencil.
  const bool clearsStencil = hasStencil && (flags & D3D11_CLEAR_STENCIL) != 0;
  const GLint stencilValue = stencil;
  if (clearsDepth && clearsStencil) {
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencilValue);
  } else if (clearsDepth) {
    glClearBufferfv(GL_DEPTH, 0, &depth);
  } else if (clearsStencil) {
    glClearBufferiv(GL_STENCIL, 0, &stencilValue);
  }
  core_->state().Forget();
}

void ImmediateContext::GenerateMips(ID3D11ShaderResourceView* view) {
  GlScope scope(*core_);
  const opengl::Texture* texture = TextureOf(view);
  if (!scope || texture == nullptr) return;
  // Binding on a unit that BindTextures tracks would make its records false, so a scratch unit is
  // used.
  glActiveTexture(opengl::kScratchTextureUnit);
  glBindTexture(texture->target(), texture->name());
  glGenerateMipmap(texture->target());
}

}  // namespace d3d11::detail
