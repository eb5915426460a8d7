#pragma once
// An OpenGL context without a window system, on EGL: Mesa's surfaceless
// platform where the driver offers it, else the default display with a
// 1 x 1 pbuffer as its surface. It draws only into framebuffer objects.

#include <memory>
#include <string>

#include "platform/opengl/context.h"

namespace opengl {

std::shared_ptr<Context> CreateEglContext(std::string* whyNot);

}  // namespace opengl
