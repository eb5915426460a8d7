// The colour filters that work in lightness and hue: BrightnessScale, Hsb
// and Level, in 8-bit fixed point on a 1536-step hue circle (256 steps per
// sextant, red at 0, green at 512, blue at 1024).

#include <algorithm>
#include <cmath>

#include "library/graphics/filter/RzImageFilterGammaGraph.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

namespace {

constexpr int kHueSteps = 1536;

// The per-channel distances from the maximum, in 1/256 of the spread.
struct HueWeights {
  int kB;
  int kG;
  int kR;
};

// The spread must not be zero, so callers test mx != mn first. The largest channel gets 0 and the
// smallest 256: r 200, g 100, b 50 give kR 0, kG 170, kB 256.
HueWeights WeightsOf(const FilterPixel& c, int mx, int mn) {
  const int spread = mx - mn;
  return HueWeights{(mx - c.b) * 256 / spread, (mx - c.g) * 256 / spread, (mx - c.r) * 256 / spread};
}

// Moves a channel toward grey by 256 - saturation.
int TowardGrey(int x, int saturation) { return x + ((128 - x) * (256 - saturation) >> 8); }

// The CPU curve of Level, rebuilt only when the gamma changes.
struct LevelGammaTable {
  int table[256];
  float gamma;
};
// Level never lets gamma fall below 0.001, so this starting value matches no request and the first
// CPU call builds the table.
LevelGammaTable g_LevelGammaTable{{}, -10000000.0f};

int GammaCurve(int i, float gamma) {
  // The exponent is the reciprocal, so a gamma above 1 brightens: with gamma 2, entry 64 becomes
  // 127.
  const double value = std::pow(i / 255.0, 1.0 / gamma) * 255;
  return value > 255 ? 255 : static_cast<int>(value);
}

}  // namespace

int ImageFilter_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma) {
  minBright = std::clamp(minBright, 0, 254);
  maxBright = std::clamp(maxBright, 1, 255);
  // After the clamps the two can only be equal within 1 to 254, so adding one stays in range and
  // step never divides by zero.
  if (minBright == maxBright) maxBright = minBright + 1;
  if (FilterOnDevice()) {
    ImageFilter_Hardware_BrightnessScale(run, minBright, maxBright, pma);
    return 0;
  }
  // A reversed range keeps its negative step, as the arithmetic gives it.
  const int step = 1044480 / (maxBright - minBright);
  return RunColourMap(run, pma, [&](FilterPixel c) {
    const int mx = std::max({c.r, c.g, c.b});
    const int mn = std::min({c.r, c.g, c.b});
    const int sum = mx + mn;
    const int lightness = sum >> 1;
    FilterPixel hue{0, 0, 255, 0};
    int saturation = 0;
    if (mx != mn) {
      // The divisor follows the lightness so that saturation is relative to the room left there:
      // 200 and 50 have lightness 125 and give 150 * 256 / 250 = 153. A grey pixel skips this, and
      // its saturation 0 turns the default red into 128 in every channel.
      saturation = (mx - mn) * 256 / (lightness > 128 ? 512 - sum : sum);
      const HueWeights k = WeightsOf(c, mx, mn);
      if (c.r == mx) {
        hue = k.kB > k.kG ? FilterPixel{0, k.kB - k.kG, 255, 0} : FilterPixel{k.kG - k.kB, 0, 255, 0};
      } else if (c.g == mx) {
        hue = k.kR > k.kB ? FilterPixel{k.kR - k.kB, 255, 0, 0} : FilterPixel{0, 255, k.kB - k.kR, 0};
      } else {
        hue = k.kG > k.kR ? FilterPixel{255, 0, k.kG - k.kR, 0} : FilterPixel{255, k.kR - k.kG, 0, 0};
      }
    }
    // step is 255 * 4096 over the range, so the shift brings the result back to 0..255. For 64 to
    // 192 step is 8160, and lightness 128 becomes 127.
    int n = ((lightness - minBright) * step) >> 12;
    if (n < 0) return FilterPixel{0, 0, 0, 0};
    n = std::min(n, 255);
    const auto light = [&](int h) {
      h = TowardGrey(h, saturation);
      // Up to 128 the colour is scaled up from black, above that it is moved towards white: n 64
      // gives half of h, n 192 lies halfway between h and 255.
      return (n <= 128 ? 2 * n * h >> 8 : ((255 - h) * (n - 128) * 2 >> 8) + h) & 0xFF;
    };
    return FilterPixel{light(hue.b), light(hue.g), light(hue.r), 0};
  });
}

