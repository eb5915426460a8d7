/*
 * Picks the source of a device's context, SDL before EGL, and remembers per thread which context
 * was last made current. UseContext skips the switch when that memory still holds, so code that
 * switches by other means must call ForgetCurrentContext afterwards.
 */
#include "platform/opengl/context.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/opengl/egl_context.h"
#include "platform/opengl/sdl_context.h"

namespace opengl {
namespace {

thread_local Context* t_current = nullptr;

// SDL's video can only give a context when it runs on a display.
bool SdlVideoHasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

}  // namespace

void DrawProcessorRasterOnCallingThread() { setenv("LP_NUM_THREADS", "0", 0); }

std::shared_ptr<Context> CreateDeviceContext(std::string* whyNot) {
  std::string sdlWhy;
  if (SdlVideoHasDisplay()) {
    if (auto context = CreateSdlContext(&sdlWhy)) return context;
  }
  std::string eglWhy;
  if (auto context = CreateEglContext(&eglWhy)) return context;
  // The SDL reason is empty when SDL was not tried, and then the EGL reason stands alone.
  if (whyNot != nullptr) *whyNot = sdlWhy.empty() ? eglWhy : "SDL: " + sdlWhy + "; EGL: " + eglWhy;
  return nullptr;
}

bool UseContext(Context& context) {
  if (t_current == &context && (context.StaysCurrent() || context.IsCurrent())) return true;
  if (!context.MakeCurrent()) {
    // After a failed switch the memory is cleared, so the next call tries again.
    t_current = nullptr;
    return false;
  }
  t_current = &context;
  return true;
}

void ForgetCurrentContext() { t_current = nullptr; }

}  // namespace opengl
