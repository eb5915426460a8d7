// The run hooks the runner calls whatever the API, and the kinds'
// hardware hooks, which hand over to the active back end's passes.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

// Settles how many passes the runner makes and whether they need a work target. It reads the run's
// kind, rectangle and positions, so the runner must have filled those in first; Direct3D 9 decides
// all of this in its own function.
int ImageFilter_Hardware_Begin(ImageFilterRun* run, const ImageFilterParams* params) {
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9) return ImageFilter_D3D9_Begin(run, params);
  // The CPU Gauss blurs both ways in its one call; on Direct3D 11 the
  // Gauss takes two passes and the occlusion three, through a work target.
  run->passCount = 1;
  run->useWorkTarget = 0;
  // Blend kinds share their numbers with filter kinds, so without the isBlend test a blend
  // numbered like Gauss would be given two passes.
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D11 && run->isBlend == 0) {
    if (run->kind == kImageFilter_Gauss) {
      run->passCount = 2;
      run->useWorkTarget = 1;
    } else if (run->kind == kImageFilter_SSAO) {
      run->passCount = 3;
      run->useWorkTarget = 1;
    }
  }
  // Applies to blends and filters alike: a rectangle from (10, 0) going to (0, 0) sets the flag,
  // while one from (10, 0) going to (10, 0) leaves it as chosen above.
  if (run->sourceRect[0] != run->destPos[0] || run->sourceRect[1] != run->destPos[1]) run->useWorkTarget = 1;
  return 0;
}

// Called before each pass. The runner takes run->source from *current and run->destination from
// *work afterwards, so a back end can redirect both. With neither Direct3D active, *current stays
// as it is and the pass writes into the destination itself.
int ImageFilter_Hardware_GetWorkTarget(ImageFilterRun* run, ObjectHandle* current, ObjectHandle* work) {
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D11)
    return ImageFilter_D3D11_GetWorkTarget(run, current, work);
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9)
    return ImageFilter_D3D9_GetWorkTarget(run, current, work);
  *work = run->destination;
  return 0;
}

// Called once after the pass loop, also when the loop stopped early, and before the result is
// copied.
int ImageFilter_Hardware_End() {
  return g_GraphicsHardware.activeApi == kGraphicsApiD3D9 ? ImageFilter_D3D9_End() : 0;
}

// Brings the last pass's result from the work target to the real destination. The runner must have
// put the request's own source and destination back into the run, because the tests below compare
// against them.
int ImageFilter_Hardware_CopyResult(ImageFilterRun* run, ObjectHandle work, int lastResult) {
  // Every software pass wrote straight into the destination.
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9 && g_GraphicsHardware.activeApi != kGraphicsApiD3D11) {
    return 0;
  }
  // The runner starts this value at -1, so a run that stopped before its first pass copies
  // nothing, just like one whose last pass failed.
  if (lastResult < 0) return 0;
  // Without shaders Direct3D 9 hands every pass the destination itself;
  // Direct3D 11 still works through its work textures, whose result the
  // processor's pass left there.
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D9 && g_GraphicsState.shadersAvailable == 0) return 0;
  // A result already in the destination needs no copy. The exception is a request that works in
  // place and asked for a work target: there the copy goes ahead even though the handles are
  // equal.
  if (work == run->destination && !(run->useWorkTarget == 1 && run->source == run->destination)) return 0;
  const int destX = run->destPos[0];
  const int destY = run->destPos[1];
  // The rectangle is in source pixels, so the divisor turns it into the result's size: 256 pixels
  // across with divisor 4 copy 64. For kinds that do not shrink the divisor is 1.
  const int width = (run->sourceRect[2] - run->sourceRect[0]) / run->scaleDivisor;
  const int height = (run->sourceRect[3] - run->sourceRect[1]) / run->scaleDivisor;
  // The same position is given for reading and for drawing, because the work target holds the
  // result at the destination's coordinates and not at its own corner.
  Graphics_Graph_CopyGraphRect(work, 0, 0, destX, destY, destX + width, destY + height, destX, destY,
                               run->destination);
  return 0;
}

