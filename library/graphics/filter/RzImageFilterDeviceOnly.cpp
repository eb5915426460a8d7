// The device-only kinds, which have no CPU form: with shaders each hands
// its parameters to its hook; without, each does nothing. Both answer 0.

#include "library/graphics/filter/RzImageFilterKinds.h"
#include "library/graphics/filter/RzImageFilter_Pixels.h"

namespace RuZiv {

int ImageFilter_DeviceOnly(ImageFilterRun* run, const ImageFilterParams* p) {
  if (!FilterOnDevice()) return 0;
  switch (run->kind) {
    case kImageFilter_Bicubic:
      ImageFilter_Hardware_Bicubic(run, p->scaleDestWidth, p->scaleDestHeight);
      break;
    case kImageFilter_Lanczos3:
      ImageFilter_Hardware_Lanczos3(run, p->scaleDestWidth, p->scaleDestHeight);
      break;
    case kImageFilter_SSAO:
      ImageFilter_Hardware_SSAO(run, p->ssaoDepthGraph, p->ssaoValues[0], p->ssaoValues[1], p->ssaoValues[2],
                                p->ssaoValues[3], p->ssaoColor, p->ssaoPower, p->ssaoExtraGraph);
      break;
    case kImageFilter_FloatColorScale:
      ImageFilter_Hardware_FloatColorScale(run, p->colorScaleA, p->colorScaleB);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace RuZiv
