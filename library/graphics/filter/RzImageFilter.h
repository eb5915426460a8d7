#pragma once
// The image filters: one runner serves every request to rewrite a
// rectangle of a graph, in place or into another graph or the screen (-2),
// either by a filter kind (one source) or a blend kind (a source and a
// blend source). The runner resolves and clips the handles and rectangles,
// unpacks the kind's parameters, asks the hardware hooks for a pass count
// and runs the kind's function once per pass. Each kind's function works
// on the device through its hardware hook when the back end has made its
// shaders, else on the CPU over 32-bit ARGB base images between
// ImageFilter_Begin and ImageFilter_End.
//
// Results: 0 or -1.

#include <cstdarg>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// Filter kinds; 21-28 are the premultiplied-alpha forms of 3-10.
enum ImageFilterKind : int {
  kImageFilter_Mono = 0,
  kImageFilter_Gauss = 1,
  kImageFilter_DownScale = 2,
  kImageFilter_BrightClip = 3,
  kImageFilter_BrightnessScale = 4,
  kImageFilter_Hsb = 5,
  kImageFilter_Invert = 6,
  kImageFilter_Level = 7,
  kImageFilter_TwoColor = 8,
  kImageFilter_GradientMap = 9,
  kImageFilter_Replacement = 10,
  kImageFilter_PremultipliedAlpha = 11,
  kImageFilter_InterpolatedAlpha = 12,
  kImageFilter_Y2uv2ToRgb = 13,
  kImageFilter_Y2uv1ToRgb = 14,
  kImageFilter_Y2uv2ToRgb_RRA = 15,
  kImageFilter_Y2uv1ToRgb_RRA = 16,
  kImageFilter_Bicubic = 17,
  kImageFilter_Lanczos3 = 18,
  kImageFilter_SSAO = 19,
  kImageFilter_FloatColorScale = 20,
  kImageFilter_FirstPma = 21,
  kImageFilter_LastKind = 28,
};

// Blend kinds; 17-33 are the premultiplied-alpha forms of 0-16.
enum ImageBlendKind : int {
  kImageBlend_Normal = 0,
  kImageBlend_RGBAMix = 1,
  kImageBlend_FirstPma = 17,
  kImageBlend_RGBAMixPma = 18,
  kImageBlend_LastKind = 33,
};

// The parameters of one request, unpacked from the caller's list; each
// kind fills only its own fields.
struct ImageFilterParams {
  std::int32_t gaussPixelWidth;
  float gaussPower;
  std::int32_t brightClipCmpType;
  float brightClipBright;
  std::int32_t brightClipUseFill;
  float brightClipFillColor[4];
  std::int32_t brightnessScaleMin;
  std::int32_t brightnessScaleMax;
  std::int32_t hsbHueType;
  float hsbHue;
  float hsbSaturation;
  float hsbBright;
  float monoCb;
  float monoCr;
  float levelMin;
  float levelMax;
  float levelGamma;
  float levelAfterMin;
  float levelAfterMax;
  float twoColorThreshold;
  float twoColorLow[4];
  float twoColorHigh[4];
  std::int32_t gradientGraph;
  std::int32_t gradientReverse;
  std::int32_t uvGraph;
  std::int32_t scaleDestWidth;
  std::int32_t scaleDestHeight;
  // Bytes in memory order B, G, R, A.
  std::uint32_t replaceTarget;
  std::uint32_t replaceNew;
  std::int32_t ssaoDepthGraph;
  float ssaoValues[4];
  std::int32_t ssaoColor;
  float ssaoPower;
  std::int32_t ssaoExtraGraph;
  float colorScaleA[4];
  float colorScaleB[4];
  std::int32_t rgbaMixSelect[4];
};

