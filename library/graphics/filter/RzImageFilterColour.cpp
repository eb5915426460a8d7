// The colour filters that test or replace whole pixels: Mono, BrightClip,
// Invert, TwoColor, GradientMap, Replacement and the two alpha forms.

#include <algorithm>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

namespace {

// Blue lands in the lowest byte and alpha in the highest. Nothing is masked, so each channel must
// already be 0-255 or it would spill into its neighbours.
inline std::uint32_t PackPixel(const FilterPixel& c) {
  return static_cast<std::uint32_t>(c.b) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

inline FilterPixel UnpackPixel(std::uint32_t v) {
  return FilterPixel{static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF),
                     static_cast<int>(v >> 24)};
}

// Mono's fixed chroma offset: worked in double, rounded to float,
// truncated.
int MonoOffset(double value) { return static_cast<int>(static_cast<float>(value * 255 * 4096)); }

}  // namespace

// The floats come in R, G, B, A order and are truncated, not rounded, so 0.5 becomes 127. Values
// outside 0-1 end at 0 or 255.
FilterPixel FilterPixelFromFloats(const float* rgba) {
  const auto byte = [](float v) { return std::clamp(static_cast<int>(v * 255), 0, 255); };
  return FilterPixel{byte(rgba[2]), byte(rgba[1]), byte(rgba[0]), byte(rgba[3])};
}

// The chroma settings run from -100 to 100 and become -0.5 to 0.5; anything beyond is clamped.
// Each output channel is the pixel's luma plus one offset that is fixed for the whole run.
int ImageFilter_Mono(ImageFilterRun* run, float cb, float cr) {
  const float c = std::clamp(cb / 200, -0.5f, 0.5f);
  const float d = std::clamp(cr / 200, -0.5f, 0.5f);
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Mono(run, c, d);
    return 0;
  }
  // The offsets carry 12 fraction bits like the luma, so they can be added before the shift. With
  // cb at 100, c is 0.5 and blue gains 0.886 * 255, about 226 levels.
  const int offsetB = MonoOffset(c * 1.772);
  const int offsetG = MonoOffset(-c * 0.34414 - d * 0.71414);
  const int offsetR = MonoOffset(d * 1.402);
  return RunPixelMap(run, [&](FilterPixel p) {
    const int y = FilterLuma12(p);
    return FilterPixel{std::clamp((y + offsetB) >> 12, 0, 255), std::clamp((y + offsetG) >> 12, 0, 255),
                       std::clamp((y + offsetR) >> 12, 0, 255), p.a};
  });
}

int ImageFilter_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill, const float* fillColor,
                           int pma) {
  // Type 2 clips pixels darker than the threshold and type 5 brighter ones. Other types are
  // refused before any work image is allocated.
  if (cmpType != 2 && cmpType != 5) return -1;
  if (useFill == 1 && fillColor == nullptr) return -1;
  const float bright = std::clamp(clipBright / 255, 0.0f, 1.0f);
  if (FilterOnDevice()) {
    ImageFilter_Hardware_BrightClip(run, cmpType, bright, useFill, fillColor, pma);
    return 0;
  }
  const int threshold = static_cast<int>(bright * 255 * 4096);
  FilterPixel fill{};
  if (fillColor != nullptr) fill = FilterPixelFromFloats(fillColor);
  // The fill is premultiplied once here because the loop stores it as it stands.
  if (useFill != 0 && pma != 0) fill = FilterPremultiply(fill);
  const std::uint32_t fillValue = PackPixel(fill);
  // Clipped pixels without a fill keep the destination's pixel.
  if (ImageFilter_Begin(nullptr, -1, -1, run, 0) < 0) return -1;
  ForEachFilterPixel(run, [&](const std::uint8_t* s, std::uint8_t* d) {
    FilterPixel p = LoadFilterPixel(s);
    // The straight colour serves only the luma test, so that a translucent pixel is not judged
    // darker than its colour is.
    if (pma != 0) p = FilterUnpremultiply(p);
    const int luma = FilterLuma12(p);
    // Both comparisons are strict: a pixel exactly on the threshold is kept.
    const bool clipped = cmpType == 2 ? luma < threshold : luma > threshold;
    if (!clipped) {
      // A kept pixel is copied from the source bytes, not from p, so it takes no rounding from the
      // unpremultiply.
      std::copy(s, s + 4, d);
    } else if (useFill != 0) {
      StoreFilterPixel(d, UnpackPixel(fillValue));
    }
  });
  return ImageFilter_End(run);
}

