/*
 * Encodes a canvas as a PNG file held in memory. EncodePng packs the pixels into tight rows,
 * dropping the alpha channel when every pixel is opaque, and WriteRows hands them to libpng, which
 * sends its output through AppendBytes into the result vector. A libpng failure comes back as
 * false and leaves EncodePng as an exception, so partial output is not returned.
 */
#include "tools/sample_game/art/png_encoding.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <stdexcept>

namespace sample_game {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Needed although it does nothing: given a null flush function, libpng installs its own, which
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

struct RowImage {
  const std::uint8_t* rows;
  int width;
  int height;
  bool opaque;
};

// libpng reports errors by a long jump back here; nothing between the jump
// and its target has a destructor to run.
bool WriteRows(const RowImage& image, std::vector<std::uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The jump target has to be set before the first call below that can report an error. `png` and
  // `info` are not changed after it, so they still hold their values for the clean-up.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               image.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  // Must agree with the colour type above and with the packing in EncodePng: 3 bytes a pixel
  // without alpha, 4 with it.
  const std::size_t stride = static_cast<std::size_t>(image.width) * (image.opaque ? 3 : 4);
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.rows + stride * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas) {
  const bool opaque = std::all_of(canvas.pixels().begin(), canvas.pixels().end(),
                                  [](const Rgba& pixel) { return pixel.a == 255; });
  const int channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(canvas.width()) * canvas.height() * channels);
  std::size_t at = 0;
  for (const Rgba& pixel : canvas.pixels()) {
    rows[at++] = pixel.r;
    rows[at++] = pixel.g;
    rows[at++] = pixel.b;
    if (!opaque) rows[at++] = pixel.a;
  }

  std::vector<std::uint8_t> out;
  if (!WriteRows(RowImage{rows.data(), canvas.width(), canvas.height(), opaque}, &out))
    throw std::runtime_error("libpng could not encode the picture");
  return out;
}

}  // namespace sample_game