// One request as the kind functions and the hooks see it.
struct ImageFilterRun {
  std::int32_t bilinearSampling;
  std::int32_t blendOntoTarget;
  std::int32_t isBlend;
  std::int32_t kind;
  // The handle the current pass reads and the one it writes (the work
  // target); after the passes, the request's source and destination.
  ObjectHandle source;
  ObjectHandle blendSource;
  ObjectHandle destination;
  // 1 when the result is smaller than the source rectangle (DownScale).
  std::int32_t resultShrinks;
  // 0-1.
  float blendParam;
  std::int32_t passIndex;
  // Clipped; x2 and y2 exclusive.
  std::int32_t sourceRect[4];
  std::int32_t scaleDivisor;
  std::int32_t blendPos[2];
  std::int32_t useBlendPos;
  std::int32_t blendPos2[2];
  std::int32_t useBlendPos2;
  std::int32_t destPos[2];
  std::int32_t passCount;
  std::int32_t useWorkTarget;
  // The software path's output size.
  std::int32_t workWidth;
  std::int32_t workHeight;
  // Work images of the software path; null pixels: not allocated.
  BaseImage sourceImage;
  BaseImage blendImage;
  BaseImage destImage;
  GraphHandleData* sourceGraph;
  GraphHandleData* destGraph;
  GraphHandleData* blendGraph;
  GraphHandleData* drawTargetGraph;
};

// The screen as a destination.
inline constexpr ObjectHandle kImageFilterScreen = -2;

// ---- Public entries ---------------------------------------------------------

// The whole graph in place.
int ImageFilter_Apply(ObjectHandle graph, int kind, ...);
// The whole source into the destination at (0, 0).
int ImageFilter_ApplyTo(ObjectHandle source, ObjectHandle destination, int kind, ...);
// The rectangle (x1, y1)-(x2, y2) of the source to (destX, destY).
int ImageFilter_ApplyRectTo(ObjectHandle source, ObjectHandle destination, int x1, int y1, int x2, int y2,
                            int destX, int destY, int kind, ...);

// The runner; parameters is the kind's argument list.
int ImageFilter_Run(int isBlend, ObjectHandle source, ObjectHandle blendSource, ObjectHandle destination,
                    int blendParam, int kind, int x1, int y1, int x2, int y2, int blendX, int blendY, int useBlendPos,
                    int blendX2, int blendY2, int useBlendPos2, int destX, int destY, std::va_list parameters);

// ---- The CPU path's work images ------------------------------------------------

// Allocates `image` as 32-bit ARGB of the rectangle (x1, y1, x2, y2; the
// whole graph when null) and fills it from the graph or the screen (-2).
int ImageFilter_GetSourceImage(ObjectHandle handle, BaseImage* image, const int* rect);
// Prepares the run's work images. rect null: the run's source rectangle;
// a negative work size: the rectangle's. newDestImage 0 starts the
// destination image from the destination's pixels.
int ImageFilter_Begin(const int* rect, int workWidth, int workHeight, ImageFilterRun* run, int newDestImage);
// Frees the source images, writes the destination image out and frees it.
int ImageFilter_End(ImageFilterRun* run);
// Frees whichever work images are allocated, writing nothing: a kind that
// fails after Begin leaves the destination as it was.
void ImageFilter_Abandon(ImageFilterRun* run);
// Makes the rectangle of the graph transparent black: an in-place shrink
// clears its source rectangle before the smaller result is placed.
void ImageFilter_ClearRect(ObjectHandle graph, int x, int y, int width, int height);

// ---- Run hooks (whatever the API) ----------------------------------------------

int ImageFilter_Hardware_Begin(ImageFilterRun* run, const ImageFilterParams* params);
// 0, or negative when no work target can be had.
int ImageFilter_Hardware_GetWorkTarget(ImageFilterRun* run, ObjectHandle* current, ObjectHandle* work);
int ImageFilter_Hardware_End();
int ImageFilter_Hardware_CopyResult(ImageFilterRun* run, ObjectHandle work, int lastResult);

}  // namespace RuZiv
