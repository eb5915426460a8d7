// The runner every filter and blend request goes through: handles, kind
// checks, clipping, parameter unpacking and the passes.

#include <algorithm>
#include <cstdarg>
#include <string>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphMovie.h"
#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

namespace {

// A graph handle's record and size, after waiting for its pending load.
bool ResolveGraph(ObjectHandle handle, GraphHandleData** graph, int* width, int* height) {
  // The outputs are written only on success, so a caller must test the answer before using the
  // size.
  GraphHandleData* record = Graphics_Graph_Lookup(handle);
  if (record == nullptr) return false;
  *graph = record;
  *width = record->width;
  *height = record->height;
  return true;
}

// A graph as above, else a shadow map's size (no record).
bool ResolveGraphOrShadowMap(ObjectHandle handle, GraphHandleData** graph, int* width, int* height) {
  if (ResolveGraph(handle, graph, width, height)) return true;
  // Success with a null record is a valid outcome here. Callers tell failure by the answer and not
  // by the record, and code that later reads run.sourceGraph or run.destGraph must allow for null.
  const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle);
  if (map == nullptr) return false;
  *graph = nullptr;
  *width = map->width;
  *height = map->height;
  return true;
}

// Checked on the work target of each pass, which is a handle the back end chose and not one the
// caller passed in.
bool IsGraphOrShadowMap(ObjectHandle handle) {
  return Graphics_Graph_Lookup(handle) != nullptr || Graphics_ShadowMap_Lookup(handle) != nullptr;
}

// The screen is a special handle with no record, so it has to be recognised before the lookups;
// its size comes from the screen state instead.
bool ResolveDestination(ObjectHandle handle, GraphHandleData** graph, int* width, int* height) {
  if (handle == kImageFilterScreen) {
    *graph = nullptr;
    Graphics_Screen_GetEffectiveSize(width, height);
    return true;
  }
  return ResolveGraphOrShadowMap(handle, graph, width, height);
}

// Gives red, green, blue and alpha in that order, scaled so that 255 becomes 1.0 and 128 about
// 0.502. The alpha is not part of the packed colour and comes as its own argument.
void SplitScreenColour(int colour, int alpha, float* out) {
  int red = 0;
  int green = 0;
  int blue = 0;
  ColorFormat_ScreenColorToRGB(static_cast<std::uint32_t>(colour), &red, &green, &blue);
  out[0] = static_cast<float>(red / 255.0);
  out[1] = static_cast<float>(green / 255.0);
  out[2] = static_cast<float>(blue / 255.0);
  out[3] = static_cast<float>(alpha / 255.0);
}

// Blue lands in the lowest byte: b 0x10, g 0x20, r 0x30, a 0xFF give 0xFF302010. Each value is cut
// to its low byte, so 256 becomes 0 and does not spill into the next channel.
std::uint32_t PackBgra(int b, int g, int r, int a) {
  return static_cast<std::uint32_t>(b & 0xFF) | static_cast<std::uint32_t>(g & 0xFF) << 8 |
         static_cast<std::uint32_t>(r & 0xFF) << 16 | static_cast<std::uint32_t>(a & 0xFF) << 24;
}

// The kind's own value of a PMA form (kinds 21-28 are 3-10).
int BaseFilterKind(int kind) { return kind >= kImageFilter_FirstPma ? kind - 18 : kind; }

