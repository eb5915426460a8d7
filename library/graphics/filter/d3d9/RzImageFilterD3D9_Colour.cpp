// The Direct3D 9 forms of the one-pass colour and tone filters, and the
// hue's two passes: each picks the Direct3D 11 filters' shader file and
// constants and draws once per pass.

#include "library/graphics/filter/RzImageFilterGammaGraph.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9_Internal.h"

namespace RuZiv {

namespace {

constexpr int kNearest = 0;
constexpr int kBilinear = 1;
// Kinds that bind texture 1 save two user-shader texture slots.
constexpr int kWithSecondTexture = 2;

const char* Pma(int pma) { return pma != 0 ? "_PMA" : ""; }

// A 32-bit colour (bytes B, G, R, A in memory) as (r, g, b, a) / 255.
void SetColour(D3D11FilterConstants* c, int reg, std::uint32_t colour) {
  const auto channel = [&](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
  c->Set(reg, channel(16), channel(8), channel(0), channel(24));
}

}  // namespace

int ImageFilter_D3D9_Mono(ImageFilterRun* run, float cb, float cr) {
  D3D11FilterConstants c{};
  c.Set(0, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], kD3D11FilterLuma[3]);
  c.Set(1, 1.402f * cr, -0.34414f * cb - 0.71414f * cr, 1.772f * cb, 0);
  return ImageFilter_D3D9_OnePass(run, "Mono.pso", &c, kNearest);
}

int ImageFilter_D3D9_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                const float* fillColor, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_BrightClipConstants(clipBright, fillColor, &c);
  return ImageFilter_D3D9_OnePass(run, D3D11Filter_BrightClipFile(cmpType, useFill, pma), &c, kNearest);
}

int ImageFilter_D3D9_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_BrightnessScaleConstants(minBright, maxBright, &c);
  return ImageFilter_D3D9_OnePass(run, D3D11Filter_BrightnessScaleFile(pma), &c, kNearest);
}

int ImageFilter_D3D9_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation, float bright,
                         int pma) {
  // Hue type 1 sets every hue in one pass; otherwise the first pass turns
  // the colour into hue, saturation and lightness, the second back.
  static constexpr const char* kFiles[6] = {"Hsb_RGB_TO_HSB.pso", "Hsb_RGB_TO_HSB_PMA.pso",
                                            "Hsb_HSB_TO_RGB.pso", "Hsb_HSB_TO_RGB_PMA.pso",
                                            "Hsb_HSB_HLOCK.pso",  "Hsb_HSB_HLOCK_PMA.pso"};
  const int step = hueType == 1 ? 2 : (run->passIndex == 1 ? 1 : 0);
  D3D11FilterConstants c{};
  D3D11Filter_HsbConstants(hueSixths, saturation, bright, &c);
  return ImageFilter_D3D9_OnePass(run, kFiles[(pma != 0 ? 1 : 0) + 2 * step], &c, kNearest);
}

int ImageFilter_D3D9_Invert(ImageFilterRun* run, int pma) {
  return ImageFilter_D3D9_OnePass(run, std::string("Invert") + Pma(pma) + ".pso", nullptr, kNearest);
}

int ImageFilter_D3D9_Level(ImageFilterRun* run, float min, float max, float /*gamma*/, float afterMin,
                           float afterMax, int pma) {
  // The curve is the gamma graph the kind filled before calling.
  D3D11FilterConstants c{};
  D3D11Filter_LevelConstants(min, max, afterMin, afterMax, &c);
  return ImageFilter_D3D9_OnePass(run, D3D11Filter_LevelFile(pma), &c, kBilinear, kWithSecondTexture,
                                  g_LevelGammaGraph.handle);
}

int ImageFilter_D3D9_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor,
                              const float* highColor, int pma) {
  D3D11FilterConstants c{};
  c.Set(0, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], threshold / 255.0f);
  c.Set(1, lowColor[0], lowColor[1], lowColor[2], lowColor[3]);
  c.Set(2, highColor[0], highColor[1], highColor[2], highColor[3]);
  return ImageFilter_D3D9_OnePass(run, std::string("TwoColor") + Pma(pma) + ".pso", &c, kNearest);
}

int ImageFilter_D3D9_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_GradientMapConstants(&c);
  return ImageFilter_D3D9_OnePass(run, D3D11Filter_GradientMapFile(reverse, pma), &c, kNearest,
                                  kWithSecondTexture, gradientGraph);
}

int ImageFilter_D3D9_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement,
                                 int pma) {
  D3D11FilterConstants c{};
  SetColour(&c, 0, target);
  SetColour(&c, 1, replacement);
  return ImageFilter_D3D9_OnePass(run, std::string("Replacement") + Pma(pma) + ".pso", &c, kNearest);
}

int ImageFilter_D3D9_PremultipliedAlpha(ImageFilterRun* run) {
  return ImageFilter_D3D9_OnePass(run, "PremultipliedAlpha.pso", nullptr, kNearest);
}

int ImageFilter_D3D9_InterpolatedAlpha(ImageFilterRun* run) {
  return ImageFilter_D3D9_OnePass(run, "InterpolatedAlpha.pso", nullptr, kNearest);
}

}  // namespace RuZiv
