#pragma once
// The pixel formats the OpenGL core stores, each with its bytes as callers
// hand them over (Direct3D's layouts: B8G8R8A8 is the bytes B, G, R, A) and
// how OpenGL takes them.

#include <epoxy/gl.h>

#include <cstddef>

namespace opengl {

enum class PixelFormat {
  Unknown,
  Bgra8,
  Bgrx8,
  Rgba8,
  A8,
  R8,
  Rg8,
  R16,
  Rg16,
  Rgba16,
  R16F,
  Rg16F,
  Rgba16F,
  R32F,
  Rg32F,
  Rgba32F,
  B5G6R5,
  B5G5R5A1,
  B4G4R4A4,
  Depth16,
  Depth24Stencil8,
  Depth32F,
  Bc1,
  Bc2,
  Bc3,
};

struct FormatInfo {
  GLenum internalFormat = 0;
  GLenum format = 0;
  GLenum type = 0;
  // Bytes of one pixel, or of one 4 x 4 block for block-compressed formats.
  unsigned bytes = 0;
  bool compressed = false;
  bool depth = false;
  bool stencil = false;
  // What sampling reads in each of red, green, blue and alpha.
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

const FormatInfo& InfoOf(PixelFormat format);

// Bytes of a row of `width` pixels (of 4-pixel-high block rows when
// compressed), and the number of such rows for `height` pixels.
std::size_t RowBytes(PixelFormat format, unsigned width);
unsigned RowCount(PixelFormat format, unsigned height);

// Whether block-compressed data goes to the driver as it is. False where the
// driver lacks the S3TC formats, or a test turned them off
// (SetCompressedUploadAllowed): the data is then decoded to R8G8B8A8 first.
bool UploadsCompressed();
void SetCompressedUploadAllowed(bool allowed);

}  // namespace opengl
