// The stretched blit's pixel loops for one pixel kind and source form: library/image/CMakeLists.txt
// compiles this file once for each (RzMemImgRuleForms.h).

#include "library/image/rasteriser/RzMemImgRuleForms.h"
#include "library/image/rasteriser/RzMemImgStretchWalk.h"

namespace RuZiv {

MEMIMG_RULE_FORM_LOOPS(memimg_stretch::StretchWalk, memimg_stretch::StretchArgs);

}  // namespace RuZiv
