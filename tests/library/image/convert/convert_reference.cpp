/*
 * Computes the expected result of converting one pixel between two mask layouts. ReferenceGeneral
 * derives shifts and widths from the masks, extracts raw fields, picks an alpha source, scales if
 * widths differ and composes the output. Nothing is kept between calls. The caller must settle
 * beforehand whether the colour key applies, because here it wins over an alpha image and over the
 * source's own alpha.
 */
#include "tests/library/image/convert/convert_reference.h"

namespace image_test {

namespace {

struct Run {
  int shift = 0;
  int width = 0;
};

// Finds the lowest run of set bits: 0x07E0 gives shift 5 and width 6. A zero mask returns early
// because the first loop would never find a bit.
Run RunOf(std::uint32_t mask) {
  Run run;
  if (mask == 0) return run;
  while (((mask >> run.shift) & 1u) == 0) ++run.shift;
  while (run.shift + run.width < 32 && ((mask >> (run.shift + run.width)) & 1u) != 0) ++run.width;
  return run;
}

std::uint32_t RawField(std::uint32_t pixel, std::uint32_t mask) {
  return (pixel & mask) >> RunOf(mask).shift;
}

std::uint32_t Scale(std::uint32_t v, int from, int to) {
  if (from == 0 || from == to) return v;
  if (from > to) return v >> (from - to);
  // 64 bits keep a 32-bit target width and the product from overflowing.
  const std::uint64_t top = (std::uint64_t{1} << to) - 1;
  const std::uint64_t bottom = (std::uint64_t{1} << from) - 1;
  return static_cast<std::uint32_t>(v * top / bottom);
}

// An 8-bit key channel truncated into a field of `width` bits.
std::uint32_t KeyField(std::uint32_t channel, int width) { return width == 0 ? 0 : channel >> (8 - width); }

}  // namespace

std::uint32_t ReferenceGeneral(const Masks& source, std::uint32_t pixel, const Masks& destination,
                               const ReferenceOptions& options) {
  const std::uint32_t sourceMasks[4] = {source.red, source.green, source.blue, source.alpha};
  const std::uint32_t destinationMasks[4] = {destination.red, destination.green, destination.blue,
                                             destination.alpha};
  std::uint32_t value[4];
  int sourceWidth[4];
  for (int c = 0; c < 4; ++c) {
    value[c] = RawField(pixel, sourceMasks[c]);
    sourceWidth[c] = RunOf(sourceMasks[c]).width;
  }
  const int destinationAlphaWidth = RunOf(destination.alpha).width;
  const std::uint32_t fullAlpha = RawField(destination.alpha, destination.alpha);

  // The width value[3] currently has; 0 means it must not be scaled.
  int alphaFrom = 0;
  if (options.colorKey) {
    const std::uint32_t key[3] = {(options.transparentColor >> 16) & 0xFF,
                                  (options.transparentColor >> 8) & 0xFF, options.transparentColor & 0xFF};
    bool matches = true;
    for (int c = 0; c < 3; ++c) matches = matches && value[c] == KeyField(key[c], sourceWidth[c]);
    value[3] = matches ? 0 : fullAlpha;
  } else if (options.alphaImage) {
    value[3] = RawField(options.alphaPixel, options.alphaMasks.red);
    alphaFrom = RunOf(options.alphaMasks.red).width;
  } else if (source.alpha != 0) {
    value[3] = destination.alpha != 0 ? value[3] : 0;
    alphaFrom = sourceWidth[3];
  } else {
    value[3] = fullAlpha;
  }
  if (options.alphaFromRed) {
    // Raw red is taken unscaled, so 0x9A going into a 4-bit alpha keeps only its low nibble, 0xA.
    value[3] = value[0];
    alphaFrom = 0;
  }

  // Blue and the source's own alpha width do not take part in this decision.
  const bool scaled = sourceWidth[0] != RunOf(destination.red).width ||
                      sourceWidth[1] != RunOf(destination.green).width ||
                      (options.alphaImage && RunOf(options.alphaMasks.red).width != destinationAlphaWidth);
  if (scaled) {
    for (int c = 0; c < 3; ++c) value[c] = Scale(value[c], sourceWidth[c], RunOf(destinationMasks[c]).width);
    value[3] = Scale(value[3], alphaFrom, destinationAlphaWidth);
  }
  // Runs after red was copied to alpha, which therefore survives.
  if (options.colorZero) value[0] = value[1] = value[2] = 0;

  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= (value[c] << RunOf(destinationMasks[c]).shift) & destinationMasks[c];
  if (destination.colorBits == 24) return out & 0xFFFFFF;
  // Shifting by 32 would be undefined, hence the special case. X1R5G5B5 gets 0x8000 set here.
  const std::uint32_t all = destination.colorBits == 32 ? 0xFFFFFFFFu : (1u << destination.colorBits) - 1;
  return out | (all & ~(destination.red | destination.green | destination.blue | destination.alpha));
}

}  // namespace image_test
