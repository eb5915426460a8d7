// The Direct3D 11 forms of the one-pass colour and tone filters: each
// picks its shader file, writes its constants and draws once.

#include "library/graphics/filter/RzImageFilterGammaGraph.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"

namespace RuZiv {

namespace {

// Draws colour and tone filters that need a single draw: a kind function fills a zeroed
// D3D11FilterConstants, settles on a shader file name and hands both to ImageFilter_D3D11_OnePass.
// That function checks the device and the shader, then uploads the registers and draws, in that
// order, because the draw reads the shared filter buffer. Kinds with no parameters pass nullptr
// and leave the buffer alone. A non-zero pma is answered by a different shader file, not by a
// constant.
const char* Pma(int pma) { return pma != 0 ? "_PMA" : ""; }

// A 32-bit colour (bytes B, G, R, A in memory) as (r, g, b, a) / 255.
void SetColour(D3D11FilterConstants* c, int reg, std::uint32_t colour) {
  // 0x80FF4000 gives r = 255/255 = 1, g = 64/255 = 0.251, b = 0 and a = 128/255 = 0.502.
  const auto channel = [&](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
  c->Set(reg, channel(16), channel(8), channel(0), channel(24));
}

}  // namespace

int ImageFilter_D3D11_OnePass(ImageFilterRun* run, const std::string& file, const D3D11FilterConstants* constants,
                              int bilinear, ObjectHandle extraGraph) {
  if (!ImageFilter_D3D11_HasDevice()) return -1;
  const ObjectHandle shader = ImageFilter_D3D11_FileShader(file);
  if (shader < 0) return -1;
  // With no constants the buffer keeps what an earlier pass wrote, so such a shader must not
  // depend on its contents.
  if (constants != nullptr) ImageFilter_D3D11_WriteConstants(*constants);
  // Divisor 1 keeps the full size, and a negative extraGraph means no second texture.
  ImageFilter_D3D11_DrawPass(run, shader, bilinear, 1, extraGraph, 0, nullptr, -1, 0);
  return 0;
}

int ImageFilter_D3D11_Mono(ImageFilterRun* run, float cb, float cr) {
  D3D11FilterConstants c{};
  c.Set(0, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], kD3D11FilterLuma[3]);
  // Chroma turned into an RGB offset with the usual YCbCr factors, leaving luma to c0. Cb = Cr = 0
  // gives no offset, so a plain grey; cr = 0.1 gives (0.1402, -0.0714, 0).
  c.Set(1, 1.402f * cr, -0.34414f * cb - 0.71414f * cr, 1.772f * cb, 0);
  return ImageFilter_D3D11_OnePass(run, "Mono.pso", &c);
}

int ImageFilter_D3D11_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                 const float* fillColor, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_BrightClipConstants(clipBright, fillColor, &c);
  return ImageFilter_D3D11_OnePass(run, D3D11Filter_BrightClipFile(cmpType, useFill, pma), &c);
}

int ImageFilter_D3D11_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_BrightnessScaleConstants(minBright, maxBright, &c);
  return ImageFilter_D3D11_OnePass(run, D3D11Filter_BrightnessScaleFile(pma), &c);
}

int ImageFilter_D3D11_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation, float bright, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_HsbConstants(hueSixths, saturation, bright, &c);
  return ImageFilter_D3D11_OnePass(run, D3D11Filter_HsbFile(hueType, pma), &c);
}

int ImageFilter_D3D11_Invert(ImageFilterRun* run, int pma) {
  return ImageFilter_D3D11_OnePass(run, std::string("Invert") + Pma(pma) + ".pso", nullptr);
}

int ImageFilter_D3D11_Level(ImageFilterRun* run, float min, float max, float /*gamma*/, float afterMin,
                            float afterMax, int pma) {
  // The curve is the gamma graph the kind filled before calling.
  D3D11FilterConstants c{};
  D3D11Filter_LevelConstants(min, max, afterMin, afterMax, &c);
  // The graph handle is shared state, so another fill before this draw would change the curve. It
  // is sampled as the second texture, and this kind alone here asks for bilinear.
  return ImageFilter_D3D11_OnePass(run, D3D11Filter_LevelFile(pma), &c, 1, g_LevelGammaGraph.handle);
}

int ImageFilter_D3D11_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor, const float* highColor,
                               int pma) {
  D3D11FilterConstants c{};
  // The threshold comes in on a 0 to 255 scale and goes to c0.w as 0 to 1: 128 becomes 0.502.
  c.Set(0, kD3D11FilterLuma[0], kD3D11FilterLuma[1], kD3D11FilterLuma[2], threshold / 255.0f);
  c.Set(1, lowColor[0], lowColor[1], lowColor[2], lowColor[3]);
  c.Set(2, highColor[0], highColor[1], highColor[2], highColor[3]);
  return ImageFilter_D3D11_OnePass(run, std::string("TwoColor") + Pma(pma) + ".pso", &c);
}

int ImageFilter_D3D11_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma) {
  D3D11FilterConstants c{};
  D3D11Filter_GradientMapConstants(&c);
  // The direction is settled by the file name; the constants are the same for both. The gradient
  // is bound as the second texture.
  return ImageFilter_D3D11_OnePass(run, D3D11Filter_GradientMapFile(reverse, pma), &c, 0, gradientGraph);
}

int ImageFilter_D3D11_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement, int pma) {
  D3D11FilterConstants c{};
  SetColour(&c, 0, target);
  SetColour(&c, 1, replacement);
  return ImageFilter_D3D11_OnePass(run, std::string("Replacement") + Pma(pma) + ".pso", &c);
}

int ImageFilter_D3D11_PremultipliedAlpha(ImageFilterRun* run) {
  return ImageFilter_D3D11_OnePass(run, "PremultipliedAlpha.pso", nullptr);
}

int ImageFilter_D3D11_InterpolatedAlpha(ImageFilterRun* run) {
  return ImageFilter_D3D11_OnePass(run, "InterpolatedAlpha.pso", nullptr);
}

}  // namespace RuZiv
