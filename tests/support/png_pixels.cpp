/*
 * Moves pixels between PNG files and packed 0x00RRGGBB values through libpng's simplified API, and
 * hashes such pixels. The readers begin the read, choose an output format, size the buffer from it
 * and finish; their output arguments are written only after that succeeds, so a false return
 * leaves them unchanged.
 */
#include "tests/support/png_pixels.h"

#include <png.h>

namespace test_support {

bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Must precede PNG_IMAGE_SIZE, which depends on the format. With no background given,
  // transparent pixels blend onto the buffer, which starts zeroed and so acts as black.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pixels->clear();
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    pixels->push_back(static_cast<std::uint32_t>(rgb[i]) << 16 | static_cast<std::uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
  return true;
}

bool ReadPngColours(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // 8-bit RGBA out of an 8-bit file keeps every channel as stored.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  // Sized once: the comparing tools read every capture of every play.
  pixels->resize(rgba.size() / 4);
  for (std::size_t p = 0; p < pixels->size(); ++p) {
    // Four bytes a pixel: 12 34 56 80 in hex becomes 0x123456, the alpha byte skipped.
    const std::uint8_t* c = &rgba[p * 4];
    (*pixels)[p] = static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
  }
  return true;
}

// `pixels` must hold width * height entries, because libpng reads that many from the buffer
// without knowing its length.
bool WritePngPixels(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (std::uint32_t p : pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::uint64_t PixelHash(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (std::uint32_t p : pixels)
    for (int shift : {16, 8, 0}) {
      // Shifting takes red, then green, then blue whatever the machine's byte order, and the top
      // byte never counts. The size is not hashed, so a 2 x 3 and a 3 x 2 picture with the same
      // pixel sequence match.
      hash ^= (p >> shift) & 0xFF;
      hash *= 0x100000001B3ULL;
    }
  return hash;
}

}  // namespace test_support
