#pragma once
// What the X server shows of an SDL window, dumped by xwd.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/onscreen/xwd_image.h"
#include "tests/support/temp_dir.h"

namespace dxgi_test {

struct Capture {
  int width = 0;
  int height = 0;
  // 0x00RRGGBB, top row first.
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// False when the window is no X11 window or xwd fails.
inline bool CaptureWindow(SDL_Window* window, Capture* capture) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  test_support::TempDir dir;
  const std::string file = dir / "window.xwd";
  const std::string command =
      "timeout 60 xwd -silent -id " + std::to_string(info.info.x11.window) + " -out '" + file + "'";
  if (std::system(command.c_str()) != 0) return false;
  return onscreen_test::ReadXwd(file, &capture->width, &capture->height, &capture->pixels);
}

}  // namespace dxgi_test
