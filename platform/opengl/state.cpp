/*
 * Sends pipeline state to OpenGL only when it differs from what was last applied. Every apply
 * method follows one pattern: compare with the stored copy, return if equal, otherwise set the
 * whole group and store it. The comparison is with that copy and not with the driver, so OpenGL
 * calls made around the cache go unnoticed by it.
 */
#include "platform/opengl/state.h"

#include <cstring>

namespace opengl {
namespace {

// Padding may differ between equal states; that only costs a needless set.
template <typename T>
bool Same(bool has, const T& a, const T& b) {
  // Until a group has been set once, its stored copy says nothing about the driver, so has must
  // come first.
  return has && std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool HasFloatViewports() {
  // Asked once per process, on a first call that needs a current context; the answer then serves
  // every later one.
  static const bool has = epoxy_has_gl_extension("GL_ARB_viewport_array");
  return has;
}

void Enable(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

void StateCache::Apply(const BlendState& blend) {
  if (Same(hasBlend_, blend, blend_)) return;
  for (GLuint i = 0; i < 8; ++i) {
    const BlendTarget& t = blend.targets[i];
    if (t.enable) {
      glEnablei(GL_BLEND, i);
    } else {
      glDisablei(GL_BLEND, i);
    }
    // Factors and equations are sent even for a target with blending off, so that the stored copy
    // matches the driver in full. The write mask counts without blending too.
    glBlendFuncSeparatei(i, t.sourceColour, t.destColour, t.sourceAlpha, t.destAlpha);
    glBlendEquationSeparatei(i, t.colourOp, t.alphaOp);
    glColorMaski(i, t.write[0], t.write[1], t.write[2], t.write[3]);
  }
  glBlendColor(blend.factor[0], blend.factor[1], blend.factor[2], blend.factor[3]);
  blend_ = blend;
  hasBlend_ = true;
}

void StateCache::Apply(const RasterState& raster) {
  if (Same(hasRaster_, raster, raster_)) return;
  glPolygonMode(GL_FRONT_AND_BACK, raster.polygonMode);
  Enable(GL_CULL_FACE, raster.cull);
  glCullFace(raster.cullFace);
  glFrontFace(raster.frontFace);
  Enable(GL_DEPTH_CLAMP, raster.depthClamp);
  Enable(GL_SCISSOR_TEST, raster.scissor);
  // OpenGL has a separate switch for each polygon mode; setting all three makes the offset work
  // whichever mode is chosen above.
  const bool offset = raster.offsetFactor != 0 || raster.offsetUnits != 0;
  Enable(GL_POLYGON_OFFSET_FILL, offset);
  Enable(GL_POLYGON_OFFSET_LINE, offset);
  Enable(GL_POLYGON_OFFSET_POINT, offset);
  glPolygonOffset(raster.offsetFactor, raster.offsetUnits);
  raster_ = raster;
  hasRaster_ = true;
}

void StateCache::Apply(const DepthStencilState& state) {
  if (Same(hasDepth_, state, depthStencil_)) return;
  Enable(GL_DEPTH_TEST, state.depthTest);
  glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
  glDepthFunc(state.depthFunc);
  Enable(GL_STENCIL_TEST, state.stencilTest);
  // The two faces have their own function and operations but share the reference value and both
  // masks.
  glStencilFuncSeparate(GL_FRONT, state.front.func, state.reference, state.readMask);
  glStencilFuncSeparate(GL_BACK, state.back.func, state.reference, state.readMask);
  glStencilOpSeparate(GL_FRONT, state.front.fail, state.front.depthFail, state.front.pass);
  glStencilOpSeparate(GL_BACK, state.back.fail, state.back.depthFail, state.back.pass);
  glStencilMask(state.writeMask);
  depthStencil_ = state;
  hasDepth_ = true;
}

void StateCache::ApplyViewport(const Viewport& viewport) {
  if (Same(hasViewport_, viewport, viewport_)) return;
  if (HasFloatViewports()) {
    glViewportIndexedf(0, viewport.x, viewport.y, viewport.width, viewport.height);
  } else {
    // Whole numbers only here: an x of 10.5 becomes 10.
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
  }
  glDepthRange(viewport.minDepth, viewport.maxDepth);
  viewport_ = viewport;
  hasViewport_ = true;
}

void StateCache::ApplyScissor(const Rect& rect) {
  if (Same(hasScissor_, rect, scissor_)) return;
  // glScissor rejects negative sizes, so an inverted rectangle becomes an empty one: left 10 and
  // right 4 give width 0, and no pixel passes.
  const int width = rect.right > rect.left ? rect.right - rect.left : 0;
  const int height = rect.bottom > rect.top ? rect.bottom - rect.top : 0;
  glScissor(rect.left, rect.top, width, height);
  scissor_ = rect;
  hasScissor_ = true;
}

}  // namespace opengl
