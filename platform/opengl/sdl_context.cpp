/*
 * Makes an OpenGL 3.3 core context through SDL, together with a hidden window that gives it
 * something to be current on. CreateSdlContext checks the video driver, creates window and context
 * in that order, and hands both to an SdlContext, which owns them from then on. Each failure
 * before that point releases what was already made and leaves one line in whyNot.
 */
#include "platform/opengl/sdl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace opengl {
namespace {

void Fail(std::string* whyNot, const std::string& why) {
  if (whyNot != nullptr) *whyNot = why;
}

class SdlContext final : public Context {
 public:
  // The context has to be current here, or glGetString has nothing to ask; SDL_GL_CreateContext
  // has just made it so.
  SdlContext(SDL_Window* own, SDL_GLContext context) : own_(own), context_(context) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer != nullptr ? renderer : "";
  }
  ~SdlContext() override {
    // Another context that is current on this thread is left alone. The context is deleted before
    // the window it was made on.
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(own_);
  }
  SdlContext(const SdlContext&) = delete;
  SdlContext& operator=(const SdlContext&) = delete;

  bool MakeCurrent() override { return SDL_GL_MakeCurrent(own_, context_) == 0; }
  // A window made without SDL_WINDOW_OPENGL has no pixel format the context
  // could draw with.
  bool MakeCurrentOn(SDL_Window* window) override {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return false;
    return SDL_GL_MakeCurrent(window, context_) == 0;
  }
  bool IsCurrent() const override {
    // A context that is current without a window does not count.
    return SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() != nullptr;
  }
  std::string Renderer() const override { return renderer_; }

 private:
  SDL_Window* own_;
  SDL_GLContext context_;
  std::string renderer_;
};

}  // namespace

std::shared_ptr<Context> CreateSdlContext(std::string* whyNot) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Fail(whyNot, "SDL's video is not started");
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
    Fail(whyNot, std::string("SDL's video driver \"") + (driver != nullptr ? driver : "") + "\" has no OpenGL");
    return nullptr;
  }
  // Only the context's version is asked for: the window's pixel format stays
  // SDL's default, the one the game's OpenGL-capable windows get too, so
  // that the context can be made current on them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* own = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (own == nullptr) {
    Fail(whyNot, std::string("SDL made no OpenGL window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(own);
  if (context == nullptr) {
    Fail(whyNot, std::string("SDL made no OpenGL 3.3 core context: ") + SDL_GetError());
    // The error text was copied first, since further SDL calls may replace it.
    SDL_DestroyWindow(own);
    return nullptr;
  }
  // epoxy gives the version as ten times the major plus the minor number, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    Fail(whyNot, "SDL's OpenGL context is older than 3.3");
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(own);
    return nullptr;
  }
  return std::make_shared<SdlContext>(own, context);
}

}  // namespace opengl
