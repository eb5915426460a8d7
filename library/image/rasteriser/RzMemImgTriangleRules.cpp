// The triangle's pixel loops for one pixel kind and source form: library/image/CMakeLists.txt
// compiles this file once for each (RzMemImgRuleForms.h).

#include "library/image/rasteriser/RzMemImgRuleForms.h"
#include "library/image/rasteriser/RzMemImgTriangleWalk.h"

namespace RuZiv {

MEMIMG_RULE_FORM_LOOPS(memimg_triangle::TexturedWalk, memimg_triangle::TriangleArgs);
MEMIMG_RULE_FORM_LOOPS(memimg_triangle::FlatWalk, memimg_triangle::TriangleArgs);

}  // namespace RuZiv
