// PNG through libpng: the file is read from the image stream, every sample
// comes out as one byte in blue, green, red order, and the colour type
// decides the image's format.
//
// Transparency chunks of grey and RGB images name their colour at the
// image's bit depth and are compared, as they are stored, with the samples
// as they come out: for a 16-bit image those are the high bytes, so only a
// key below 256 can match, and then every sample whose high byte equals it.

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "library/image/loading/RzImageDecoder_Internal.h"

namespace RuZiv {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct PngInput {
  ImageReadStream* stream;
  std::int64_t left;
};

void ReadFromStream(png_structp png, png_bytep data, png_size_t length) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (static_cast<std::int64_t>(length) > input->left || !ImageStream_Read(input->stream, data, length)) {
    png_error(png, "Read Error");
  }
  input->left -= static_cast<std::int64_t>(length);
}

// Everything a decode owns, so that the error path can free it after a
// long jump (which skips destructors: nothing here has one).
struct PngDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngInput input{};
  png_bytep* rows = nullptr;
  std::uint8_t* decoded = nullptr;
  std::uint8_t* converted = nullptr;
};

void FreeDecode(PngDecode* d) {
  Memory_Free(d->rows);
  Memory_Free(d->decoded);
  Memory_Free(d->converted);
  d->rows = nullptr;
  d->decoded = nullptr;
  d->converted = nullptr;
  png_destroy_read_struct(&d->png, &d->info, nullptr);
}

struct Layout {
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  bool transparency;
  // The transparency chunk's colour of a grey or RGB image as stored, taken
  // before any transformation is asked for.
  png_color_16 key;
  std::size_t rowBytes;
};

// Grey with or without alpha, and keyed grey or RGB, into A8R8G8B8.
void ConvertToArgb(const PngDecode& d, const Layout& l, std::uint8_t* out) {
  const png_color_16& key = l.key;
  for (png_uint_32 y = 0; y < l.height; ++y) {
    const std::uint8_t* row = d.decoded + y * l.rowBytes;
    std::uint8_t* target = out + std::size_t{y} * l.width * 4;
    for (png_uint_32 x = 0; x < l.width; ++x, target += 4) {
      if (l.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        target[0] = target[1] = target[2] = row[2 * x];
        target[3] = row[2 * x + 1];
      } else if (l.colorType == PNG_COLOR_TYPE_GRAY) {
        target[0] = target[1] = target[2] = row[x];
        target[3] = row[x] == key.gray ? 0 : 255;
      } else {
        // Blue, green, red, as png_set_bgr leaves them.
        const std::uint8_t* pixel = row + 3 * x;
        for (int c = 0; c < 3; ++c) target[c] = pixel[c];
        const bool keyed = pixel[0] == key.blue && pixel[1] == key.green && pixel[2] == key.red;
        target[3] = keyed ? 0 : 255;
      }
    }
  }
}

void SetPalette(const PngDecode& d, const Layout& l, ColorFormat* format) {
  ColorFormat_InitPalette8(format);
  std::memset(format->palette, 0, sizeof format->palette);
  png_colorp colors = nullptr;
  int count = 0;
  png_get_PLTE(d.png, d.info, &colors, &count);
  for (int i = 0; i < count && i < kPaletteEntries; ++i) {
    format->palette[i][0] = colors[i].blue;
    format->palette[i][1] = colors[i].green;
    format->palette[i][2] = colors[i].red;
  }
  if (!l.transparency) return;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_tRNS(d.png, d.info, &alphas, &alphaCount, nullptr);
  for (int i = 0; i < kPaletteEntries; ++i) format->palette[i][3] = i < alphaCount ? alphas[i] : 255;
  format->alphaMask = 0xFF000000;
  format->alphaShift = 24;
  format->alphaWidth = 8;
  format->unusedMask = 0;
}

