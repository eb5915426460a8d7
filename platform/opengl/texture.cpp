/*
 * Allocates OpenGL textures and copies pixels between them and the caller's memory. The
 * constructor creates storage for all faces and levels at once, so later writes only replace parts
 * of images that already exist. The format's table entry and decoded_ then choose the path of an
 * upload: pixels as they are, compressed blocks as they are, or blocks decoded to RGBA8. Uploads
 * and reads bind the texture to the scratch unit, leave that unit active, and set the pixel store
 * state they depend on. The owning context must be current for these calls and for destruction.
 */
#include "platform/opengl/texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/opengl/bc_decode.h"

namespace opengl {
namespace {

// Copies rows to a tightly packed block when the pitch is not a whole number
// of pixels (OpenGL's row length counts pixels).
const void* Packed(const void* data, std::size_t rowPitch, std::size_t rowBytes, unsigned rows,
                   std::vector<std::uint8_t>* scratch) {
  // The caller's pointer comes back when no copy is needed; otherwise the result points into
  // scratch, which must stay alive and unresized until OpenGL has read it. With rowBytes 10,
  // rowPitch 16 and 4 rows, scratch takes 40 bytes and row 1 moves from byte 16 to byte 10.
  if (rowPitch == rowBytes) return data;
  scratch->resize(rowBytes * rows);
  for (unsigned y = 0; y < rows; ++y) {
    std::memcpy(scratch->data() + y * rowBytes, static_cast<const std::uint8_t*>(data) + y * rowPitch,
                rowBytes);
  }
  return scratch->data();
}

}  // namespace

// The arguments are adjusted to the shape before any storage is made: a cube ignores height,
// shapes other than a volume get depth 1, and a multisampled image gets one level whatever was
// asked.
Texture::Texture(PixelFormat format, unsigned width, unsigned height, unsigned levels, TextureShape shape,
                 unsigned samples, unsigned depth)
    : format_(format),
      shape_(shape),
      width_(width),
      height_(shape == TextureShape::Cube ? width : height),
      depth_(shape == TextureShape::Volume ? std::max(depth, 1u) : 1),
      levels_(shape == TextureShape::Multisample ? 1 : levels),
      decoded_(InfoOf(format).compressed && !UploadsCompressed()) {
  const FormatInfo& info = InfoOf(format);
  glGenTextures(1, &name_);
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(target(), name_);
  // A multisampled image is allocated by a call of its own that takes no pixel data, and it has no
  // mip chain, so the level and swizzle setup below is skipped.
  if (shape == TextureShape::Multisample) {
    const GLenum internal = decoded_ ? GL_RGBA8 : info.internalFormat;
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(std::max(samples, 1u)), internal,
                            static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_TRUE);
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (shape == TextureShape::Volume) {
    for (unsigned level = 0; level < levels_; ++level) {
      glTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), static_cast<GLint>(info.internalFormat),
                   static_cast<GLsizei>(Width(level)), static_cast<GLsizei>(Height(level)),
                   static_cast<GLsizei>(Depth(level)), 0, info.format, info.type, nullptr);
    }
  }
  // The loop condition also tests the shape, so a volume, whose levels were allocated above, never
  // enters it.
  for (unsigned face = 0; face < faces() && shape != TextureShape::Volume; ++face) {
    const GLenum image = ImageTarget(face);
    for (unsigned level = 0; level < levels_; ++level) {
      const auto w = static_cast<GLsizei>(Width(level));
      const auto h = static_cast<GLsizei>(Height(level));
      if (decoded_) {
        glTexImage2D(image, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      } else if (info.compressed) {
        // The size passed for compressed data must match the level's block layout exactly, so the
        // buffer is counted in rows of blocks rather than pixels. It also makes the level start
        // out as zero bytes.
        std::vector<std::uint8_t> zero(RowBytes(format, Width(level)) * RowCount(format, Height(level)));
        glCompressedTexImage2D(image, static_cast<GLint>(level), info.internalFormat, w, h, 0,
                               static_cast<GLsizei>(zero.size()), zero.data());
      } else {
        glTexImage2D(image, static_cast<GLint>(level), static_cast<GLint>(info.internalFormat), w, h, 0,
                     info.format, info.type, nullptr);
      }
    }
  }
  glTexParameteri(target(), GL_TEXTURE_BASE_LEVEL, 0);
  // OpenGL's default maximum level is far above a short mip chain, and a mipmapped filter would
  // then find the texture incomplete. With 3 levels the maximum is 2.
  glTexParameteri(target(), GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
  // The swizzle acts when a shader samples the texture; uploads and reads still see the stored
  // channel order.
  glTexParameteriv(target(), GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
}

Texture::~Texture() { glDeleteTextures(1, &name_); }

// Each level halves the size, rounding down, but never below one pixel: a width of 10 gives 10, 5,
// 2, 1, and at level 4 the shift gives 0, which is raised to 1.
unsigned Texture::Width(unsigned level) const { return std::max(1u, width_ >> level); }
unsigned Texture::Height(unsigned level) const { return std::max(1u, height_ >> level); }
unsigned Texture::Depth(unsigned level) const { return std::max(1u, depth_ >> level); }

GLenum Texture::target() const {
  switch (shape_) {
    case TextureShape::Cube:
      return GL_TEXTURE_CUBE_MAP;
    case TextureShape::Volume:
      return GL_TEXTURE_3D;
    case TextureShape::Multisample:
      return GL_TEXTURE_2D_MULTISAMPLE;
    case TextureShape::Plain:
      break;
  }
  return GL_TEXTURE_2D;
}

// The six face targets are consecutive values, so adding the face index selects one. An index
// above 5 is held at the last face, and other shapes ignore the index.
GLenum Texture::ImageTarget(unsigned face) const {
  return shape_ == TextureShape::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::min(face, 5u) : target();
}

void Texture::Write(unsigned level, unsigned x, unsigned y, unsigned width, unsigned height, const void* data,
                    std::size_t rowPitch, unsigned face) {
  if (shape_ == TextureShape::Multisample || shape_ == TextureShape::Volume) return;
  const FormatInfo& info = InfoOf(format_);
  const GLenum image = ImageTarget(face);
  std::vector<std::uint8_t> scratch;
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(target(), name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row length 0 means rows exactly as wide as the box. The paths that pass tightly packed data
  // rely on this, so it is set before the path is chosen.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const auto glLevel = static_cast<GLint>(level);
  if (info.compressed) {
    const std::size_t rowBytes = RowBytes(format_, width);
    const unsigned rows = RowCount(format_, height);
    if (decoded_) {
      // The texture holds RGBA8 here, so the box grows to 4 bytes a pixel: 8 x 4 pixels take 128
      // bytes. The decoder is given the pitch itself, so the source needs no packing first.
      scratch.resize(static_cast<std::size_t>(width) * height * 4);
      DecodeBlocks(format_, static_cast<const std::uint8_t*>(data), rowPitch, width, height, scratch.data());
      glTexSubImage2D(image, glLevel, static_cast<GLint>(x), static_cast<GLint>(y),
                      static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                      scratch.data());
      return;
    }
    // Compressed rows are always handed over tight, because the row length set above counts pixels
    // and is left at 0.
    const void* packed = Packed(data, rowPitch, rowBytes, rows, &scratch);
    glCompressedTexSubImage2D(image, glLevel, static_cast<GLint>(x), static_cast<GLint>(y),
                              static_cast<GLsizei>(width), static_cast<GLsizei>(height), info.internalFormat,
                              static_cast<GLsizei>(rowBytes * rows), packed);
    return;
  }
  const void* source = data;
  // A pitch of whole pixels can be described to OpenGL without a copy: with 4-byte pixels, a pitch
  // of 256 becomes a row length of 64, while 258 has to be packed.
  if (rowPitch % info.bytes == 0) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / info.bytes));
  } else {
    source = Packed(data, rowPitch, RowBytes(format_, width), height, &scratch);
  }
  glTexSubImage2D(image, glLevel, static_cast<GLint>(x), static_cast<GLint>(y),
                  static_cast<GLsizei>(width), static_cast<GLsizei>(height), info.format, info.type, source);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool Texture::Read(unsigned level, void* data, std::size_t rowPitch, unsigned face) const {
  const FormatInfo& info = InfoOf(format_);
  // Decoded textures no longer hold their blocks, so there is nothing to return in the layout
  // Write accepts.
  if (decoded_ || shape_ == TextureShape::Multisample) return false;
  const GLenum image = ImageTarget(face);
  const std::size_t rowBytes = RowBytes(format_, Width(level));
  // Depth is 1 for shapes other than a volume, so this counts one image's rows there and the rows
  // of all slices for a volume.
  const unsigned rows = RowCount(format_, Height(level)) * Depth(level);
  std::vector<std::uint8_t> scratch(rowBytes * rows);
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(target(), name_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  if (info.compressed) {
    glGetCompressedTexImage(image, static_cast<GLint>(level), scratch.data());
  } else {
    glGetTexImage(image, static_cast<GLint>(level), info.format, info.type, scratch.data());
  }
  // OpenGL delivers the level tight, and the rows are then spread to the caller's pitch. Bytes
  // between the end of a row and the next pitch step are left untouched.
  for (unsigned y = 0; y < rows; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(data) + y * rowPitch, scratch.data() + y * rowBytes, rowBytes);
  }
  return true;
}

void Texture::WriteBox(unsigned level, unsigned x, unsigned y, unsigned z, unsigned width, unsigned height,
                       unsigned depth, const void* data, std::size_t rowPitch, std::size_t slicePitch) {
  const FormatInfo& info = InfoOf(format_);
  if (shape_ != TextureShape::Volume || info.compressed) return;
  // OpenGL counts row lengths in pixels and slice heights in rows: other
  // pitches are packed tight first.
  std::vector<std::uint8_t> scratch;
  // With 4-byte pixels, a row pitch of 256 and a slice pitch of 4096 pass straight through as row
  // length 64 and image height 16. A slice pitch of 1000 is not a whole number of rows, so that
  // box is copied.
  if (rowPitch % info.bytes != 0 || slicePitch % rowPitch != 0) {
    const std::size_t rowBytes = RowBytes(format_, width);
    scratch.resize(rowBytes * height * depth);
    for (unsigned slice = 0; slice < depth; ++slice) {
      for (unsigned row = 0; row < height; ++row) {
        std::memcpy(scratch.data() + (static_cast<std::size_t>(slice) * height + row) * rowBytes,
                    static_cast<const std::uint8_t*>(data) + slice * slicePitch + row * rowPitch, rowBytes);
      }
    }
    // From here the source and both pitches describe the packed copy, so one upload below serves
    // both cases.
    data = scratch.data();
    rowPitch = rowBytes;
    slicePitch = rowBytes * height;
  }
  glActiveTexture(kScratchTextureUnit);
  glBindTexture(GL_TEXTURE_3D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / info.bytes));
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(slicePitch / rowPitch));
  glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                  static_cast<GLint>(z), static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                  static_cast<GLsizei>(depth), info.format, info.type, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Write sets the row length for itself but not the image height, so a value left here would
  // carry over to later volume uploads.
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

}  // namespace opengl
