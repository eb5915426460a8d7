#include "platform/win32/windows/sdl_video.h"

#include <SDL.h>

#include <thread>

#include "platform/win32/windows/display_loss.h"

namespace win32::sdl {
namespace {

enum class VideoState { kUntried, kRunning, kFailed };

VideoState g_state = VideoState::kUntried;
std::thread::id g_videoThread;

}  // namespace

std::recursive_mutex& Mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

bool EnsureVideo() {
  std::lock_guard lock(Mutex());
  if (g_state == VideoState::kUntried) {
    // The program handles its own signals and decides itself when to end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      // Neither SDL nor the OpenGL driver recovers from a lost display, and
      // Xlib's own end runs the program's exit handlers while the failed
      // call still holds its locks.
      EndProcessWhenDisplayIsLost();
      g_state = VideoState::kRunning;
      g_videoThread = std::this_thread::get_id();
    } else {
      g_state = VideoState::kFailed;
    }
  }
  return g_state == VideoState::kRunning;
}

bool IsVideoThread() {
  std::lock_guard lock(Mutex());
  return g_state == VideoState::kRunning && g_videoThread == std::this_thread::get_id();
}

}  // namespace win32::sdl
