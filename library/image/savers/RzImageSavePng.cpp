// Base images as PNG files through libpng: 8-bit RGB, or RGB and alpha
// when the image has alpha, every pixel read with BaseImage_GetPixel.

#include <png.h>

#include <csetjmp>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/image/savers/RzImageSave.h"
#include "library/image/savers/RzImageSave_Internal.h"

namespace RuZiv {

namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  // A failed write ends the encoding through libpng's error path.
  if (!static_cast<SaveFile*>(png_get_io_ptr(png))->Write(data, length)) png_error(png, "Write Error");
}

void FlushNothing(png_structp /*png*/) {}

// What an encoding owns, freed after a long jump too (nothing here has a
// destructor).
struct PngEncode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::uint8_t* pixels = nullptr;
  png_bytep* rows = nullptr;
};

void FreeEncode(PngEncode* e) {
  png_destroy_write_struct(&e->png, &e->info);
  Memory_Free(e->rows);
  Memory_Free(e->pixels);
  e->rows = nullptr;
  e->pixels = nullptr;
}

// The image as rows of R, G, B (, A) bytes.
bool BuildRows(BaseImage* image, int channels, PngEncode* e) {
  const std::size_t rowBytes = static_cast<std::size_t>(image->width) * channels;
  const std::size_t height = static_cast<std::size_t>(image->height);
  e->pixels = static_cast<std::uint8_t*>(Memory_Alloc(rowBytes * height + 1, __FILE__, __LINE__));
  e->rows = static_cast<png_bytep*>(Memory_Alloc(sizeof(png_bytep) * (height + 1), __FILE__, __LINE__));
  if (e->pixels == nullptr || e->rows == nullptr) return false;
  for (int y = 0; y < image->height; ++y) {
    std::uint8_t* out = e->pixels + rowBytes * y;
    e->rows[y] = out;
    for (int x = 0; x < image->width; ++x, out += channels) {
      int red = 0, green = 0, blue = 0, alpha = 0;
      BaseImage_GetPixel(image, x, y, &red, &green, &blue, &alpha);
      out[0] = static_cast<std::uint8_t>(red);
      out[1] = static_cast<std::uint8_t>(green);
      out[2] = static_cast<std::uint8_t>(blue);
      if (channels == 4) out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return true;
}

// libpng over the rows; false after a libpng error (a failed write too).
bool Encode(PngEncode* e, SaveFile* file, const BaseImage& image, int channels, int compressionLevel) {
  if (setjmp(png_jmpbuf(e->png)) != 0) return false;
  png_set_write_fn(e->png, file, WriteToFile, FlushNothing);
  png_set_filter(e->png, 0, PNG_ALL_FILTERS);
  png_set_compression_level(e->png, compressionLevel);
  png_set_IHDR(e->png, e->info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(e->png, e->info);
  png_write_image(e->png, e->rows);
  png_write_end(e->png, nullptr);
  return true;
}

}  // namespace

int BaseImage_WritePng(const char16_t* widePath, const char* narrowPath, BaseImage* image, int compressionLevel) {
  if (image->pixels == nullptr || image->width <= 0 || image->height <= 0) return -1;
  SavePathBuffer pathBuffer;
  const char16_t* path = SavePath_Wide(widePath, narrowPath, &pathBuffer);
  SaveFile file;
  if (path == nullptr || !file.Create(path)) return -1;

  const int channels = SaveFormat_HasAlpha(image->format) ? 4 : 3;
  PngEncode e{};
  if (!BuildRows(image, channels, &e)) {
    FreeEncode(&e);
    return -1;
  }
  e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (e.png != nullptr) e.info = png_create_info_struct(e.png);
  const bool written = e.info != nullptr && Encode(&e, &file, *image, channels, compressionLevel);
  FreeEncode(&e);
  return written ? file.Finish() : -1;
}

int BaseImage_SavePng(const char16_t* path, BaseImage* image, int compressionLevel) {
  return BaseImage_WritePng(path, nullptr, image, compressionLevel);
}

}  // namespace RuZiv
