// Converting a 1920 x 1080 image between pixel formats, in Mpx/s:
// BaseImage_ConvertRect beside a plain per-pixel loop and beside pixman's
// conversion of the same image (a SRC composite between the two formats).
//   X8R8G8B8 -> A8B8G8R8: red and blue swapped, alpha 0xFF.
//   R5G6B5 -> X8R8G8B8: channels widened (the converter's fixed loop
//   shifts them; pixman replicates the top bits, the same amount of work).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/image/base/RzBaseImage.h"

namespace {

using namespace RuZiv;

// The width must keep a 16-bit row a whole number of 32-bit words: 1920 * 16 / 8 = 3840 bytes.
// Pixman requires a stride that is a multiple of 4, and the sizes in Images are divided by 4.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One pixel format stated twice, as channel masks for the converter and as pixman's own code. The
// two must agree, or the benchmarks would time different conversions. An alpha mask of 0 marks a
// format without alpha.
struct Layout {
  int bits;
  std::uint32_t red, green, blue, alpha;
  pixman_format_code_t pixman;
};

constexpr Layout kX8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, PIXMAN_x8r8g8b8};
constexpr Layout kA8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, PIXMAN_a8b8g8r8};
constexpr Layout kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0, PIXMAN_r5g6b5};

// Both images of one conversion, as 32-bit words so that pixman takes them.
struct Images {
  int sourcePitch;
  int destinationPitch;
  std::vector<std::uint32_t> source;
  std::vector<std::uint32_t> destination;

  // The pitches must stay declared before the vectors, since members initialise in declaration
  // order and the sizes are computed from them. An R5G6B5 source takes 3840 * 1080 / 4 = 1,036,800
  // words, two pixels in each.
  Images(const Layout& from, const Layout& to)
      : sourcePitch(kWidth * from.bits / 8),
        destinationPitch(kWidth * to.bits / 8),
        source(static_cast<std::size_t>(sourcePitch) * kHeight / 4),
        destination(static_cast<std::size_t>(destinationPitch) * kHeight / 4) {
    // The fixed seed gives each benchmark of a format pair the same source. The unused top byte of
    // X8R8G8B8 pixels is random too.
    std::mt19937 random(1);
    for (std::uint32_t& word : source) word = random();
  }
  const std::uint8_t* SourceBytes() const { return reinterpret_cast<const std::uint8_t*>(source.data()); }
  std::uint8_t* DestinationBytes() { return reinterpret_cast<std::uint8_t*>(destination.data()); }
};

void ReportRate(benchmark::State& state) {
  // Call this after the timing loop, when the iteration count is final; kIsRate then divides by
  // the measured time. One iteration counts as 2.0736 Mpx.
  state.counters["Mpx/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

ColorFormat FormatOf(const Layout& l) {
  ColorFormat f;
  ColorFormat_InitMasks(&f, l.bits, l.red, l.green, l.blue, l.alpha, 0, 0, 0);
  return f;
}

void Converter(benchmark::State& state, Layout from, Layout to) {
  Images images(from, to);
  const ColorFormat source = FormatOf(from);
  const ColorFormat destination = FormatOf(to);
  const ImageRect rect{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    BaseImage_ConvertRect(images.DestinationBytes(), images.destinationPitch, &destination,
                          images.SourceBytes(), images.sourcePitch, &source, nullptr, 0, nullptr, 0, 0, &rect,
                          0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(images.destination.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

void Pixman(benchmark::State& state, Layout from, Layout to) {
  Images images(from, to);
  // Pixman works directly on the vectors' memory, so `images` has to outlive both pixman images.
  pixman_image_t* source =
      pixman_image_create_bits(from.pixman, kWidth, kHeight, images.source.data(), images.sourcePitch);
  pixman_image_t* destination = pixman_image_create_bits(to.pixman, kWidth, kHeight,
                                                         images.destination.data(), images.destinationPitch);
  for (auto _ : state) {
    // SRC overwrites the destination, and a source format without alpha reads as opaque, which
    // gives the 0xFF alpha.
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(images.destination.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(source);
  pixman_image_unref(destination);
  ReportRate(state);
}

// One pixel at a time, as a straightforward caller would write it.
template <typename Pixel>
void PlainLoop(benchmark::State& state, Layout from, Layout to, std::uint32_t (*convert)(Pixel)) {
  Images images(from, to);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      const auto* in = reinterpret_cast<const Pixel*>(images.SourceBytes() + y * images.sourcePitch);
      // The pitch is in bytes but `out` steps in words: 7680 / 4 = 1920 per row.
      std::uint32_t* out = images.destination.data() + y * (images.destinationPitch / 4);
      for (int x = 0; x < kWidth; ++x) out[x] = convert(in[x]);
    }
    // Together these two calls make the compiler treat the pixels as read, so it can't drop the
    // stores of the loop above.
    benchmark::DoNotOptimize(images.destination.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

// For example, 0x00112233 becomes 0xFF332211.
std::uint32_t SwapToAbgr(std::uint32_t p) {
  const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return 0xFF000000 | b << 16 | g << 8 | r;
}

// Each channel moves to the top of its byte and the low bits stay zero, so white 0xFFFF becomes
// 0x00F8FCF8, not 0x00FFFFFF.
std::uint32_t WidenR5G6B5(std::uint16_t p) {
  const std::uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return r << 19 | g << 10 | b << 3;
}

// Pixel has to match the source layout's bits, here 32, because PlainLoop doesn't check it.
void PlainSwap(benchmark::State& state, Layout from, Layout to) {
  PlainLoop<std::uint32_t>(state, from, to, SwapToAbgr);
}
void PlainWiden(benchmark::State& state, Layout from, Layout to) {
  PlainLoop<std::uint16_t>(state, from, to, WidenR5G6B5);
}

BENCHMARK_CAPTURE(Converter, X8R8G8B8_to_A8B8G8R8, kX8R8G8B8, kA8B8G8R8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainSwap, X8R8G8B8_to_A8B8G8R8, kX8R8G8B8, kA8B8G8R8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, X8R8G8B8_to_A8B8G8R8, kX8R8G8B8, kA8B8G8R8)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Converter, R5G6B5_to_X8R8G8B8, kR5G6B5, kX8R8G8B8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainWiden, R5G6B5_to_X8R8G8B8, kR5G6B5, kX8R8G8B8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pixman, R5G6B5_to_X8R8G8B8, kR5G6B5, kX8R8G8B8)->Unit(benchmark::kMillisecond);

}  // namespace
