/*
 * Brings the graphics library up on one chosen back end and moves it to another within the same
 * process, by ending it and starting it again under one window. The back end is steered by marking
 * the Direct3D interfaces present or absent before initialization, and the result is read from the
 * active API afterwards. Finishing and saving a frame both work on the back screen, so a
 * successful UseDrawingPath has to come before them.
 */
#include "bench/game/paths/drawing_path.h"

#include <cstdlib>
#include <string>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace draw_paths_bench {

using namespace RuZiv;

namespace {

bool g_Started = false;
DrawingPath g_Current = DrawingPath::Software;

win32::LRESULT PlainProcedure(win32::HWND window, win32::UINT message, win32::WPARAM w, win32::LPARAM l) {
  return win32::DefWindowProcA(window, message, w, l);
}

// A shown window of SDL's dummy driver as the main window, as the game has:
// Direct3D 11 makes its swap chain, and so the back screen, for it.
void MakeMainWindow() {
  win32::SetWindowSearchAcrossProcesses(false);
  win32::WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &PlainProcedure;
  windowClass.lpszClassName = "DrawPathsBench";
  win32::RegisterClassExA(&windowClass);
  g_WindowState.mainWindow =
      win32::CreateWindowExA(0, "DrawPathsBench", "draw paths", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0,
                             kScreenWidth, kScreenHeight, nullptr, nullptr, nullptr, nullptr);
  g_WindowState.clientRect = {0, 0, kScreenWidth, kScreenHeight};
}

GraphicsHardwareApi ActiveApiOf(DrawingPath path) {
  switch (path) {
    case DrawingPath::Direct3D11:
      return kGraphicsApiD3D11;
    case DrawingPath::Direct3D9:
      return kGraphicsApiD3D9;
    case DrawingPath::Software:
      break;
  }
  return kGraphicsApiSoftware;
}

}  // namespace

bool UseDrawingPath(DrawingPath path) {
  if (g_Started && g_Current == path) return true;
  if (g_Started) {
    // Stays 0 through the whole switch and is set to 1 again only once Graphics_Initialize has
    // returned 0.
    g_SystemWin.started = 0;
    Graphics_Terminate();
  } else {
    // The last argument 0 keeps a driver already named in the environment; "dummy" is only the
    // default.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    g_WindowState.active = 1;
    MakeMainWindow();
    BaseImage_Initialize();
  }
  // Only the asked device is there, so the back end's choice (Direct3D 11,
  // then Direct3D 9, then software) lands on it.
  directx::SetAvailable(directx::Interface::Direct3D11, path == DrawingPath::Direct3D11);
  // For Software both interfaces are marked absent, which leaves only the last choice.
  directx::SetAvailable(directx::Interface::Direct3D9, path == DrawingPath::Direct3D9);
  Graphics_Screen_SetMode(kScreenWidth, kScreenHeight, 32, 0);
  g_GraphicsScreen.noVSyncWait = 1;
  if (Graphics_Initialize() != 0) return false;
  g_Started = true;
  g_Current = path;
  g_SystemWin.started = 1;
  Graphics_DrawTarget_Set(kDrawTargetBackScreen);
  // Initialization can also succeed on a fallback, so the active API is compared: Direct3D 11
  // asked for but software running gives false.
  return g_GraphicsHardware.activeApi == ActiveApiOf(path);
}

void FinishFrame() {
  const win32::RECT onePixel{0, 0, 1, 1};
  BaseImage image{};
  // The pixel's value is not looked at, and the lock is released only when it was gained.
  if (Graphics_DrawTarget_LockRead(&onePixel, &image, -1, 0, 0, 0, 0) == 0) Graphics_DrawTarget_Unlock();
}

void SaveFrameWhenAsked(const char* name) {
  const char* folder = std::getenv("DRAW_PATHS_BENCH_FRAMES");
  // An empty value counts as unset; otherwise the file name would begin at the root folder.
  if (folder == nullptr || *folder == '\0') return;
  const std::string file = std::string(folder) + "/" + name + ".png";
  Graphics_Screen_SaveRectCore(0, 0, kScreenWidth, kScreenHeight, file.c_str(), kScreenSavePng, 0, 0, 6);
}

}  // namespace draw_paths_bench
