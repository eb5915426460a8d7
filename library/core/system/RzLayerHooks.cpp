#include "library/core/system/RzLayerHooks.h"

namespace RuZiv {

// Empty until the application room fills it in.
LayerHooks g_LayerHooks = {};

}  // namespace RuZiv
