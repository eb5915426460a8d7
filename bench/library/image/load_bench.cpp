// Decoding a 2048 x 2048 PNG (RGB and alpha) and JPEG (colour) from memory
// through the layer's loading pipeline beside the codec library's own
// decode into memory of the same pixels: libpng's simplified reader
// (BGRA), and libjpeg with its memory source (RGB, the row order the
// layer reverses into B, G, R). The layer's overhead is the difference.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/loading/RzImageLoad.h"
#include "tests/library/image/files/image_files.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

using namespace RuZiv;
using image_files::Bytes;

constexpr int kSide = 2048;

// A picture with gradients and a little noise, so that both codecs have
// real work; rows are the same for every run.
std::vector<std::uint8_t> Picture(int channels) {
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(kSide) * kSide * channels);
  std::uint32_t noise = 12345;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      noise = noise * 1103515245 + 12345;
      const int n = static_cast<int>(noise >> 28);
      std::uint8_t* p = &samples[(static_cast<std::size_t>(y) * kSide + x) * channels];
      p[0] = static_cast<std::uint8_t>((x / 8 + n) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y / 8 + n) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x + y) / 16) & 0xFF);
      if (channels == 4) p[3] = static_cast<std::uint8_t>(x < kSide / 2 ? 255 : (y & 0xFF));
    }
  }
  return samples;
}

const Bytes& PngFile() {
  static const Bytes file = [] {
    image_files::Png png;
    png.width = png.height = kSide;
    png.colorType = 6;
    for (std::uint8_t s : Picture(4)) png.samples.push_back(s);
    return image_files::MakePng(png);
  }();
  return file;
}

const Bytes& JpegFile() {
  static const Bytes file = image_files::MakeJpeg({kSide, kSide, 3, Picture(3), 90});
  return file;
}

// In a running game the layer's large heap always holds other blocks, so
// its chunks stay mapped from one load to the next; a block kept alive
// here does the same, so that every run does not pay for mapping fresh
// pages that the codec's own decode (into a reused buffer) never pays for.
void LayerDecode(benchmark::State& state, const Bytes& file) {
  void* resident = Memory_Alloc(kSmallHeapLimit + 1, __FILE__, __LINE__);
  ImageLoadSettings settings;
  BaseImage_InitLoadSettings(&settings, 0);
  for (auto _ : state) {
    BaseImage image{};
    if (BaseImage_LoadCore(&settings, nullptr, file.data(), static_cast<std::int32_t>(file.size()), 1, 0, 0,
                           0, &image, nullptr, nullptr) != 0) {
      state.SkipWithError("the layer did not decode the file");
      break;
    }
    benchmark::DoNotOptimize(image.pixels);
    BaseImage_Release(&image);
  }
  Memory_Free(resident);
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_Png_Layer(benchmark::State& state) { LayerDecode(state, PngFile()); }

void BM_Png_LibpngSimplified(benchmark::State& state) {
  const Bytes& file = PngFile();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_BGRA;
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
      state.SkipWithError("libpng did not decode the file");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_Jpeg_Layer(benchmark::State& state) { LayerDecode(state, JpegFile()); }

void BM_Jpeg_Libjpeg(benchmark::State& state) {
  const Bytes& file = JpegFile();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 3);
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, 1);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * kSide * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Png_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_LibpngSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Libjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
