// The ground reaching up into a subsystem that stands on it.
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/types.h"