namespace {

// The hooks below ask these two in turn and answer 0 when neither holds, so a call under another
// API counts as a success that drew nothing.
bool OnD3D11() { return g_GraphicsHardware.activeApi == kGraphicsApiD3D11; }
bool OnD3D9() { return g_GraphicsHardware.activeApi == kGraphicsApiD3D9; }

}  // namespace

// Each hook hands its arguments to the active back end's kind; Direct3D 9
// has no occlusion and no float colour scale: those draw nothing there.
int ImageFilter_Hardware_Mono(ImageFilterRun* run, float cb, float cr) {
  return OnD3D11() ? ImageFilter_D3D11_Mono(run, cb, cr) : OnD3D9() ? ImageFilter_D3D9_Mono(run, cb, cr) : 0;
}
int ImageFilter_Hardware_BrightClip(ImageFilterRun* run, int cmpType, float clipBright, int useFill,
                                    const float* fillColor, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_BrightClip(run, cmpType, clipBright, useFill, fillColor, pma)
         : OnD3D9() ? ImageFilter_D3D9_BrightClip(run, cmpType, clipBright, useFill, fillColor, pma)
                    : 0;
}
int ImageFilter_Hardware_BrightnessScale(ImageFilterRun* run, int minBright, int maxBright, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_BrightnessScale(run, minBright, maxBright, pma)
         : OnD3D9() ? ImageFilter_D3D9_BrightnessScale(run, minBright, maxBright, pma)
                    : 0;
}
int ImageFilter_Hardware_Hsb(ImageFilterRun* run, int hueType, float hueSixths, float saturation,
                             float bright, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_Hsb(run, hueType, hueSixths, saturation, bright, pma)
         : OnD3D9() ? ImageFilter_D3D9_Hsb(run, hueType, hueSixths, saturation, bright, pma)
                    : 0;
}
int ImageFilter_Hardware_Invert(ImageFilterRun* run, int pma) {
  return OnD3D11() ? ImageFilter_D3D11_Invert(run, pma) : OnD3D9() ? ImageFilter_D3D9_Invert(run, pma) : 0;
}
int ImageFilter_Hardware_Level(ImageFilterRun* run, float min, float max, float gamma, float afterMin,
                               float afterMax, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_Level(run, min, max, gamma, afterMin, afterMax, pma)
         : OnD3D9() ? ImageFilter_D3D9_Level(run, min, max, gamma, afterMin, afterMax, pma)
                    : 0;
}
// The two colours are passed on as pointers to float channels from 0 to 1, as the runner split
// them.
int ImageFilter_Hardware_TwoColor(ImageFilterRun* run, float threshold, const float* lowColor,
                                  const float* highColor, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_TwoColor(run, threshold, lowColor, highColor, pma)
         : OnD3D9() ? ImageFilter_D3D9_TwoColor(run, threshold, lowColor, highColor, pma)
                    : 0;
}
int ImageFilter_Hardware_GradientMap(ImageFilterRun* run, ObjectHandle gradientGraph, int reverse, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_GradientMap(run, gradientGraph, reverse, pma)
         : OnD3D9() ? ImageFilter_D3D9_GradientMap(run, gradientGraph, reverse, pma)
                    : 0;
}
int ImageFilter_Hardware_Replacement(ImageFilterRun* run, std::uint32_t target, std::uint32_t replacement,
                                     int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_Replacement(run, target, replacement, pma)
         : OnD3D9() ? ImageFilter_D3D9_Replacement(run, target, replacement, pma)
                    : 0;
}
int ImageFilter_Hardware_PremultipliedAlpha(ImageFilterRun* run) {
  return OnD3D11()  ? ImageFilter_D3D11_PremultipliedAlpha(run)
         : OnD3D9() ? ImageFilter_D3D9_PremultipliedAlpha(run)
                    : 0;
}
int ImageFilter_Hardware_InterpolatedAlpha(ImageFilterRun* run) {
  return OnD3D11()  ? ImageFilter_D3D11_InterpolatedAlpha(run)
         : OnD3D9() ? ImageFilter_D3D9_InterpolatedAlpha(run)
                    : 0;
}
// On Direct3D 11 one request runs its kind twice, since ImageFilter_Hardware_Begin sets two
// passes; run->passIndex, 0 and then 1, tells the calls apart.
int ImageFilter_Hardware_Gauss(ImageFilterRun* run, int kernelWidth, float power, const float* weights) {
  return OnD3D11()  ? ImageFilter_D3D11_Gauss(run, kernelWidth, power, weights)
         : OnD3D9() ? ImageFilter_D3D9_Gauss(run, kernelWidth, power, weights)
                    : 0;
}
// The divisor must agree with run->scaleDivisor, which sizes the copy in
// ImageFilter_Hardware_CopyResult; the runner passes that same value to the kind.
int ImageFilter_Hardware_DownScale(ImageFilterRun* run, int divisor) {
  return OnD3D11()  ? ImageFilter_D3D11_DownScale(run, divisor)
         : OnD3D9() ? ImageFilter_D3D9_DownScale(run, divisor)
                    : 0;
}
// uvGraph is -1 for the kinds that take no chroma graph, so a back end must not look it up
// unconditionally.
int ImageFilter_Hardware_Y2uvToRgb(ImageFilterRun* run, ObjectHandle uvGraph) {
  return OnD3D11()  ? ImageFilter_D3D11_Y2uvToRgb(run, uvGraph)
         : OnD3D9() ? ImageFilter_D3D9_Y2uvToRgb(run, uvGraph)
                    : 0;
}
// Reached through ImageFilter_DeviceOnly, which has already checked that the filter runs on the
// device. The size is the caller's own request and has not been clipped by the runner.
int ImageFilter_Hardware_Bicubic(ImageFilterRun* run, int destWidth, int destHeight) {
  return OnD3D11()  ? ImageFilter_D3D11_Bicubic(run, destWidth, destHeight)
         : OnD3D9() ? ImageFilter_D3D9_Bicubic(run, destWidth, destHeight)
                    : 0;
}
int ImageFilter_Hardware_Lanczos3(ImageFilterRun* run, int destWidth, int destHeight) {
  return OnD3D11()  ? ImageFilter_D3D11_Lanczos3(run, destWidth, destHeight)
         : OnD3D9() ? ImageFilter_D3D9_Lanczos3(run, destWidth, destHeight)
                    : 0;
}
// On Direct3D 11 the runner goes through this kind three times, with run->passIndex from 0 to 2.
// Both graph handles are the same one when the values come from the runner's unpacking.
int ImageFilter_Hardware_SSAO(ImageFilterRun* run, ObjectHandle depthGraph, float v0, float v1, float v2,
                              float v3, int occlusionColor, float power, ObjectHandle secondGraph) {
  return OnD3D11()
             ? ImageFilter_D3D11_SSAO(run, depthGraph, v0, v1, v2, v3, occlusionColor, power, secondGraph)
         : OnD3D9() ? Stub_ReturnZero()
                    : 0;
}
// Both pointers lead into the parameters of the current request, so they hold only until the
// runner returns and must not be kept.
int ImageFilter_Hardware_FloatColorScale(ImageFilterRun* run, const float* scaleA, const float* scaleB) {
  return OnD3D11()  ? ImageFilter_D3D11_FloatColorScale(run, scaleA, scaleB)
         : OnD3D9() ? Stub_ReturnZero()
                    : 0;
}
// The blend mode is not an argument: it has to be read from run->kind, where premultiplied forms
// have their own numbers.
int ImageFilter_Hardware_BlendBasic(ImageFilterRun* run, int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_BlendBasic(run, pma)
         : OnD3D9() ? ImageFilter_D3D9_BlendBasic(run, pma)
                    : 0;
}
int ImageFilter_Hardware_BlendRGBAMix(ImageFilterRun* run, int selectR, int selectG, int selectB, int selectA,
                                      int pma) {
  return OnD3D11()  ? ImageFilter_D3D11_BlendRGBAMix(run, selectR, selectG, selectB, selectA, pma)
         : OnD3D9() ? ImageFilter_D3D9_BlendRGBAMix(run, selectR, selectG, selectB, selectA, pma)
                    : 0;
}

}  // namespace RuZiv
