#pragma once
// The device's OpenGL context on SDL's video driver: a context of its own
// on a hidden 1 x 1 OpenGL window, which the swap chains make current on
// the game's (OpenGL-capable) window to present.

#include <memory>
#include <string>

#include "platform/opengl/context.h"

namespace opengl {

// A 3.3 core context; null, with *whyNot filled (one line), when SDL's video
// is not started, runs its dummy driver, or SDL cannot make an OpenGL
// window or a 3.3 core context.
std::shared_ptr<Context> CreateSdlContext(std::string* whyNot);

}  // namespace opengl