int ImageFilter_Invert(ImageFilterRun* run, int pma) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Invert(run, pma);
    return 0;
  }
  return RunColourMap(run, pma, [](FilterPixel c) { return FilterPixel{255 - c.b, 255 - c.g, 255 - c.r, c.a}; });
}

int ImageFilter_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor, const float* highColor,
                         int pma) {
  if (lowColor == nullptr || highColor == nullptr) return -1;
  if (FilterOnDevice()) {
    ImageFilter_Hardware_TwoColor(run, threshold, lowColor, highColor, pma);
    return 0;
  }
  FilterPixel low = FilterPixelFromFloats(lowColor);
  FilterPixel high = FilterPixelFromFloats(highColor);
  if (pma != 0) {
    low = FilterPremultiply(low);
    high = FilterPremultiply(high);
  }
  // The threshold counts in luma levels, so 128 gives 524288. A pixel exactly on the limit takes
  // the high colour.
  const int limit = static_cast<int>(threshold * 4096);
  return RunPixelMap(run, [&](FilterPixel p) {
    if (pma != 0) p = FilterUnpremultiply(p);
    return FilterLuma12(p) < limit ? low : high;
  });
}

// The CPU path reads the gradient's top row into 256 entries, one for each luma level, and then
// replaces every pixel by its entry. The output alpha therefore comes from the gradient, not from
// the source.
int ImageFilter_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_GradientMap(run, gradientGraph, reverse, pma);
    return 0;
  }
  int width = 0;
  int height = 0;
  BaseImage gradient{};
  if (Graphics_Graph_QuerySize(gradientGraph, &width, &height) < 0 ||
      ImageFilter_GetSourceImage(gradientGraph, &gradient, nullptr) < 0) {
    return -1;
  }
  FilterPixel table[256];
  for (int i = 0; i < 256; ++i) {
    // Spreads the row over the 256 levels whatever its width: at 64 pixels four levels share one,
    // at 512 every second pixel is used. The index stays below the width because i is at most 255.
    FilterPixel entry = LoadFilterPixel(gradient.pixels + 4 * ((i * width) >> 8));
    if (pma != 0) entry = FilterPremultiply(entry);
    // Reversing fills the table from the far end, so luma 0 takes the gradient's last entry.
    table[reverse != 0 ? 255 - i : i] = entry;
  }
  // The table holds copies of the pixels, so the image can go before the map runs.
  BaseImage_Release(&gradient);
  return RunPixelMap(run, [&](FilterPixel p) {
    if (pma != 0) p = FilterUnpremultiply(p);
    return table[FilterLuma12(p) >> 12];
  });
}

int ImageFilter_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement, int pma) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_Replacement(run, target, replacement, pma);
    return 0;
  }
  if (pma == 0) {
    // The match is exact over all four channels, alpha included, and the replacement brings its
    // own alpha.
    return RunPixelMap(run, [&](FilterPixel p) { return PackPixel(p) == target ? UnpackPixel(replacement) : p; });
  }
  const FilterPixel newColour = FilterPremultiply(UnpackPixel(replacement));
  // The target is a straight colour, so each pixel is unpremultiplied for the comparison alone;
  // one that does not match is returned as it was read.
  return RunPixelMap(run, [&](FilterPixel p) {
    return PackPixel(FilterUnpremultiply(p)) == target ? newColour : p;
  });
}

int ImageFilter_PremultipliedAlpha(ImageFilterRun* run) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_PremultipliedAlpha(run);
    return 0;
  }
  return RunPixelMap(run, [](FilterPixel p) {
    // The shift divides by 256, not 255, so 255 at full alpha becomes 254.
    return FilterPixel{p.b * p.a >> 8, p.g * p.a >> 8, p.r * p.a >> 8, p.a};
  });
}

int ImageFilter_InterpolatedAlpha(ImageFilterRun* run) {
  if (FilterOnDevice()) {
    ImageFilter_Hardware_InterpolatedAlpha(run);
    return 0;
  }
  return RunPixelMap(run, [](FilterPixel p) {
    // Clear pixels are answered first, since the division below needs a nonzero alpha.
    if (p.a == 0) return FilterPixel{0, 0, 0, 0};
    // A colour of 64 at alpha 128 becomes 127. A colour larger than its alpha would pass 255, as
    // 200 at alpha 100 gives 510, and is held there.
    const auto up = [&](int c) { return std::min(c * 255 / p.a, 255); };
    return FilterPixel{up(p.b), up(p.g), up(p.r), p.a};
  });
}

}  // namespace RuZiv
