// Fuzz target of the image loader. The first input byte picks the decoder
// (its low three bits, in the order of g_ImageDecoders: BMP, JPEG, PNG,
// TGA, DDS, TIFF, BGRA, DBIM); with bit 3 set the whole pipeline runs
// instead, mirroring and premultiplying with the colour key. The rest is
// the file. Whatever the bytes, a decoder either refuses or hands back an
// image whose every stored byte (BaseImage_DataSize) can be read.
//
// Built with the corpus driver it runs as a test over corpus/image_load.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   image_load_fuzz -max_total_time=600 -rss_limit_mb=4096 corpus-copy/
//   tests/library/image/fuzz/corpus/image_load
// To fuzz one format alone, set IMAGE_LOAD_FUZZ_FORMAT to its number (0-7):
// it then replaces the low three bits of the first byte; give the fuzzer a
// corpus of that format's seeds (the seed files are named after formats).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "library/core/log/RzLog.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/image/loading/RzImageDecoder.h"
#include "library/image/loading/RzImageLoad.h"

namespace {

using namespace RuZiv;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "image load fuzz: %s\n", what);
  std::abort();
}

// Reads every stored byte, so that the sanitizer sees a buffer shorter
// than the record promises.
void TouchPixels(const BaseImage& image) {
  const std::int64_t size = BaseImage_DataSize(&image);
  Require(size >= 0, "decoded image has no valid data size");
  Require(image.pixels != nullptr || size == 0, "decoded image has no pixels");
  volatile std::uint8_t sink = 0;
  for (std::int64_t i = 0; i < size; ++i) sink = sink + image.pixels[i];
}

void RunDecoder(ImageDecoder decoder, const std::uint8_t* data, std::size_t size) {
  MemoryStream* memory = MemoryStream_Open(data, static_cast<std::int32_t>(size));
  ImageReadStream stream{*Stream_GetMemoryFuncs(), memory};
  BaseImage image{};
  if (decoder(&stream, &image, 0) == 0) {
    TouchPixels(image);
    BaseImage_Release(&image);
  } else {
    Require(image.pixels == nullptr, "refusing decoder left pixels behind");
  }
  MemoryStream_Close(memory);
}

void RunPipeline(const std::uint8_t* data, std::size_t size) {
  ImageLoadSettings settings;
  BaseImage_InitLoadSettings(&settings, 0);
  settings.premultiply = 1;
  settings.transparentColorMode = 1;
  BaseImage image{};
  if (BaseImage_LoadCore(&settings, nullptr, data, static_cast<std::int32_t>(size), 1, 0, 1, 0, &image,
                         nullptr, nullptr) == 0) {
    TouchPixels(image);
    BaseImage_Release(&image);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    Log_SetFileOutput(0);
    BaseImage_Initialize();
    return true;
  }();
  (void)started;
  if (size < 1 || size > (64u << 20)) return 0;
  static const int fixedFormat = [] {
    const char* format = std::getenv("IMAGE_LOAD_FUZZ_FORMAT");
    return format == nullptr ? -1 : std::atoi(format) & 7;
  }();
  const int choice = fixedFormat < 0 ? data[0] : (data[0] & ~7) | fixedFormat;
  if ((choice & 8) != 0) {
    RunPipeline(data + 1, size - 1);
  } else {
    RunDecoder(g_ImageDecoders[choice & 7], data + 1, size - 1);
  }
  return 0;
}
