// The CPU blur and shrink: Gauss, a separable blur whose weights after the
// centre each cover two neighbours on either side at half strength, and
// DownScale, a box average over 2, 4 or 8 pixels square.

#include <algorithm>
#include <array>
#include <cmath>

#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

namespace {

// The kernel shared with the device passes, rebuilt when the power or the
// width changes.
struct GaussWeights {
  float weights[16];
  float power;
  int width;
};
GaussWeights g_GaussWeights{{}, -10000000.0f, 0};

int KernelWidth(int pixelWidth) { return pixelWidth <= 8 ? 8 : pixelWidth <= 16 ? 16 : 32; }

void UpdateGaussWeights(int width, float power) {
  if (std::fabs(power - g_GaussWeights.power) <= 0.0002f && width == g_GaussWeights.width) return;
  const float variance = power < 1e-10f ? 1e-10f : power;
  const int count = width / 2;
  float total = 0;
  for (int j = 0; j < count; ++j) {
    g_GaussWeights.weights[j] = static_cast<float>(std::exp(-0.5 * j * j / variance));
    total += j == 0 ? g_GaussWeights.weights[j] : 2 * g_GaussWeights.weights[j];
  }
  for (int j = 0; j < count; ++j) g_GaussWeights.weights[j] /= total;
  g_GaussWeights.power = power;
  g_GaussWeights.width = width;
}

// One output pixel: `pixel(k, channel)` reads the neighbour k steps away.
template <typename Neighbour>
void BlurPixel(Neighbour pixel, std::uint8_t* out, const int* weights, int count) {
  for (int channel = 0; channel < 4; ++channel) {
    int sides = 0;
    for (int j = 1; j < count; ++j) {
      const int near = 2 * j - 1;
      const int far = 2 * j;
      sides += weights[j] * (pixel(-near, channel) + pixel(near, channel) + pixel(-far, channel) + pixel(far, channel));
    }
    out[channel] = static_cast<std::uint8_t>((pixel(0, channel) * weights[0] + (sides >> 1)) >> 16);
  }
}

// Blurs one row or column of `length` pixels `step` bytes apart; the ends
// repeat the first and the last pixel. Pixels whose kernel stays inside
// the line read their neighbours without clamping.
void BlurLine(const std::uint8_t* source, int sourceStep, std::uint8_t* dest, int destStep, int length,
              const int* weights, int count) {
  const int reach = 2 * count - 2;
  for (int i = 0; i < length; ++i) {
    std::uint8_t* out = dest + static_cast<std::int64_t>(i) * destStep;
    if (i >= reach && i + reach < length) {
      const std::uint8_t* centre = source + static_cast<std::int64_t>(i) * sourceStep;
      BlurPixel([&](int k, int channel) { return centre[static_cast<std::int64_t>(k) * sourceStep + channel]; }, out,
                weights, count);
    } else {
      BlurPixel(
          [&](int k, int channel) {
            return source[static_cast<std::int64_t>(std::clamp(i + k, 0, length - 1)) * sourceStep + channel];
          },
          out, weights, count);
    }
  }
}

// The vertical pass, a row at a time so that reads run along rows: each
// output row takes the rows k steps above and below, the first and the
// last repeated.
void BlurColumns(const BaseImage& source, BaseImage* dest, int width, int height, const int* weights, int count) {
  const int reach = 2 * count - 2;
  // The widest kernel reaches 30 rows either way.
  std::array<const std::uint8_t*, 61> rows{};
  for (int y = 0; y < height; ++y) {
    for (int k = -reach; k <= reach; ++k) {
      rows[static_cast<std::size_t>(k + reach)] =
          source.pixels + static_cast<std::int64_t>(std::clamp(y + k, 0, height - 1)) * source.pitch;
    }
    const std::uint8_t* const* around = rows.data() + reach;
    std::uint8_t* out = dest->pixels + static_cast<std::int64_t>(y) * dest->pitch;
    for (int x = 0; x < width; ++x) {
      BlurPixel([&](int k, int channel) { return around[k][4 * x + channel]; }, out + 4 * x, weights, count);
    }
  }
}

}  // namespace

int ImageFilter_Gauss(ImageFilterRun* run, int pixelWidth, float power) {
  const int width = KernelWidth(pixelWidth);
  UpdateGaussWeights(width, power);
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Gauss(run, width, power, g_GaussWeights.weights);
    return 0;
  }
  const int count = width / 2;
  int weights[16];
  for (int j = 0; j < count; ++j) weights[j] = static_cast<int>(g_GaussWeights.weights[j] * 65536);
  if (ImageFilter_Begin(nullptr, -1, -1, run, 1) < 0) return -1;
  BaseImage& source = run->sourceImage;
  BaseImage& dest = run->destImage;
  if (power < 1e-7f) {
    BaseImage_CopyRect(0, 0, run->workWidth, run->workHeight, 0, 0, &source, &dest);
    return ImageFilter_End(run);
  }
  BaseImage across{};
  if (BaseImage_CreateARGB8(run->workWidth, run->workHeight, &across) < 0) {
    ImageFilter_Abandon(run);
    return -1;
  }
  for (int y = 0; y < run->workHeight; ++y) {
    BlurLine(source.pixels + static_cast<std::int64_t>(y) * source.pitch, 4,
             across.pixels + static_cast<std::int64_t>(y) * across.pitch, 4, run->workWidth, weights, count);
  }
  BlurColumns(across, &dest, run->workWidth, run->workHeight, weights, count);
  BaseImage_Release(&across);
  return ImageFilter_End(run);
}

int ImageFilter_DownScale(ImageFilterRun* run, int divisor) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_DownScale(run, divisor);
    return 0;
  }
  const int width = (run->sourceRect[2] - run->sourceRect[0]) / divisor;
  const int height = (run->sourceRect[3] - run->sourceRect[1]) / divisor;
  if (ImageFilter_Begin(nullptr, width, height, run, 1) < 0) return -1;
  const int shift = divisor == 2 ? 2 : divisor == 4 ? 4 : 6;
  const BaseImage& source = run->sourceImage;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = run->destImage.pixels + static_cast<std::int64_t>(y) * run->destImage.pitch;
    for (int x = 0; x < width; ++x) {
      int sums[4] = {0, 0, 0, 0};
      for (int by = 0; by < divisor; ++by) {
        const std::uint8_t* row =
            source.pixels + static_cast<std::int64_t>(y * divisor + by) * source.pitch + 4 * x * divisor;
        for (int bx = 0; bx < 4 * divisor; ++bx) sums[bx & 3] += row[bx];
      }
      for (int channel = 0; channel < 4; ++channel) out[4 * x + channel] = static_cast<std::uint8_t>(sums[channel] >> shift);
    }
  }
  return ImageFilter_End(run);
}

}  // namespace RuZiv
