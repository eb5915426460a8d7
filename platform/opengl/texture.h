#pragma once
// A 2D texture with its mip levels. Row 0 of every level is the image's top
// row (Direct3D's order): the devices draw upside down in OpenGL's terms so
// that rows never need flipping on the way in or out.

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/opengl/formats.h"

namespace opengl {

// The texture unit uploads and reads bind to, which draws never use.
inline constexpr GLenum kScratchTextureUnit = GL_TEXTURE0 + 47;

class Texture {
 public:
  // Needs a current context; levels >= 1.
  Texture(PixelFormat format, unsigned width, unsigned height, unsigned levels);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  GLuint name() const { return name_; }
  PixelFormat format() const { return format_; }
  unsigned levels() const { return levels_; }
  unsigned Width(unsigned level) const;
  unsigned Height(unsigned level) const;
  // Block-compressed data is kept decoded (the driver lacks S3TC).
  bool decoded() const { return decoded_; }

  // Writes a box of `level`: rows (of blocks, for compressed formats) from
  // the top, `rowPitch` bytes apart. Compressed boxes start on a block.
  void Write(unsigned level, unsigned x, unsigned y, unsigned width, unsigned height, const void* data,
             std::size_t rowPitch);
  // Reads `level` whole in the layout Write takes. False where the data
  // cannot be given back in that layout (kept decoded).
  bool Read(unsigned level, void* data, std::size_t rowPitch) const;

 private:
  PixelFormat format_;
  unsigned width_;
  unsigned height_;
  unsigned levels_;
  bool decoded_;
  GLuint name_ = 0;
};

}  // namespace opengl
