#pragma once
// An OpenGL context made through SDL's video, on a hidden window of its own,
// that can also draw into the game's windows.

#include <memory>
#include <string>

#include "platform/opengl/context.h"

namespace opengl {

// Null when SDL's video is off, the dummy driver, or has no OpenGL.
std::shared_ptr<Context> CreateSdlContext(std::string* whyNot);

}  // namespace opengl
