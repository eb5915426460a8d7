#pragma once
// The kinds' functions the runner calls, and the hardware hooks they hand
// their normalised values to when the back end has made its shaders. Each
// function returns 0, or -1 when it fails (which only stops the copy of
// the result). pma 1: the source colour is premultiplied by alpha.

#include <cstdint>

#include "library/graphics/filter/RzImageFilter.h"

namespace RuZiv {

// ---- Colour filters ---------------------------------------------------------

int ImageFilter_Mono(ImageFilterRun* run, float cb, float cr);
int ImageFilter_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill, const float* fillColor,
                           int pma);
int ImageFilter_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma);
int ImageFilter_Hsb(ImageFilterRun* run, int hueType, float hue, float saturation, float bright, int pma);
int ImageFilter_Invert(ImageFilterRun* run, int pma);
int ImageFilter_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin, float afterMax,
                      int pma);
int ImageFilter_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor, const float* highColor,
                         int pma);
int ImageFilter_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma);
int ImageFilter_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement, int pma);
int ImageFilter_PremultipliedAlpha(ImageFilterRun* run);
int ImageFilter_InterpolatedAlpha(ImageFilterRun* run);

// ---- Blur and shrink ------------------------------------------------------------

// pixelWidth is made a kernel width of 8, 16 or 32.
int ImageFilter_Gauss(ImageFilterRun* run, int pixelWidth, float power);
// divisor 2, 4 or 8.
int ImageFilter_DownScale(ImageFilterRun* run, int divisor);

// ---- Movie frames ---------------------------------------------------------------

// Kinds 13-16: luminance from the source, chroma from uvGraph; the run's
// kind tells whether the source's right half holds the alpha. Kinds 13
// and 15 pass no chroma graph (-1), so on the CPU they fail.
int ImageFilter_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph);
// Where a graph of the conversion keeps its values: a graph of 8-bit
// channels (a movie's plane graph) in its first channels, which a 32-bit
// image or texture shows as red, then green; any other graph in the first
// bytes of its pixels, blue, then green.
bool ImageFilter_PlaneKeepsChannels(const GraphHandleData* graph);

// ---- Blends ---------------------------------------------------------------------

// Every blend kind but 1 and 18; the mode comes from the run's kind.
int ImageBlend_Basic(ImageFilterRun* run, int pma);
// Kinds 1 and 18: each output channel is one byte of either image,
// selectors 0-3 the source's R, G, B, A and 4-7 the blend's.
int ImageBlend_RGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA, int pma);

// Device only (kinds 17-20): without shaders they do nothing.
int ImageFilter_DeviceOnly(ImageFilterRun* run, const ImageFilterParams* params);

// The hardware hooks: each forwards to the active back end's kind.
int ImageFilter_Hardware_Mono(ImageFilterRun* run, float cb, float cr);
int ImageFilter_Hardware_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                    const float* fillColor, int pma);
int ImageFilter_Hardware_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma);
int ImageFilter_Hardware_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation, float bright,
                             int pma);
int ImageFilter_Hardware_Invert(ImageFilterRun* run, int pma);
int ImageFilter_Hardware_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin,
                               float afterMax, int pma);
int ImageFilter_Hardware_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor,
                                  const float* highColor, int pma);
int ImageFilter_Hardware_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma);
int ImageFilter_Hardware_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement, int pma);
int ImageFilter_Hardware_PremultipliedAlpha(ImageFilterRun* run);
int ImageFilter_Hardware_InterpolatedAlpha(ImageFilterRun* run);
int ImageFilter_Hardware_Gauss(ImageFilterRun* run, int kernelWidth, float power, const float* weights);
int ImageFilter_Hardware_DownScale(ImageFilterRun* run, int divisor);
int ImageFilter_Hardware_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph);
int ImageFilter_Hardware_Bicubic(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_Hardware_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight);
int ImageFilter_Hardware_SSAO(ImageFilterRun* run, ObjectHandle depthGraph, float v0, float v1, float v2, float v3,
                              int occlusionColor, float power, ObjectHandle secondGraph);
int ImageFilter_Hardware_FloatColorScale(ImageFilterRun* run, const float* scaleA, const float* scaleB);
int ImageFilter_Hardware_BlendBasic(ImageFilterRun* run, int pma);
int ImageFilter_Hardware_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA,
                                     int pma);

}  // namespace RuZiv
