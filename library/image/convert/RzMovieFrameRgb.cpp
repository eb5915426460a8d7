// Movie frames into 32-bit images. The chroma terms of a pair are worked
// out once and shared by every pixel the pair covers; a 2 x 2 block of
// the 4:2:0 layouts is written in one pass over its two rows.

#include <algorithm>
#include <cstddef>

#include "library/image/convert/RzMovieFrame.h"
#include "library/image/convert/RzMovieFrame_Internal.h"

namespace RuZiv {

namespace {

// The weights are fractions times 32768: 58064 stands for about 1.772, 11272 for 0.344, 23396 for
// 0.714 and 45940 for 1.402. The largest sum, 255 x 32768 + 127 x 58064, is about 15.7 million, so
// int holds every intermediate value.
constexpr int kLumaScale = 32768;
constexpr int kBlueFromU = 58064;
constexpr int kGreenFromU = 11272;
constexpr int kGreenFromV = 23396;
constexpr int kRedFromV = 45940;
constexpr int kTopValue = 255 * kLumaScale;

// What one chroma pair adds to blue, green and red, still scaled by 32768 and possibly negative.
// It holds no luma, which is why several pixels can share it.
struct ChromaTerms {
  int blue;
  int green;
  int red;
};

// 128 is the neutral sample: u = v = 128 gives three zero terms and a grey pixel.
ChromaTerms TermsOf(int u, int v) {
  return ChromaTerms{(u - 128) * kBlueFromU, -(u - 128) * kGreenFromU - (v - 128) * kGreenFromV,
                     (v - 128) * kRedFromV};
}

// The range tests come before the cast because a byte would wrap: a sum worth 256 would come out
// as 0. The shift drops the fraction, so results round down.
std::uint8_t Clamp(int value) {
  if (value < 0) return 0;
  if (value > kTopValue) return 255;
  return static_cast<std::uint8_t>(value >> 15);
}

// Luma 100 with u = 128, v = 228 gives red 3276800 + 4594000 = 7870800, which shifts to 240; green
// 3276800 - 2339600 = 937200 becomes 28, and blue stays 100.
void WritePixel(std::uint8_t* out, int luma, const ChromaTerms& terms) {
  const int y = luma * kLumaScale;
  out[0] = Clamp(y + terms.blue);
  out[1] = Clamp(y + terms.green);
  out[2] = Clamp(y + terms.red);
  out[3] = 255;
}

std::uint8_t* Row(BaseImage* image, int y) { return image->pixels + std::ptrdiff_t{y} * image->pitch; }

// 4:2:0: one chroma pair per 2 x 2 block.
void Convert420(const std::uint8_t* frame, int width, int height, const ChromaPlane& chroma, BaseImage* image) {
  // Halving rounds down, so a 5 x 5 frame writes columns and rows 0 to 3, while its luma rows are
  // still 5 bytes apart.
  for (int by = 0; by < height / 2; ++by) {
    const std::uint8_t* luma0 = frame + std::ptrdiff_t{2 * by} * width;
    const std::uint8_t* luma1 = luma0 + width;
    std::uint8_t* out0 = Row(image, 2 * by);
    std::uint8_t* out1 = Row(image, 2 * by + 1);
    for (int bx = 0; bx < width / 2; ++bx) {
      const std::ptrdiff_t at = by * chroma.rowPitch + bx * chroma.step;
      const ChromaTerms terms = TermsOf(chroma.u[at], chroma.v[at]);
      WritePixel(out0 + 8 * bx, luma0[2 * bx], terms);
      WritePixel(out0 + 8 * bx + 4, luma0[2 * bx + 1], terms);
      WritePixel(out1 + 8 * bx, luma1[2 * bx], terms);
      WritePixel(out1 + 8 * bx + 4, luma1[2 * bx + 1], terms);
    }
  }
}

// 4:2:2 packed: one chroma pair per two pixels of a row.
void ConvertPacked(const std::uint8_t* frame, int width, int height, PackedOrder order, BaseImage* image) {
  for (int y = 0; y < height; ++y) {
    // Each row starts from the row number, not from where the last group ended: at width 5 a row
    // has 10 bytes, two groups use 8, and the next row still begins at 10.
    const std::uint8_t* group = frame + std::ptrdiff_t{y} * width * 2;
    std::uint8_t* out = Row(image, y);
    for (int gx = 0; gx < width / 2; ++gx, group += 4, out += 8) {
      const ChromaTerms terms = TermsOf(group[order.u], group[order.v]);
      WritePixel(out, group[order.y0], terms);
      WritePixel(out + 4, group[order.y1], terms);
    }
  }
}

}  // namespace

int MovieFrame_YuvToRgbKind2(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  Convert420(frame, width, height, MovieFrame_PlanarChroma(frame, width, height), image);
  return 0;
}

int MovieFrame_YuvToRgbKind3(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  Convert420(frame, width, height, MovieFrame_PairedChroma(frame, width, height, width / 2), image);
  return 0;
}

int MovieFrame_YuvToRgbKind4(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  ConvertPacked(frame, width, height, kOrderYuy2, image);
  return 0;
}

int MovieFrame_YuvToRgbKind5(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  ConvertPacked(frame, width, height, kOrderUyvy, image);
  return 0;
}

int MovieFrame_YuvToRgbKind6(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  ConvertPacked(frame, width, height, kOrderYvyu, image);
  return 0;
}

int MovieFrame_PlanesToRgb(const std::uint8_t* luma, int lumaPitch, const std::uint8_t* chroma,
                           int chromaPitch, int chromaWidth, int chromaHeight, int width, int height,
                           BaseImage* image) {
  // Besides empty images, this stops the divisions below from dividing by zero; the image is left
  // untouched and the result is still 0.
  if (chromaWidth <= 0 || chromaHeight <= 0 || width <= 0 || height <= 0) return 0;
  // The spans are divisors too, so max keeps them at 1 when there are more pairs than pixels.
  const int spanX = std::max(1, width / chromaWidth);
  const int spanY = std::max(1, height / chromaHeight);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* lumaRow = luma + std::ptrdiff_t{y} * lumaPitch;
    const std::uint8_t* pairs = chroma + std::ptrdiff_t{std::min(y / spanY, chromaHeight - 1)} * chromaPitch;
    std::uint8_t* out = Row(image, y);
    for (int x = 0; x < width; ++x) {
      // At width 5 with 2 pairs the span is 2, and x = 4 would ask for pair 2; min holds it at
      // pair 1, so the last column is written too, unlike in the block loops.
      const std::uint8_t* pair = pairs + 2 * std::min(x / spanX, chromaWidth - 1);
      WritePixel(out + 4 * x, lumaRow[x], TermsOf(pair[0], pair[1]));
    }
  }
  return 0;
}

// 4:1:1: one chroma pair per four pixels of a row.
int MovieFrame_YuvToRgbKind7(const std::uint8_t* frame, int width, int height, BaseImage* image) {
  const ChromaPlane chroma = MovieFrame_PairedChroma(frame, width, height, width / 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* luma = frame + std::ptrdiff_t{y} * width;
    std::uint8_t* out = Row(image, y);
    for (int gx = 0; gx < width / 4; ++gx) {
      const std::ptrdiff_t at = y * chroma.rowPitch + gx * chroma.step;
      const ChromaTerms terms = TermsOf(chroma.u[at], chroma.v[at]);
      // At width 8, group 1 fills pixels 4 to 7, which are bytes 16 to 31 of the row.
      for (int i = 0; i < 4; ++i) WritePixel(out + 4 * (4 * gx + i), luma[4 * gx + i], terms);
    }
  }
  return 0;
}

}  // namespace RuZiv
