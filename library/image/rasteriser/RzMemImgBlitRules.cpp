// The image blit's pixel loops for one pixel kind and source form: library/image/CMakeLists.txt
// compiles this file once for each (RzMemImgRuleForms.h).

#include "library/image/rasteriser/RzMemImgBlitWalk.h"
#include "library/image/rasteriser/RzMemImgRuleForms.h"

namespace RuZiv {

MEMIMG_RULE_FORM_LOOPS(memimg_blit::BlitWalk, memimg_blit::BlitArgs);

}  // namespace RuZiv