// Reads the kind's arguments in their order. *scale receives DownScale's.
void UnpackFilter(int kind, std::va_list args, ImageFilterParams* p, int* scale) {
  // The arguments carry no type information, so the order and types read here are the contract
  // with every caller: an int where a double is read, or one argument too few, is undefined
  // behaviour.
  switch (BaseFilterKind(kind)) {
    case kImageFilter_Mono:
      // Callers give 255 for full strength and the kinds take percent: 255 becomes 100 and 51
      // becomes 20.
      p->monoCb = static_cast<float>(va_arg(args, int) * 100.0 / 255.0);
      p->monoCr = static_cast<float>(va_arg(args, int) * 100.0 / 255.0);
      break;
    case kImageFilter_Gauss:
      p->gaussPixelWidth = va_arg(args, int);
      // The power comes in hundredths: 1400 becomes 14.0.
      p->gaussPower = static_cast<float>(va_arg(args, int) / 100.0);
      break;
    // Kept out of the parameters because the runner itself needs it, rounded by ScaleDivisor, to
    // clip the rectangle before a pass runs.
    case kImageFilter_DownScale:
      *scale = va_arg(args, int);
      break;
    case kImageFilter_BrightClip:
      p->brightClipCmpType = va_arg(args, int);
      p->brightClipBright = static_cast<float>(va_arg(args, int));
      p->brightClipUseFill = va_arg(args, int);
      // The colour and its alpha are read only when the fill is on, so a caller that passes 0 may
      // leave both out.
      if (p->brightClipUseFill != 0) {
        // Read into a variable first, because C++ does not fix the order in which function
        // arguments are evaluated; two va_arg calls in one argument list could swap colour and
        // alpha.
        const int colour = va_arg(args, int);
        SplitScreenColour(colour, va_arg(args, int), p->brightClipFillColor);
      }
      break;
    case kImageFilter_BrightnessScale:
      p->brightnessScaleMin = va_arg(args, int);
      p->brightnessScaleMax = va_arg(args, int);
      break;
    case kImageFilter_Hsb:
      p->hsbHueType = va_arg(args, int);
      p->hsbHue = static_cast<float>(va_arg(args, int));
      // The hue keeps the caller's unit, while saturation and brightness go from a 255 scale to
      // percent, sign included: -255 becomes -100.
      p->hsbSaturation = static_cast<float>(va_arg(args, int) * 100.0 / 255.0);
      p->hsbBright = static_cast<float>(va_arg(args, int) * 100.0 / 255.0);
      break;
    case kImageFilter_Level:
      p->levelMin = static_cast<float>(va_arg(args, int));
      p->levelMax = static_cast<float>(va_arg(args, int));
      p->levelGamma = static_cast<float>(va_arg(args, int) / 100.0);
      p->levelAfterMin = static_cast<float>(va_arg(args, int));
      p->levelAfterMax = static_cast<float>(va_arg(args, int));
      break;
    case kImageFilter_TwoColor: {
      p->twoColorThreshold = static_cast<float>(va_arg(args, int));
      const int low = va_arg(args, int);
      SplitScreenColour(low, va_arg(args, int), p->twoColorLow);
      const int high = va_arg(args, int);
      SplitScreenColour(high, va_arg(args, int), p->twoColorHigh);
      break;
    }
    case kImageFilter_GradientMap:
      p->gradientGraph = va_arg(args, int);
      p->gradientReverse = va_arg(args, int);
      break;
    case kImageFilter_Replacement: {
      int v[8];
      // Eight ints arrive as red, green, blue, alpha of the colour to find, then the same four of
      // its replacement; PackBgra takes blue first, hence the crossed indices.
      for (int& value : v) value = va_arg(args, int);
      p->replaceTarget = PackBgra(v[2], v[1], v[0], v[3]);
      p->replaceNew = PackBgra(v[6], v[5], v[4], v[7]);
      break;
    }
    case kImageFilter_Y2uv1ToRgb:
    case kImageFilter_Y2uv1ToRgb_RRA:
      p->uvGraph = va_arg(args, int);
      break;
    case kImageFilter_Y2uv2ToRgb:
    case kImageFilter_Y2uv2ToRgb_RRA:
      p->uvGraph = -1;
      break;
    case kImageFilter_Bicubic:
    case kImageFilter_Lanczos3:
      p->scaleDestWidth = va_arg(args, int);
      p->scaleDestHeight = va_arg(args, int);
      break;
    case kImageFilter_SSAO:
      p->ssaoDepthGraph = va_arg(args, int);
      // A float passed through an ellipsis is promoted to double, so it must be read as one and
      // narrowed afterwards.
      for (float& value : p->ssaoValues) value = static_cast<float>(va_arg(args, double));
      p->ssaoColor = va_arg(args, int);
      p->ssaoPower = static_cast<float>(va_arg(args, double));
      p->ssaoExtraGraph = p->ssaoDepthGraph;
      break;
    case kImageFilter_FloatColorScale:
      for (float& value : p->colorScaleA) value = static_cast<float>(va_arg(args, double));
      for (float& value : p->colorScaleB) value = static_cast<float>(va_arg(args, double));
      break;
    default:
      break;
  }
}

// The UV plane must be the source's size, half or a quarter of it in each
// direction.
bool UvPlaneFits(ObjectHandle uvGraph, int sourceWidth, int sourceHeight) {
  int width = 0;
  int height = 0;
  if (Graphics_Graph_QuerySize(uvGraph, &width, &height) < 0) return false;
  // Width and height are judged separately. For a 640 x 480 source the plane may be 640, 320 or
  // 160 wide and 480, 240 or 120 high, so 320 x 480 also fits.
  const auto fits = [](int plane, int full) { return plane == full || plane == full / 2 || plane == full / 4; };
  return fits(width, sourceWidth) && fits(height, sourceHeight);
}

