#pragma once
// A 2D texture with its mip levels, a cube of six such faces, a volume
// (3D, slices from the front) with its levels, or a multisampled 2D image. Row 0 of every level is the image's top row
// (Direct3D's order): the devices draw upside down in OpenGL's terms so
// that rows never need flipping on the way in or out. A cube's faces are
// in Direct3D's order (+x, -x, +y, -y, +z, -z), which is OpenGL's too, and
// each face keeps its top row first as Direct3D's faces do, so a direction
// samples the same texel on both.

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/opengl/formats.h"

namespace opengl {

// The texture unit uploads and reads bind to, which draws never use.
inline constexpr GLenum kScratchTextureUnit = GL_TEXTURE0 + 47;

enum class TextureShape { Plain, Cube, Volume, Multisample };

class Texture {
 public:
  // Needs a current context; levels >= 1. A cube's faces are width x
  // width; a multisampled image has one level and `samples` samples a pixel
  // (at least; the driver may give more), and is neither written nor read
  // here: it is drawn to and resolved. A volume has `depth` slices (block
  // compressed formats are not taken for volumes).
  Texture(PixelFormat format, unsigned width, unsigned height, unsigned levels,
          TextureShape shape = TextureShape::Plain, unsigned samples = 0, unsigned depth = 1);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  GLuint name() const { return name_; }
  PixelFormat format() const { return format_; }
  TextureShape shape() const { return shape_; }
  unsigned faces() const { return shape_ == TextureShape::Cube ? 6 : 1; }
  // What it binds to: GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D or
  // GL_TEXTURE_2D_MULTISAMPLE.
  GLenum target() const;
  // The image of one face, for uploads and attachments.
  GLenum ImageTarget(unsigned face) const;
  unsigned levels() const { return levels_; }
  unsigned Width(unsigned level) const;
  unsigned Height(unsigned level) const;
  unsigned Depth(unsigned level) const;
  // Block-compressed data is kept decoded (the driver lacks S3TC).
  bool decoded() const { return decoded_; }

  // Writes a box of `level` (of `face`): rows (of blocks, for compressed
  // formats) from the top, `rowPitch` bytes apart. Compressed boxes start
  // on a block.
  void Write(unsigned level, unsigned x, unsigned y, unsigned width, unsigned height, const void* data,
             std::size_t rowPitch, unsigned face = 0);
  // Reads `level` (of `face`) whole in the layout Write takes. False where
  // the data cannot be given back in that layout (kept decoded,
  // multisampled).
  // A volume's level comes slice after slice, `rowPitch` x its height
  // bytes apart.
  bool Read(unsigned level, void* data, std::size_t rowPitch, unsigned face = 0) const;
  // Writes a box of a volume's `level`: slices from the front,
  // `slicePitch` bytes apart, of rows `rowPitch` bytes apart (any pitches
  // that hold the box).
  void WriteBox(unsigned level, unsigned x, unsigned y, unsigned z, unsigned width, unsigned height, unsigned depth,
                const void* data, std::size_t rowPitch, std::size_t slicePitch);

 private:
  PixelFormat format_;
  TextureShape shape_;
  unsigned width_;
  unsigned height_;
  unsigned depth_;
  unsigned levels_;
  bool decoded_;
  GLuint name_ = 0;
};

}  // namespace opengl
