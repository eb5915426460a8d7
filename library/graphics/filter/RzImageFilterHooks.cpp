// The run hooks the runner calls whatever the API, and the colour filters'
// hardware hooks. The device back ends' filter passes are not built yet:
// their hooks answer 0 and do nothing, and their pass rules are the
// software one's until the back ends bring their own.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/graph/RzGraphCreate.h"

namespace RuZiv {

int ImageFilter_Hardware_Begin(ImageFilterRun* run, const ImageFilterParams* /*params*/) {
  // The CPU Gauss blurs both ways in its one call; on Direct3D 11 the
  // Gauss takes two passes and the occlusion three, through a work target.
  run->passCount = 1;
  run->useWorkTarget = 0;
  if (g_GraphicsHardware.activeApi == kGraphicsApiD3D11 && run->isBlend == 0) {
    if (run->kind == kImageFilter_Gauss) {
      run->passCount = 2;
      run->useWorkTarget = 1;
    } else if (run->kind == kImageFilter_SSAO) {
      run->passCount = 3;
      run->useWorkTarget = 1;
    }
  }
  if (run->sourceRect[0] != run->destPos[0] || run->sourceRect[1] != run->destPos[1]) run->useWorkTarget = 1;
  return 0;
}

int ImageFilter_Hardware_GetWorkTarget(ImageFilterRun* run, ObjectHandle* /*current*/, ObjectHandle* work) {
  *work = run->destination;
  return 0;
}

int ImageFilter_Hardware_End() { return 0; }

int ImageFilter_Hardware_CopyResult(ImageFilterRun* run, ObjectHandle work, int lastResult) {
  // Every software pass wrote straight into the destination.
  if (g_GraphicsHardware.activeApi != kGraphicsApiD3D9 && g_GraphicsHardware.activeApi != kGraphicsApiD3D11) {
    return 0;
  }
  if (lastResult < 0) return 0;
  if (work == run->destination && !(run->useWorkTarget == 1 && run->source == run->destination)) return 0;
  const int destX = run->destPos[0];
  const int destY = run->destPos[1];
  const int width = (run->sourceRect[2] - run->sourceRect[0]) / run->scaleDivisor;
  const int height = (run->sourceRect[3] - run->sourceRect[1]) / run->scaleDivisor;
  Graphics_Graph_CopyGraphRect(work, 0, 0, destX, destY, destX + width, destY + height, destX, destY,
                               run->destination);
  return 0;
}

int ImageFilter_Hardware_Mono(ImageFilterRun*, float, float) { return 0; }
int ImageFilter_Hardware_BrightClip(ImageFilterRun*, int, float, int, const float*, int) { return 0; }
int ImageFilter_Hardware_BrightnessScale(ImageFilterRun*, int, int, int) { return 0; }
int ImageFilter_Hardware_Hsb(ImageFilterRun*, int, float, float, float, int) { return 0; }
int ImageFilter_Hardware_Invert(ImageFilterRun*, int) { return 0; }
int ImageFilter_Hardware_Level(ImageFilterRun*, float, float, float, float, float, int) { return 0; }
int ImageFilter_Hardware_TwoColor(ImageFilterRun*, float, const float*, const float*, int) { return 0; }
int ImageFilter_Hardware_GradientMap(ImageFilterRun*, ObjectHandle, int, int) { return 0; }
int ImageFilter_Hardware_Replacement(ImageFilterRun*, std::uint32_t, std::uint32_t, int) { return 0; }
int ImageFilter_Hardware_PremultipliedAlpha(ImageFilterRun*) { return 0; }
int ImageFilter_Hardware_InterpolatedAlpha(ImageFilterRun*) { return 0; }
int ImageFilter_Hardware_Gauss(ImageFilterRun*, int, float, const float*) { return 0; }
int ImageFilter_Hardware_DownScale(ImageFilterRun*, int) { return 0; }
int ImageFilter_Hardware_Y2uvToRgb(ImageFilterRun*, ObjectHandle) { return 0; }
int ImageFilter_Hardware_BlendBasic(ImageFilterRun*, int) { return 0; }
int ImageFilter_Hardware_BlendRGBAMix(ImageFilterRun*, int, int, int, int, int) { return 0; }

}  // namespace RuZiv
