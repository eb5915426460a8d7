/*
 * Makes OpenGL 3.3 core contexts through EGL, with no window. The first request opens the shared
 * display, surfaceless if EGL offers that and the default display otherwise; each context then
 * gets a 1x1 pbuffer only in the second case. CreateEglContext reports the step that failed, and
 * on success leaves the new context current on the calling thread.
 */
#include "platform/opengl/egl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace opengl {
namespace {

// The display is initialised once per process and never terminated:
// terminating it would take every other device's context with it.
struct EglDisplay {
  // EGL_NO_DISPLAY marks failure, with the reason in `whyNot`.
  EGLDisplay display = EGL_NO_DISPLAY;
  bool surfaceless = false;
  std::string whyNot;
};

// The client extensions; null where EGL has no vendor library behind it.
bool HasClientExtension(const char* name) {
  const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  // Accepts whole names only: a hit must start the list or follow a space, and end at a space or
  // the list's end. Otherwise "EGL_EXT_platform" would be found inside "EGL_EXT_platform_base".
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

EglDisplay OpenDisplay() {
  EglDisplay result;
  if (HasClientExtension("EGL_MESA_platform_surfaceless") && HasClientExtension("EGL_EXT_platform_base")) {
    result.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (result.display != EGL_NO_DISPLAY && eglInitialize(result.display, &major, &minor) == EGL_TRUE) {
      result.surfaceless = true;
      return result;
    }
  }
  // Reached also when the surfaceless display exists but does not initialise.
  result.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0;
  EGLint minor = 0;
  if (result.display == EGL_NO_DISPLAY || eglInitialize(result.display, &major, &minor) != EGL_TRUE) {
    // A display that was found but not initialised must not pass as usable, since callers test
    // only this field.
    result.display = EGL_NO_DISPLAY;
    result.whyNot = "no EGL display";
  }
  return result;
}

const EglDisplay& Display() {
  static std::once_flag once;
  static EglDisplay display;
  // Threads arriving together wait for the one opening. A failure is kept as well, so later calls
  // get the same reason without a new attempt.
  std::call_once(once, [] { display = OpenDisplay(); });
  return display;
}

std::string Hex(EGLint value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

class EglContext final : public Context {
 public:
  EglContext(EGLDisplay display, EGLContext context, EGLSurface surface)
      : display_(display), context_(context), surface_(surface) {}
  ~EglContext() override {
    // EGL puts off destroying a context while it is current, so it is released first. The
    // remembered pointer has to go too: StaysCurrent makes UseContext trust it, and a new context
    // at the same address would be taken for current.
    if (eglGetCurrentContext() == context_) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      ForgetCurrentContext();
    }
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglDestroyContext(display_, context_);
  }
  // With no surface, EGL_NO_SURFACE is passed for drawing and reading, and rendering has to go to
  // framebuffer objects.
  bool MakeCurrent() override { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
  bool MakeCurrentOn(SDL_Window*) override { return false; }
  bool IsCurrent() const override { return eglGetCurrentContext() == context_; }
  // Without a window nothing else releases it: every switch of this
  // process's EGL contexts goes through UseContext, and the end of one
  // through ForgetCurrentContext.
  bool StaysCurrent() const override { return true; }
  std::string Renderer() const override { return renderer_; }
  void set_renderer(std::string renderer) { renderer_ = std::move(renderer); }

 private:
  EGLDisplay display_;
  EGLContext context_;
  EGLSurface surface_;
  std::string renderer_;
};

}  // namespace

std::shared_ptr<Context> CreateEglContext(std::string* whyNot) {
  auto fail = [whyNot](const std::string& why) -> std::shared_ptr<Context> {
    if (whyNot != nullptr) *whyNot = why;
    return nullptr;
  };
  const EglDisplay& egl = Display();
  if (egl.display == EGL_NO_DISPLAY) return fail(egl.whyNot);
  // The bound API is per thread and starts as OpenGL ES, so it is set before the context is
  // created.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return fail("EGL has no desktop OpenGL");
  // A surface type of 0 asks for no surface support, as surfaceless contexts draw to none.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                     egl.surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // eglChooseConfig also succeeds when nothing matches, hence the check of the count.
  if (eglChooseConfig(egl.display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
      configCount == 0) {
    return fail("EGL has no OpenGL configuration");
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT)
    return fail("EGL gives no OpenGL 3.3 core context (" + Hex(eglGetError()) + ")");
  EGLSurface surface = EGL_NO_SURFACE;
  if (!egl.surfaceless) {
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(egl.display, config, pbufferAttributes);
    if (surface == EGL_NO_SURFACE) {
      // No EglContext owns the context yet, so it is destroyed by hand.
      eglDestroyContext(egl.display, context);
      return fail("EGL gives no pbuffer (" + Hex(eglGetError()) + ")");
    }
  }
  auto made = std::make_shared<EglContext>(egl.display, context, surface);
  // From here the object owns context and surface, and a failure frees both through its
  // destructor, after the error code has been read. glGetString below needs the context current.
  if (!UseContext(*made)) return fail("the EGL context cannot be made current (" + Hex(eglGetError()) + ")");
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  made->set_renderer(renderer != nullptr ? renderer : "");
  return made;
}

}  // namespace opengl
