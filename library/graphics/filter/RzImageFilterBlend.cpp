// The CPU blends of a source (s) and a blend source (b) read at the same
// rectangle: the classic modes, each moving the source toward the mode's
// value by the blend pixel's weight in 16.16 fixed point, the three modes
// that change alpha, and the channel mix.

#include <algorithm>
#include <cmath>

#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

namespace {

enum BlendMode : int {
  kBlendNormal = 0,
  kBlendMultiple = 2,
  kBlendDifference = 3,
  kBlendAdd = 4,
  kBlendScreen = 5,
  kBlendOverlay = 6,
  kBlendDodge = 7,
  kBlendBurn = 8,
  kBlendDarken = 9,
  kBlendLighten = 10,
  kBlendSoftLight = 11,
  kBlendHardLight = 12,
  kBlendExclusion = 13,
  kBlendNormalAlphaCh = 14,
  kBlendAddAlphaCh = 15,
  kBlendMultipleAOnly = 16,
};

// Overlay and HardLight share one curve: a screen above the middle, a
// multiply below it; they differ in whose channel picks the half.
int LightCurve(int s, int b, int chooser) {
  const int value = chooser >= 128 ? ((b * (256 - s) + 256 * s) * 2 >> 8) - 255 : s * b * 2 >> 8;
  return std::min(value, 255);
}

int SoftLight(int s, int b) {
  const float unit = static_cast<float>(b) / 255;
  const float exponent = b >= 128 ? 0.5f / unit : 2 * (1 - unit);
  const float value = std::pow(static_cast<float>(s) / 255, exponent) * 255;
  return std::clamp(static_cast<int>(value), 0, 255);
}

// The value mode `mode` moves the source channel s toward.
int ModeValue(int mode, int s, int b) {
  switch (mode) {
    case kBlendMultiple: return s * b >> 8;
    case kBlendDifference: return std::max(s - b, 0);
    case kBlendAdd: return std::min(s + b, 255);
    case kBlendScreen: return 255 - ((255 - b) * (255 - s) >> 8);
    case kBlendOverlay: return LightCurve(s, b, s);
    case kBlendDodge: return b == 255 ? 255 : std::min(s * 256 / (255 - b), 255);
    case kBlendBurn: {
      const int q = (s - 255) * 256 / (b + 1);
      return q < -255 ? 0 : 255 + q;
    }
    case kBlendDarken: return std::min(s, b);
    case kBlendLighten: return std::max(s, b);
    case kBlendSoftLight: return SoftLight(s, b);
    case kBlendHardLight: return LightCurve(s, b, b);
    case kBlendExclusion: return std::min((b * (128 - s) + 128 * s) * 2 >> 8, 255);
    default: return b;
  }
}

// weight: the blend pixel's alpha times the strength, 0-65280. Colours
// are straight (unpremultiplied); so is the result.
FilterPixel BlendPixel(int mode, const FilterPixel& s, const FilterPixel& b, int weight, int strength) {
  const auto toward = [&](int sc, int bc) { return (weight * (ModeValue(mode, sc, bc) - sc) + sc * 65536) >> 16; };
  const int coverage = weight >> 8;
  const int spread = s.a * (256 - coverage) + 256 * coverage;
  switch (mode) {
    case kBlendNormalAlphaCh: {
      // A result with no alpha has no colour of its own: it keeps the
      // source's, so that a clear pixel under a clear blend stays as it was.
      if (spread == 0) return FilterPixel{s.b, s.g, s.r, 0};
      const auto over = [&](int sc, int bc) {
        return static_cast<int>(static_cast<unsigned>(s.a * sc * (256 - coverage) + coverage * bc * 256) /
                                static_cast<unsigned>(spread));
      };
      return FilterPixel{over(s.b, b.b), over(s.g, b.g), over(s.r, b.r), spread >> 8};
    }
    case kBlendAddAlphaCh: {
      if (spread < 256) return FilterPixel{s.b, s.g, s.r, 0};
      const int alpha = spread >> 8;
      const auto add = [&](int sc, int bc) { return std::min((s.a * sc + coverage * bc) / alpha, 255); };
      return FilterPixel{add(s.b, b.b), add(s.g, b.g), add(s.r, b.r), alpha};
    }
    case kBlendMultipleAOnly:
      return FilterPixel{s.b, s.g, s.r, ((((s.a * b.a) >> 8) - s.a) * (strength * 255) + s.a * 65536) >> 16};
    default:
      return FilterPixel{toward(s.b, b.b), toward(s.g, b.g), toward(s.r, b.r), s.a};
  }
}

// Calls step(source, blend, destination) on the bytes of every pixel.
template <typename Step>
void ForEachBlendPixel(ImageFilterRun* run, Step step) {
  const BaseImage& source = run->sourceImage;
  const BaseImage& blend = run->blendImage;
  BaseImage& dest = run->destImage;
  for (int y = 0; y < run->workHeight; ++y) {
    const std::uint8_t* s = source.pixels + static_cast<std::int64_t>(y) * source.pitch;
    const std::uint8_t* b = blend.pixels + static_cast<std::int64_t>(y) * blend.pitch;
    std::uint8_t* d = dest.pixels + static_cast<std::int64_t>(y) * dest.pitch;
    for (int x = 0; x < run->workWidth; ++x) step(s + 4 * x, b + 4 * x, d + 4 * x);
  }
}

}  // namespace

int ImageBlend_Basic(ImageFilterRun* run, int pma) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_BlendBasic(run, pma);
    return 0;
  }
  if (ImageFilter_Begin(nullptr, -1, -1, run, 1) < 0) return -1;
  const int mode = run->kind >= kImageBlend_FirstPma ? run->kind - kImageBlend_FirstPma : run->kind;
  const int strength = static_cast<int>(run->blendParam * 256);
  ForEachBlendPixel(run, [&](const std::uint8_t* sp, const std::uint8_t* bp, std::uint8_t* dp) {
    FilterPixel s = LoadFilterPixel(sp);
    FilterPixel b = LoadFilterPixel(bp);
    if (pma != 0) {
      s = FilterUnpremultiply(s);
      b = FilterUnpremultiply(b);
    }
    const FilterPixel out = BlendPixel(mode, s, b, b.a * strength, strength);
    // Every mode's colour is premultiplied by its output alpha: the
    // source's for the colour modes, the new one for the alpha modes.
    StoreFilterPixel(dp, pma != 0 ? FilterPremultiply(out) : out);
  });
  return ImageFilter_End(run);
}

int ImageBlend_RGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA, int pma) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_BlendRGBAMix(run, selectR, selectG, selectB, selectA, pma);
    return 0;
  }
  if (ImageFilter_Begin(nullptr, -1, -1, run, 1) < 0) return -1;
  // Selector 0-3: the source's R, G, B, A; 4-7: the blend's. Memory
  // order is B, G, R, A. A selector outside 0-7 gives 0.
  constexpr int kByteOfSelector[8] = {2, 1, 0, 3, 2, 1, 0, 3};
  const int selects[4] = {selectB, selectG, selectR, selectA};
  ForEachBlendPixel(run, [&](const std::uint8_t* sp, const std::uint8_t* bp, std::uint8_t* dp) {
    for (int channel = 0; channel < 4; ++channel) {
      const int select = selects[channel];
      if (select < 0 || select > 7) {
        dp[channel] = 0;
      } else {
        dp[channel] = (select < 4 ? sp : bp)[kByteOfSelector[select]];
      }
    }
  });
  return ImageFilter_End(run);
}

}  // namespace RuZiv