// Rounds up to a supported divisor and stays within both ends: 0 gives 2, 3 gives 4, and 5 or 100
// gives 8.
int ScaleDivisor(int scale) { return scale <= 2 ? 2 : scale <= 4 ? 4 : 8; }

int RunFilterKind(ImageFilterRun* run, const ImageFilterParams* p) {
  // Taken from the full kind before the switch folds the premultiplied forms onto their base
  // kinds; afterwards this flag is all that tells them apart.
  const int pma = run->kind >= kImageFilter_FirstPma ? 1 : 0;
  switch (BaseFilterKind(run->kind)) {
    case kImageFilter_Mono:
      return ImageFilter_Mono(run, p->monoCb, p->monoCr);
    case kImageFilter_Gauss:
      return ImageFilter_Gauss(run, p->gaussPixelWidth, p->gaussPower);
    case kImageFilter_DownScale:
      return ImageFilter_DownScale(run, run->scaleDivisor);
    case kImageFilter_BrightClip:
      return ImageFilter_BrightClip(run, p->brightClipCmpType, p->brightClipBright, p->brightClipUseFill,
                                    p->brightClipFillColor, pma);
    case kImageFilter_BrightnessScale:
      return ImageFilter_BrightnessScale(run, p->brightnessScaleMin, p->brightnessScaleMax, pma);
    case kImageFilter_Hsb:
      return ImageFilter_Hsb(run, p->hsbHueType, p->hsbHue, p->hsbSaturation, p->hsbBright, pma);
    case kImageFilter_Invert:
      return ImageFilter_Invert(run, pma);
    case kImageFilter_Level:
      return ImageFilter_Level(run, p->levelMin, p->levelMax, p->levelGamma, p->levelAfterMin, p->levelAfterMax,
                               pma);
    case kImageFilter_TwoColor:
      return ImageFilter_TwoColor(run, p->twoColorThreshold, p->twoColorLow, p->twoColorHigh, pma);
    case kImageFilter_GradientMap:
      return ImageFilter_GradientMap(run, p->gradientGraph, p->gradientReverse, pma);
    case kImageFilter_Replacement:
      return ImageFilter_Replacement(run, p->replaceTarget, p->replaceNew, pma);
    case kImageFilter_PremultipliedAlpha:
      return ImageFilter_PremultipliedAlpha(run);
    case kImageFilter_InterpolatedAlpha:
      return ImageFilter_InterpolatedAlpha(run);
    case kImageFilter_Y2uv2ToRgb:
    case kImageFilter_Y2uv1ToRgb:
    case kImageFilter_Y2uv2ToRgb_RRA:
    case kImageFilter_Y2uv1ToRgb_RRA:
      return ImageFilter_Y2uvToRgb(run, p->uvGraph);
    // Takes the resamplers, the occlusion and the float colour scale.
    default:
      return ImageFilter_DeviceOnly(run, p);
  }
}

int RunBlendKind(ImageFilterRun* run, const ImageFilterParams* p) {
  const int pma = run->kind >= kImageBlend_FirstPma ? 1 : 0;
  if (run->kind == kImageBlend_RGBAMix || run->kind == kImageBlend_RGBAMixPma) {
    return ImageBlend_RGBAMix(run, p->rgbaMixSelect[0], p->rgbaMixSelect[1], p->rgbaMixSelect[2],
                              p->rgbaMixSelect[3], pma);
  }
  return ImageBlend_Basic(run, pma);
}

}  // namespace

