// The rotated blit's pixel loops for one pixel kind and source form: library/image/CMakeLists.txt
// compiles this file once for each (RzMemImgRuleForms.h).

#include "library/image/rasteriser/RzMemImgRotateWalk.h"
#include "library/image/rasteriser/RzMemImgRuleForms.h"

namespace RuZiv {

MEMIMG_RULE_FORM_LOOPS(memimg_rotate::RotateWalk, memimg_rotate::RotateArgs);

}  // namespace RuZiv