int ImageFilter_Hsb(ImageFilterRun* run, int hueType, float hue, float saturation, float bright, int pma) {
  float turn = hue / 360;
  // A nonzero hueType allows a whole turn from red, zero a shift of at most half a turn either
  // way.
  turn = hueType != 0 ? std::clamp(turn, 0.0f, 1.0f) : std::clamp(turn, -0.5f, 0.5f);
  const float sat = std::clamp(saturation / 100, -1.0f, 1.0f);
  const float brightness = bright / 100;
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Hsb(run, hueType, turn * 6, sat, brightness, pma);
    return 0;
  }
  const int hueShift = static_cast<int>(turn * 6 * 256);
  const int bright8 = static_cast<int>(brightness * 256);
  // 256 leaves saturation as it is and -100 gives 0. Positive values count fivefold, so 50 gives
  // 896, or 3.5 times.
  const int satMul = static_cast<int>((sat > 0 ? sat * 5 : sat) * 256) + 256;
  return RunColourMap(run, pma, [&](FilterPixel c) {
    // Brightness is applied before hue and saturation are measured. At 50 percent, bright8 is 128
    // and a channel of 100 becomes 177.
    const auto brighten = [&](int x) { return bright8 <= 0 ? x * (bright8 + 256) >> 8 : x + ((255 - x) * bright8 >> 8); };
    c = FilterPixel{brighten(c.b), brighten(c.g), brighten(c.r), c.a};
    const int mx = std::max({c.r, c.g, c.b});
    const int mn = std::min({c.r, c.g, c.b});
    const int sum = mx + mn;
    const int sat256 = mx == mn ? 0 : (mx - mn) * 256 / (sum < 258 ? sum : 512 - mn - mx);
    int h = 0;
    if (hueType == 1) {
      // A full turn is 1536 and must wrap to 0, or h >> 8 would be 6, past the last sextant.
      h = hueShift >= kHueSteps ? hueShift - kHueSteps : hueShift;
    } else {
      if (mx != mn) {
        const HueWeights k = WeightsOf(c, mx, mn);
        // Red as the maximum can give a negative hue: r 200, g 50, b 100 yield 170 - 256 = -86,
        // which wraps to 1450.
        h = c.r == mx ? k.kB - k.kG : c.g == mx ? k.kR - k.kB + 512 : k.kG - k.kR + 1024;
        if (h < 0) h += kHueSteps;
      }
      // h is within 0..1535 here and the shift within 768 either way, so a single correction in
      // each direction is enough.
      h += hueShift;
      if (h < 0) h += kHueSteps;
      if (h >= kHueSteps) h -= kHueSteps;
    }
    const int product = satMul * sat256;
    // 65792 is 257 * 256, so the shifted product is held at 256, full saturation.
    const int ns = product < 65792 ? product >> 8 : 256;
    const int t = h & 255;
    FilterPixel pure{};
    // The high part picks the sextant and t the place in it: 1450 gives sextant 5 with t 170,
    // hence red 255 and blue 85.
    switch (h >> 8) {
      case 0: pure = FilterPixel{0, t, 255, 0}; break;
      case 1: pure = FilterPixel{0, 255, 255 - t, 0}; break;
      case 2: pure = FilterPixel{t, 255, 0, 0}; break;
      case 3: pure = FilterPixel{255, 255 - t, 0, 0}; break;
      case 4: pure = FilterPixel{255, 0, t, 0}; break;
      default: pure = FilterPixel{255 - t, 0, 255, 0}; break;
    }
    const auto light = [&](int x) {
      x = TowardGrey(x, ns);
      return (sum > 257 ? ((255 - x) * ((sum >> 1) - 128) * 2 >> 8) + x : x * (sum >> 1) >> 7) & 0xFF;
    };
    return FilterPixel{light(pure.b), light(pure.g), light(pure.r), 0};
  });
}

int ImageFilter_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin, float afterMax,
                      int pma) {
  float mn = std::clamp(min / 255, 0.0f, 1.0f);
  const float mx = std::clamp(max / 255, 0.0f, 1.0f);
  float amn = std::clamp(afterMin / 255, 0.0f, 1.0f);
  const float amx = std::clamp(afterMax / 255, 0.0f, 1.0f);
  gamma = std::max(gamma, 0.001f);
  // A reversed input range collapses to a step at max, and a reversed output range to the single
  // value afterMax; Level therefore never inverts an image.
  mn = std::min(mn, mx);
  amn = std::min(amn, amx);
  if (FilterOnDevice()) {
    ImageFilter_UpdateLevelGammaGraph(gamma);
    ImageFilter_Hardware_Level(run, mn, mx, gamma, amn, amx, pma);
    return 0;
  }
  // The table outlives the call, so the gamma it was built for is stored with it and a nearly
  // equal one reuses it.
  if (std::fabs(g_LevelGammaTable.gamma - gamma) > 0.0001f) {
    for (int i = 0; i < 256; ++i) g_LevelGammaTable.table[i] = GammaCurve(i, gamma);
    g_LevelGammaTable.gamma = gamma;
  }
  const int* table = g_LevelGammaTable.table;
  const int lo = static_cast<int>(mn * 255);
  const int hi = static_cast<int>(mx * 255);
  const int outLo = static_cast<int>(amn * 255);
  const int outRange = static_cast<int>(amx * 255) - outLo;
  const int inRange = hi - lo;
  const auto level = [&](int c) {
    // With no input range the ramp is a step at lo: what the ramp tends to
    // as the range narrows.
    const int k = inRange != 0 ? (c - lo) * 256 / inRange : (c > lo ? 256 : 0);
    // Input outside the range takes the end entries. With lo 50 and hi 200, 125 gives k 128, while
    // 200 gives 256 and so uses entry 255.
    const int curve = k < 0 ? table[0] : k > 255 ? table[255] : table[k];
    // The curve value is a weight in 1/256 of the output range: outLo 100, outRange 100 and curve
    // 128 give 150.
    return ((outLo * 256 + curve * outRange) >> 8) & 0xFF;
  };
  return RunColourMap(run, pma, [&](FilterPixel c) { return FilterPixel{level(c.b), level(c.g), level(c.r), 0}; });
}

}  // namespace RuZiv