// Resolves the handles, unpacks the arguments, clips, then runs the passes and copies the result.
// It answers -1 for bad handles, kinds or rectangles and for a pass without a usable work target,
// but 0 when clipping leaves nothing to draw.
int ImageFilter_Run(int isBlend, ObjectHandle source, ObjectHandle blendSource, ObjectHandle destination,
                    int blendParam, int kind, int x1, int y1, int x2, int y2, int blendX, int blendY, int useBlendPos,
                    int blendX2, int blendY2, int useBlendPos2, int destX, int destY, std::va_list parameters) {
  ImageFilterRun run{};
  int sourceWidth = 0;
  int sourceHeight = 0;
  if (!ResolveGraphOrShadowMap(source, &run.sourceGraph, &sourceWidth, &sourceHeight)) return -1;
  // A movie's graph is read with the frame the movie is at now, drawn or
  // not since it moved on.
  Graphics_GraphMovie_BringUpToDate(run.sourceGraph);
  int destWidth = 0;
  int destHeight = 0;
  if (!ResolveDestination(destination, &run.destGraph, &destWidth, &destHeight)) return -1;
  const ObjectHandle drawTarget = g_GraphicsState.drawTargets[0];
  if (Graphics_Graph_HasAltSurfaceFlag(drawTarget) != 0) {
    run.drawTargetGraph = Graphics_Graph_Lookup(drawTarget);
  }
  // An empty or reversed rectangle from the caller is an error, unlike one that only becomes empty
  // through the clipping below.
  if (x2 <= x1 || y2 <= y1) return -1;

  ImageFilterParams params{};
  int scale = 0;
  if (isBlend != 0) {
    int blendWidth = 0;
    int blendHeight = 0;
    // Must be a graph: a shadow map is accepted as source or destination but not here.
    if (!ResolveGraph(blendSource, &run.blendGraph, &blendWidth, &blendHeight)) return -1;
    // The cast turns a negative kind into a very large number, so one comparison rejects both
    // ends.
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(kImageBlend_LastKind)) return -1;
    Graphics_GraphMovie_BringUpToDate(run.blendGraph);
    if (kind == kImageBlend_RGBAMix || kind == kImageBlend_RGBAMixPma) {
      for (std::int32_t& select : params.rgbaMixSelect) select = va_arg(parameters, int);
    }
  } else {
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(kImageFilter_LastKind)) return -1;
    UnpackFilter(kind, parameters, &params, &scale);
    if ((kind == kImageFilter_Y2uv1ToRgb || kind == kImageFilter_Y2uv1ToRgb_RRA) &&
        !UvPlaneFits(params.uvGraph, sourceWidth, sourceHeight)) {
      return -1;
    }
  }
  run.blendParam = static_cast<float>(std::clamp(blendParam, 0, 255) / 255.0);

  // Source, blend and destination positions move together, so each pixel keeps its partner: x1 =
  // -10 with destX = 0 becomes x1 = 0 and destX = 10.
  if (x1 < 0) { destX -= x1; blendX -= x1; x1 = 0; }
  if (y1 < 0) { blendY -= y1; destY -= y1; y1 = 0; }
  // Comes after the source edges, which may already have moved the destination inside: x1 = -10
  // with destX = -4 ends at destX = 6 and needs no second move.
  if (destX < 0) { x1 -= destX; blendX -= destX; destX = 0; }
  if (destY < 0) { blendY -= destY; y1 -= destY; destY = 0; }
  if (x2 <= x1 || y2 <= y1) return 0;
  x2 = std::min(x2, sourceWidth);
  y2 = std::min(y2, sourceHeight);
  if (x1 >= sourceWidth || y1 >= sourceHeight || x2 <= 0 || y2 <= 0 || destX >= destWidth || destY >= destHeight) {
    return 0;
  }
  int w = x2 - x1;
  int h = y2 - y1;
  if (w <= 0 || h <= 0) return 0;

  // The isBlend test matters because a blend kind can have the same number as DownScale.
  const bool shrinks = isBlend == 0 && kind == kImageFilter_DownScale;
  const int divisor = shrinks ? ScaleDivisor(scale) : 1;
  // The fit is measured in result pixels. With w = 200, divisor 4, destX = 80 and destWidth = 100,
  // the result would end at 130, so w becomes 20 * 4 = 80 source pixels.
  if (destX + w / divisor > destWidth) {
    w = (destWidth - destX) * divisor;
    x2 = x1 + w;
  }
  if (destY + h / divisor > destHeight) {
    h = (destHeight - destY) * divisor;
    y2 = y1 + h;
  }
  if (w <= 0 || h <= 0) return 0;
  // Noted for the tests that follow which way movie frames and other
  // images reach their graphs.
  if (CallTrace_IsRecording()) {
    const std::string name =
        (isBlend != 0 ? "ImageFilter_Run blend " : "ImageFilter_Run filter ") + std::to_string(kind);
    CallTrace_Record(name.c_str());
  }

  run.bilinearSampling = 1;
  run.blendOntoTarget = 0;
  run.isBlend = isBlend != 0 ? 1 : 0;
  run.kind = kind;
  run.blendSource = isBlend != 0 ? blendSource : -1;
  run.resultShrinks = shrinks ? 1 : 0;
  run.scaleDivisor = divisor;
  run.sourceRect[0] = x1;
  run.sourceRect[1] = y1;
  run.sourceRect[2] = x2;
  run.sourceRect[3] = y2;
  run.blendPos[0] = blendX;
  run.blendPos[1] = blendY;
  run.useBlendPos = useBlendPos;
  run.blendPos2[0] = blendX2;
  run.blendPos2[1] = blendY2;
  run.useBlendPos2 = useBlendPos2;
  run.destPos[0] = destX;
  run.destPos[1] = destY;
  // Needs the fields set above and fills in passCount, which is still 0 from the initialisation;
  // without this call the loop would not run once.
  ImageFilter_Hardware_Begin(&run, &params);

  ObjectHandle current = source;
  ObjectHandle work = -1;
  int lastResult = -1;
  // The counter lives in the run so that the kinds can see which pass they are in, and the final
  // answer uses it to tell a finished loop from a broken one.
  for (run.passIndex = 0; run.passIndex < run.passCount; ++run.passIndex) {
    // The previous pass left its own handles in the run, so the request's pair is put back before
    // the back end chooses a work target.
    run.source = source;
    run.destination = destination;
    if (ImageFilter_Hardware_GetWorkTarget(&run, &current, &work) < 0) break;
    if (work != kImageFilterScreen && !IsGraphOrShadowMap(work)) break;
    run.source = current;
    run.destination = work;
    lastResult = isBlend != 0 ? RunBlendKind(&run, &params) : RunFilterKind(&run, &params);
    // Shrinking a graph onto itself covers only part of the old rectangle: 200 x 100 with divisor
    // 2 yields 100 x 50, and the rest would still show the old picture. Clearing has to wait until
    // the first pass has read the source.
    if (run.resultShrinks != 0 && source == destination && run.passIndex == 0 &&
        g_GraphicsState.shadersAvailable != 0) {
      // The result still waits in the work target; the copy places it.
      ImageFilter_ClearRect(source, x1, y1, w, h);
    }
    // The next pass reads what this one wrote.
    current = work;
  }
  ImageFilter_Hardware_End();
  // Undoes the last pass's handles, since the copy writes into run.destination and compares it
  // with the work target.
  run.source = source;
  run.destination = destination;
  ImageFilter_Hardware_CopyResult(&run, work, lastResult);
  // A kind's own failure only stops the copy of its result: the request
  // still succeeded when every pass had a work target.
  return run.passIndex >= run.passCount ? 0 : -1;
}