// Fills format, size and pitch, and (without headerOnly) the pixels.
// Runs between setjmp and the end of the decode: no destructors here.
void Decode(PngDecode* d, BaseImage* image, int headerOnly) {
  png_set_read_fn(d->png, &d->input, ReadFromStream);
  // The image data's Adler-32 is checked as well as every chunk's CRC-32,
  // libpng's default: a file whose chunks are intact but whose data is not
  // what was written is refused rather than shown. The check costs next to
  // nothing beside the inflation. The option that governs it is left unset:
  // the libpng this is built with skips the check once it is set at all,
  // even to off.
  png_set_sig_bytes(d->png, 0);
  png_read_info(d->png, d->info);
  Layout l{};
  int interlace = 0;
  png_get_IHDR(d->png, d->info, &l.width, &l.height, &l.bitDepth, &l.colorType, &interlace, nullptr, nullptr);
  l.transparency = png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;
  const bool keyed =
      l.transparency && (l.colorType == PNG_COLOR_TYPE_GRAY || l.colorType == PNG_COLOR_TYPE_RGB);
  if (keyed) {
    png_color_16p key = nullptr;
    png_get_tRNS(d->png, d->info, nullptr, nullptr, &key);
    if (key != nullptr) l.key = *key;
  }
  png_set_strip_16(d->png);
  png_set_packing(d->png);
  png_set_packswap(d->png);
  png_set_bgr(d->png);
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  l.rowBytes = png_get_rowbytes(d->png, d->info);

  const bool toArgb = keyed || l.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  image->width = static_cast<std::int32_t>(l.width);
  image->height = static_cast<std::int32_t>(l.height);
  image->pitch = static_cast<std::int32_t>(toArgb ? std::size_t{l.width} * 4 : l.rowBytes);
  if (l.colorType == PNG_COLOR_TYPE_PALETTE) {
    SetPalette(*d, l, &image->format);
  } else if (l.colorType == PNG_COLOR_TYPE_GRAY && !keyed) {
    ColorFormat_InitGreyPalette8(&image->format);
  } else if (l.colorType == PNG_COLOR_TYPE_RGB && !keyed) {
    ColorFormat_InitRGB8(&image->format);
  } else {
    ColorFormat_InitARGB8(&image->format);
  }
  if (headerOnly != 0) return;

  const std::int64_t decodedBytes = static_cast<std::int64_t>(l.rowBytes) * l.height;
  // Deflate expands at most 1032 times and packing sub-byte samples 8
  // times more: a size the rest of the file cannot hold is refused before
  // anything is allocated.
  const std::int64_t mostDecodable = d->input.left * 1032 * 8 + 65536;
  if (decodedBytes > kMaxImageBytes || std::int64_t{image->pitch} * l.height > kMaxImageBytes ||
      decodedBytes > mostDecodable) {
    png_error(d->png, "Image too large");
  }
  d->rows = static_cast<png_bytep*>(Memory_Alloc(sizeof(png_bytep) * l.height, __FILE__, __LINE__));
  d->decoded =
      static_cast<std::uint8_t*>(Memory_Alloc(static_cast<std::size_t>(decodedBytes), __FILE__, __LINE__));
  if (d->rows == nullptr || d->decoded == nullptr) png_error(d->png, "Out of memory");
  for (png_uint_32 y = 0; y < l.height; ++y) d->rows[y] = d->decoded + y * l.rowBytes;
  // A checksum that libpng reaches only after the last row (the stream's
  // end in an IDAT chunk of its own) is a benign error, which it would merely
  // warn about: while the image data is read, every fault in it is an error.
  png_set_benign_errors(d->png, 0);
  png_read_image(d->png, d->rows);
  png_set_benign_errors(d->png, 1);
  png_read_end(d->png, nullptr);
  if (toArgb) {
    d->converted = static_cast<std::uint8_t*>(
        Memory_Alloc(static_cast<std::size_t>(std::int64_t{image->pitch} * l.height), __FILE__, __LINE__));
    if (d->converted == nullptr) png_error(d->png, "Out of memory");
    ConvertToArgb(*d, l, d->converted);
    image->pixels = d->converted;
    d->converted = nullptr;
  } else {
    image->pixels = d->decoded;
    d->decoded = nullptr;
  }
}

}  // namespace

int BaseImage_LoadPng(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  std::uint8_t signature[8];
  const bool read = ImageStream_Read(stream, signature, sizeof signature);
  ImageStream_Seek(stream, 0, 0);
  if (!read || std::memcmp(signature, kSignature, sizeof kSignature) != 0) return -1;

  PngDecode d;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (d.png == nullptr) return -1;
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) {
    FreeDecode(&d);
    return -1;
  }
  d.input = {stream, ImageStream_Remaining(stream)};
  if (setjmp(png_jmpbuf(d.png)) != 0) {
    FreeDecode(&d);
    return ImageDecoder_Damaged("PNG");
  }
  Decode(&d, image, headerOnly);
  FreeDecode(&d);
  return 0;
}

}  // namespace RuZiv
