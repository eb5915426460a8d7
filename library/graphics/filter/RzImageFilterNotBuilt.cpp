// The kinds whose CPU forms are not built yet, and the device-only kinds
// (which have no CPU form): each does nothing and answers 0.

#include "library/graphics/filter/RzImageFilterKinds.h"

namespace RuZiv {

int ImageFilter_Y2uvToRgb(ImageFilterRun*, ObjectHandle, int) { return 0; }
int ImageBlend_Basic(ImageFilterRun*, int) { return 0; }
int ImageBlend_RGBAMix(ImageFilterRun*, int, int, int, int, int) { return 0; }
int ImageFilter_DeviceOnly(ImageFilterRun*, const ImageFilterParams*) { return 0; }

}  // namespace RuZiv
