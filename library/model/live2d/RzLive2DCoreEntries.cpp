// The core library's entry points in the order they are looked up and
// checked.
#include "library/model/live2d/RzLive2DCore.h"

namespace RuZiv {

// A row's position is also its slot in g_Live2DCore.entries: csmGetVersion is slot 0,
// csmGetMocVersion slot 2. Moving a row therefore moves its slot, and changes which name is logged
// first when several are missing. The number of rows must match kLive2DCoreEntryCount, since the
// loops run to that count and a row left out would hand a null name to the lookup. The lookup uses
// the plain name; the decorated one appears only in the log message. Its suffix counts argument
// bytes, so @8 stands for two 4-byte arguments and @0 for none.
const Live2DCoreEntryName kLive2DCoreEntries[kLive2DCoreEntryCount] = {
    {"csmGetVersion", u"_csmGetVersion@0", 5},
    {"csmGetLatestMocVersion", u"_csmGetLatestMocVersion@0", 3},
    {"csmGetMocVersion", u"_csmGetMocVersion@8", 4},
    {"csmGetLogFunction", u"_csmGetLogFunction@0", 4},
    {"csmSetLogFunction", u"_csmSetLogFunction@4", 4},
    {"csmReviveMocInPlace", u"_csmReviveMocInPlace@8", 4},
    {"csmGetSizeofModel", u"_csmGetSizeofModel@4", 4},
    {"csmInitializeModelInPlace", u"_csmInitializeModelInPlace@12", 2},
    {"csmUpdateModel", u"_csmUpdateModel@4", 5},
    {"csmReadCanvasInfo", u"_csmReadCanvasInfo@16", 4},
    {"csmGetParameterCount", u"_csmGetParameterCount@4", 3},
    {"csmGetParameterIds", u"_csmGetParameterIds@4", 4},
    {"csmGetParameterMinimumValues", u"_csmGetParameterMinimumValues@4", 1},
    {"csmGetParameterMaximumValues", u"_csmGetParameterMaximumValues@4", 1},
    {"csmGetParameterDefaultValues", u"_csmGetParameterDefaultValues@4", 1},
    {"csmGetParameterValues", u"_csmGetParameterValues@4", 3},
    {"csmGetPartCount", u"_csmGetPartCount@4", 5},
    {"csmGetPartIds", u"_csmGetPartIds@4", 5},
    {"csmGetPartOpacities", u"_csmGetPartOpacities@4", 4},
    {"csmGetPartParentPartIndices", u"_csmGetPartParentPartIndices@4", 2},
    {"csmGetDrawableCount", u"_csmGetDrawableCount@4", 4},
    {"csmGetDrawableIds", u"_csmGetDrawableIds@4", 4},
    {"csmGetDrawableConstantFlags", u"_csmGetDrawableConstantFlags@4", 2},
    {"csmGetDrawableDynamicFlags", u"_csmGetDrawableDynamicFlags@4", 2},
    {"csmGetDrawableTextureIndices", u"_csmGetDrawableTextureIndices@4", 1},
    {"csmGetDrawableDrawOrders", u"_csmGetDrawableDrawOrders@4", 2},
    {"csmGetDrawableRenderOrders", u"_csmGetDrawableRenderOrders@4", 2},
    {"csmGetDrawableOpacities", u"_csmGetDrawableOpacities@4", 3},
    {"csmGetDrawableMaskCounts", u"_csmGetDrawableMaskCounts@4", 2},
    {"csmGetDrawableMasks", u"_csmGetDrawableMasks@4", 4},
    {"csmGetDrawableVertexCounts", u"_csmGetDrawableVertexCounts@4", 2},
    {"csmGetDrawableVertexPositions", u"_csmGetDrawableVertexPositions@4", 1},
    {"csmGetDrawableVertexUvs", u"_csmGetDrawableVertexUvs@4", 3},
    {"csmGetDrawableIndexCounts", u"_csmGetDrawableIndexCounts@4", 2},
    {"csmGetDrawableIndices", u"_csmGetDrawableIndices@4", 3},
    {"csmResetDrawableDynamicFlags", u"_csmResetDrawableDynamicFlags@4", 1},
};

}  // namespace RuZiv
