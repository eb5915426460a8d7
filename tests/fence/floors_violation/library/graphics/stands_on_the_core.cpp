// A subsystem standing on the ground, as it should.
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsScreen.h"
