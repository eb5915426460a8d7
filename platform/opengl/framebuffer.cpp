/*
 * Keeps one framebuffer object in step with the attachments its caller wants, sending only the
 * differences to the driver. Bind compares each request with the attachments remembered from
 * earlier calls, and Forget clears both the driver's attachment points and that memory when a
 * texture goes away.
 */
#include "platform/opengl/framebuffer.h"

#include <algorithm>
#include <iterator>

namespace opengl {

Framebuffer::Framebuffer() { glGenFramebuffers(1, &name_); }

Framebuffer::~Framebuffer() { glDeleteFramebuffers(1, &name_); }

void Framebuffer::Bind(GLenum target, const Attachment* colours, unsigned count, Attachment depth,
                       bool stencil) {
  glBindFramebuffer(target, name_);
  GLenum drawBuffers[8];
  for (unsigned i = 0; i < 8; ++i) {
    // Slots from count on are compared with an empty attachment, so targets left over from an
    // earlier, longer list are detached.
    const Attachment wanted = i < count ? colours[i] : Attachment{};
    if (!(wanted == colours_[i])) {
      glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, wanted.target, wanted.texture, wanted.level);
      colours_[i] = wanted;
    }
    drawBuffers[i] = wanted.texture != 0 ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  if (!(depth == depth_) || stencil != stencil_) {
    // Both parts are cleared first: going from a depth-stencil texture to a depth-only one would
    // otherwise leave the old texture attached as stencil.
    glFramebufferTexture2D(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(target, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth.target,
                           depth.texture, depth.level);
    depth_ = depth;
    stencil_ = stencil;
  }
  if (target == GL_READ_FRAMEBUFFER) {
    const GLenum readBuffer = colours_[0].texture != 0 ? GL_COLOR_ATTACHMENT0 : GL_NONE;
    if (readBuffer != readBuffer_) {
      glReadBuffer(readBuffer);
      readBuffer_ = readBuffer;
    }
  } else if (!drawBuffersSet_ || !std::equal(std::begin(drawBuffers), std::end(drawBuffers), drawBuffers_)) {
    glDrawBuffers(8, drawBuffers);
    std::copy(std::begin(drawBuffers), std::end(drawBuffers), drawBuffers_);
    drawBuffersSet_ = true;
  }
}

void Framebuffer::Forget(GLuint texture) {
  bool attached = depth_.texture == texture;
  for (const Attachment& colour : colours_) attached = attached || colour.texture == texture;
  // Name 0 marks an empty slot and would match every one of them.
  if (!attached || texture == 0) return;
  GLint drawn = 0;
  GLint read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  // This binds the draw and the read point together, which is why both were saved above and are
  // put back at the end.
  glBindFramebuffer(GL_FRAMEBUFFER, name_);
  for (unsigned i = 0; i < 8; ++i) {
    if (colours_[i].texture != texture) continue;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    colours_[i] = {};
  }
  if (depth_.texture == texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    depth_ = {};
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawn));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
}

}  // namespace opengl
