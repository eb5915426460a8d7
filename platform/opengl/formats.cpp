/*
 * Turns a PixelFormat into the values OpenGL wants for it, and into row sizes for code that copies
 * pixel data. Make builds one FormatInfo per enumerator on the first InfoOf call; the table is
 * only read after that, and RowBytes and RowCount work from it. Whether S3TC blocks may go to the
 * driver unchanged is decided apart from the table, by an atomic switch together with an extension
 * query.
 */
#include "platform/opengl/formats.h"

#include <atomic>

namespace opengl {
namespace {

std::atomic<bool> g_compressedAllowed{true};

FormatInfo Plain(GLenum internalFormat, GLenum format, GLenum type, unsigned bytes) {
  FormatInfo info;
  info.internalFormat = internalFormat;
  info.format = format;
  info.type = type;
  info.bytes = bytes;
  return info;
}

FormatInfo Swizzled(FormatInfo info, GLint red, GLint green, GLint blue, GLint alpha) {
  info.swizzle[0] = red;
  info.swizzle[1] = green;
  info.swizzle[2] = blue;
  info.swizzle[3] = alpha;
  return info;
}

FormatInfo Depth(GLenum internalFormat, GLenum format, GLenum type, unsigned bytes, bool stencil) {
  FormatInfo info = Plain(internalFormat, format, type, bytes);
  info.depth = true;
  info.stencil = stencil;
  return info;
}

FormatInfo Compressed(GLenum internalFormat, unsigned blockBytes) {
  // Format and type describe plain R8G8B8A8 pixels, while internalFormat and bytes speak of the 4
  // x 4 block.
  FormatInfo info = Plain(internalFormat, GL_RGBA, GL_UNSIGNED_BYTE, blockBytes);
  info.compressed = true;
  return info;
}

FormatInfo Make(PixelFormat format) {
  switch (format) {
    case PixelFormat::Unknown:
      break;
    case PixelFormat::Bgra8:
      return Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4);
    case PixelFormat::Bgrx8:
      // The fourth byte is uploaded like any other, but sampling reads alpha as one whatever it
      // holds.
      return Swizzled(Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4), GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case PixelFormat::Rgba8:
      return Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    case PixelFormat::A8:
      // A core profile has no alpha-only format, so the byte is stored as red and moved on
      // sampling: a byte of 255 reads as (0, 0, 0, 1).
      return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1), GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
    case PixelFormat::R8:
      return Swizzled(Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1), GL_RED, GL_ZERO, GL_ZERO, GL_ONE);
    case PixelFormat::Rg8:
      return Swizzled(Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2), GL_RED, GL_GREEN, GL_ZERO, GL_ONE);
    case PixelFormat::R16:
      return Swizzled(Plain(GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2), GL_RED, GL_ZERO, GL_ZERO, GL_ONE);
    case PixelFormat::Rg16:
      return Swizzled(Plain(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4), GL_RED, GL_GREEN, GL_ZERO, GL_ONE);
    case PixelFormat::Rgba16:
      return Plain(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8);
    case PixelFormat::R16F:
      return Swizzled(Plain(GL_R16F, GL_RED, GL_HALF_FLOAT, 2), GL_RED, GL_ZERO, GL_ZERO, GL_ONE);
    case PixelFormat::Rg16F:
      return Swizzled(Plain(GL_RG16F, GL_RG, GL_HALF_FLOAT, 4), GL_RED, GL_GREEN, GL_ZERO, GL_ONE);
    case PixelFormat::Rgba16F:
      return Plain(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8);
    case PixelFormat::R32F:
      return Swizzled(Plain(GL_R32F, GL_RED, GL_FLOAT, 4), GL_RED, GL_ZERO, GL_ZERO, GL_ONE);
    case PixelFormat::Rg32F:
      return Swizzled(Plain(GL_RG32F, GL_RG, GL_FLOAT, 8), GL_RED, GL_GREEN, GL_ZERO, GL_ONE);
    case PixelFormat::Rgba32F:
      return Plain(GL_RGBA32F, GL_RGBA, GL_FLOAT, 16);
    // Direct3D packs these from the lowest bit up: blue first.
    case PixelFormat::B5G6R5:
      // In this packed type the first component takes the highest bits, so GL_RGB leaves blue
      // lowest: pure red is 0xF800.
      return Plain(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2);
    case PixelFormat::B5G5R5A1:
      // The _REV types put the first component in the lowest bits, so with GL_BGRA blue starts at
      // bit 0 and alpha is bit 15: opaque red is 0xFC00.
      return Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2);
    case PixelFormat::B4G4R4A4:
      return Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2);
    case PixelFormat::Depth16:
      return Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false);
    case PixelFormat::Depth24Stencil8:
      return Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, true);
    case PixelFormat::Depth32F:
      return Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false);
    case PixelFormat::Bc1:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8);
    case PixelFormat::Bc2:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 16);
    case PixelFormat::Bc3:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16);
  }
  // Unknown ends here with zero bytes per pixel, so its rows measure 0 bytes.
  return {};
}

}  // namespace

const FormatInfo& InfoOf(PixelFormat format) {
  // The initialiser of a static runs once even when threads race for it. The table's size and the
  // loop both rely on Bc3 being the last enumerator and on the values running from 0 without gaps;
  // a format added after Bc3 needs both bounds moved.
  static const FormatInfo* table = [] {
    static FormatInfo all[static_cast<int>(PixelFormat::Bc3) + 1];
    for (int i = 0; i <= static_cast<int>(PixelFormat::Bc3); ++i) all[i] = Make(static_cast<PixelFormat>(i));
    return all;
  }();
  return table[static_cast<int>(format)];
}

std::size_t RowBytes(PixelFormat format, unsigned width) {
  const FormatInfo& info = InfoOf(format);
  // A partly covered block counts whole: 5 pixels of Bc1 are 2 blocks, 16 bytes, while 5 of Bgra8
  // are 20 bytes. The cast comes before the multiplication so that the product is formed in
  // size_t.
  return info.compressed ? static_cast<std::size_t>((width + 3) / 4) * info.bytes
                         : static_cast<std::size_t>(width) * info.bytes;
}

unsigned RowCount(PixelFormat format, unsigned height) {
  // A height of 6 gives 2 block rows; a mip level 1 or 2 pixels high still has one.
  return InfoOf(format).compressed ? (height + 3) / 4 : height;
}

bool UploadsCompressed() {
  // The switch is tested first, so the driver is not asked when it is off. The query needs a
  // current context.
  return g_compressedAllowed && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
}

void SetCompressedUploadAllowed(bool allowed) { g_compressedAllowed = allowed; }

}  // namespace opengl
