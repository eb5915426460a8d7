// The CPU blur and shrink: Gauss, a separable blur whose weights after the
// centre each cover two neighbours on either side at half strength, and
// DownScale, a box average over 2, 4 or 8 pixels square.

#include <algorithm>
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

// Blurs one row or column of `length` pixels `step` bytes apart; the ends
// repeat the first and the last pixel.
void BlurLine(const std::uint8_t* source, int sourceStep, std::uint8_t* dest, int destStep, int length,
              const int* weights, int count) {
  const auto at = [&](int i, int channel) {
    return source[static_cast<std::int64_t>(std::clamp(i, 0, length - 1)) * sourceStep + channel];
  };
  for (int i = 0; i < length; ++i) {
    for (int channel = 0; channel < 4; ++channel) {
      int sides = 0;
      for (int j = 1; j < count; ++j) {
        const int near = 2 * j - 1;
        const int far = 2 * j;
        sides += weights[j] * (at(i - near, channel) + at(i + near, channel) + at(i - far, channel) + at(i + far, channel));
      }
      dest[static_cast<std::int64_t>(i) * destStep + channel] =
          static_cast<std::uint8_t>((at(i, channel) * weights[0] + (sides >> 1)) >> 16);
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
    BaseImage_Release(&source);
    BaseImage_Release(&dest);
    return -1;
  }
  for (int y = 0; y < run->workHeight; ++y) {
    BlurLine(source.pixels + static_cast<std::int64_t>(y) * source.pitch, 4,
             across.pixels + static_cast<std::int64_t>(y) * across.pitch, 4, run->workWidth, weights, count);
  }
  for (int x = 0; x < run->workWidth; ++x) {
    BlurLine(across.pixels + 4 * x, across.pitch, dest.pixels + 4 * x, dest.pitch, run->workHeight, weights, count);
  }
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
