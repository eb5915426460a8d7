#include "library/model/RzModelBuiltInImages.h"

#include <array>

namespace RuZiv {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kFooterSize = 26;
constexpr char kSignature[] = "TRUEVISION-XFILE.";

// One row of runs: each run repeats one pixel (B, G, R[, A]) `length`
// times; a run packet holds at most 128 pixels.
struct Run {
  int length;
  std::uint8_t pixel[4];
};

template <std::size_t Runs>
constexpr std::size_t ImageSize(int bytesPerPixel, int height) {
  return kHeaderSize + static_cast<std::size_t>(height) * Runs * (1 + static_cast<std::size_t>(bytesPerPixel)) +
         kFooterSize;
}

// Header and footer field by field, little-endian; every row the same runs.
template <std::size_t Size, std::size_t Runs>
constexpr std::array<std::uint8_t, Size> MakeTga(int width, int height, int bits, std::uint8_t descriptor,
                                                  const Run (&row)[Runs]) {
  std::array<std::uint8_t, Size> out{};
  std::size_t at = 0;
  const auto put8 = [&](int value) { out[at++] = static_cast<std::uint8_t>(value); };
  const auto put16 = [&](int value) {
    put8(value & 0xFF);
    put8((value >> 8) & 0xFF);
  };
  put8(0);   // ID length
  put8(0);   // no colour map
  put8(10);  // run-length coded true colour
  for (int i = 0; i < 5; ++i) put8(0);  // no colour map: its first entry, length and entry size
  put16(0);  // x origin
  put16(0);  // y origin
  put16(width);
  put16(height);
  put8(bits);
  put8(descriptor);
  const int bytesPerPixel = bits / 8;
  for (int y = 0; y < height; ++y)
    for (const Run& run : row) {
      put8(0x80 | (run.length - 1));
      for (int i = 0; i < bytesPerPixel; ++i) put8(run.pixel[i]);
    }
  for (int i = 0; i < 8; ++i) put8(0);  // extension and developer offsets
  for (char c : kSignature) put8(c);    // with its terminating zero
  return out;
}

constexpr Run kWhiteRow[] = {{8, {0xFF, 0xFF, 0xFF, 0xFF}}};
constexpr Run kBlackRow[] = {{8, {0, 0, 0, 0}}};
constexpr Run kStepRow[] = {{64, {0x00, 0x00, 0x00, 0}},
                            {64, {0x55, 0x55, 0x55, 0}},
                            {64, {0xAA, 0xAA, 0xAA, 0}},
                            {64, {0xFF, 0xFF, 0xFF, 0}}};

constexpr auto kWhite = MakeTga<ImageSize<1>(4, 8)>(8, 8, 32, 0x08, kWhiteRow);
constexpr auto kBlack = MakeTga<ImageSize<1>(3, 8)>(8, 8, 24, 0x00, kBlackRow);
constexpr auto kSteps = MakeTga<ImageSize<4>(3, 8)>(256, 8, 24, 0x00, kStepRow);
static_assert(kWhite.size() == 84 && kBlack.size() == 76 && kSteps.size() == 172);

}  // namespace

ModelBuiltInImage Model_BuiltInImage(int number) {
  switch (number) {
    case 1:
      return {kWhite.data(), kWhite.size()};
    case 2:
      return {kBlack.data(), kBlack.size()};
    case 3:
      return {kSteps.data(), kSteps.size()};
    default:
      return {nullptr, 0};
  }
}

}  // namespace RuZiv
