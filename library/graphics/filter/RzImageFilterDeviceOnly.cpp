// The device-only kinds, which have no CPU form: without shaders each does
// nothing and answers 0.

#include "library/graphics/filter/RzImageFilterKinds.h"

namespace RuZiv {

int ImageFilter_DeviceOnly(ImageFilterRun*, const ImageFilterParams*) { return 0; }

}  // namespace RuZiv
