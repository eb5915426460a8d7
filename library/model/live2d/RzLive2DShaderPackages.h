#pragma once
// The Live2D part's embedded shader packages, one per hardware API.

#include "library/graphics/RzGraphicsHardware.h"

namespace RuZiv {

// The package text of the API (decoded in place by its first opening), or
// null for an API without one.
char* Live2D_ShaderPackageText(GraphicsHardwareApi api);

}  // namespace RuZiv
