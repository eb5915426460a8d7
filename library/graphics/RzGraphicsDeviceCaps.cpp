/*
 * Holds the single device-limits record, zeroed until something fills it.
 */
#include "library/graphics/RzGraphicsDeviceCaps.h"

namespace RuZiv {

GraphicsDeviceCaps g_GraphicsDeviceCaps = {};

}  // namespace RuZiv
