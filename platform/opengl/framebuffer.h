#pragma once
// A framebuffer object whose attachments change with the targets bound.

#include <epoxy/gl.h>

namespace opengl {

struct Attachment {
  GLuint texture = 0;
  GLint level = 0;
  // The texture's image: GL_TEXTURE_2D, a cube face's target or
  // GL_TEXTURE_2D_MULTISAMPLE (Texture::ImageTarget).
  GLenum target = GL_TEXTURE_2D;
  bool operator==(const Attachment&) const = default;
};

class Framebuffer {
 public:
  Framebuffer();
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // Binds it to `target` (GL_DRAW_FRAMEBUFFER, GL_READ_FRAMEBUFFER) with
  // these attachments; `stencil`: the depth texture has a stencil part.
  void Bind(GLenum target, const Attachment* colours, unsigned count, Attachment depth, bool stencil);
  // A texture about to be deleted: its name may come back for another one,
  // so nothing may stay attached under it.
  void Forget(GLuint texture);

 private:
  GLuint name_ = 0;
  Attachment colours_[8];
  Attachment depth_;
  bool stencil_ = false;
  // The framebuffer's own draw and read buffers as last set (0 for a read
  // buffer not set yet): setting them again makes the driver check the
  // whole framebuffer anew at the next draw.
  GLenum drawBuffers_[8] = {};
  bool drawBuffersSet_ = false;
  GLenum readBuffer_ = 0;
};

}  // namespace opengl
