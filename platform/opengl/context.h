#pragma once
// The OpenGL context a device draws in, and the choice of where it comes
// from.

#include <memory>
#include <string>

struct SDL_Window;

namespace opengl {

// One OpenGL 3.3 core context; every GL object of a device lives in it.
class Context {
 public:
  virtual ~Context() = default;
  // Current on the context's own surface (a hidden SDL window, or none/pbuffer for EGL).
  virtual bool MakeCurrent() = 0;
  // Current on a game window, for presenting; false where the context can't draw to windows (EGL).
  virtual bool MakeCurrentOn(SDL_Window* window) = 0;
  // Still current on this thread: destroying the window it was current on
  // (the game's window at the end) leaves the thread without a context.
  virtual bool IsCurrent() const = 0;
  // True where only this context's own MakeCurrent and its end change
  // whether it is current (no window can take it away): UseContext then
  // trusts what it last made current instead of asking IsCurrent, which
  // costs a system call per ask with EGL.
  virtual bool StaysCurrent() const { return false; }
  virtual std::string Renderer() const = 0;  // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
};

// The device's context: SDL's (CreateSdlContext) where SDL's video is up with
// a real display driver, else EGL without a window system (Mesa surfaceless,
// else pbuffer). Null with *whyNot filled (one line) when neither.
std::shared_ptr<Context> CreateDeviceContext(std::string* whyNot);

// For a program's start, before it starts any thread (it changes the
// environment) and before its first context: Mesa's processor rasteriser,
// llvmpipe, then draws on the thread that calls it rather than on threads
// of its own, unless LP_NUM_THREADS already says how many it takes. Its
// threads signal the fences a flush waits for, and the release Debian 12
// ships can free a fence that the last of them is still signalling: on a
// present or a switch of surfaces, rarely, that write into freed memory
// corrupts the heap, and the C library's allocator aborts later (once was
// seen in 159 short plays). It changes nothing on a GPU's driver.
void DrawProcessorRasterOnCallingThread();

// Makes `context` current on this thread unless it already is (the last
// context this thread made current through here, and still current). Every GL call of a device
// goes behind this, so devices with contexts of their own can be mixed.
bool UseContext(Context& context);
// Forgets which context this thread has current, after code that switched
// contexts or surfaces by itself (presenting on a window).
void ForgetCurrentContext();

}  // namespace opengl
