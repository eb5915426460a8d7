#include "platform/opengl/sdl_context.h"

namespace opengl {

std::shared_ptr<Context> CreateSdlContext(std::string* whyNot) {
  if (whyNot != nullptr) *whyNot = "no window system";
  return nullptr;
}

}  // namespace opengl