namespace {

// The whole source: a graph or a shadow map.
int RunWhole(ObjectHandle source, ObjectHandle destination, int kind, std::va_list parameters) {
  GraphHandleData* graph = nullptr;
  int width = 0;
  int height = 0;
  if (!ResolveGraphOrShadowMap(source, &graph, &width, &height)) return -1;
  // Without a blend the blend source is -1 and the blend values are 0; the result goes to the
  // destination's top left corner.
  return ImageFilter_Run(0, source, -1, destination, 0, kind, 0, 0, width, height, 0, 0, 0, 0, 0, 0, 0, 0,
                         parameters);
}

}  // namespace

// Filters a graph in place, as source and destination are the same handle. The extra arguments
// must be those UnpackFilter reads for the kind.
int ImageFilter_Apply(ObjectHandle graph, int kind, ...) {
  std::va_list parameters;
  va_start(parameters, kind);
  const int result = RunWhole(graph, graph, kind, parameters);
  va_end(parameters);
  return result;
}

int ImageFilter_ApplyTo(ObjectHandle source, ObjectHandle destination, int kind, ...) {
  std::va_list parameters;
  va_start(parameters, kind);
  const int result = RunWhole(source, destination, kind, parameters);
  va_end(parameters);
  return result;
}

// Takes the right and bottom edges as exclusive, so (0, 0)-(64, 64) is 64 pixels each way. Edges
// outside the source or the destination are clipped by ImageFilter_Run.
int ImageFilter_ApplyRectTo(ObjectHandle source, ObjectHandle destination, int x1, int y1, int x2, int y2,
                            int destX, int destY, int kind, ...) {
  std::va_list parameters;
  va_start(parameters, kind);
  const int result = ImageFilter_Run(0, source, -1, destination, 0, kind, x1, y1, x2, y2, 0, 0, 0, 0, 0, 0, destX,
                                     destY, parameters);
  va_end(parameters);
  return result;
}

}  // namespace RuZiv
