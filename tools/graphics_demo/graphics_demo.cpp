// Opens the layer's window and shows a moving scene drawn through the layer's
// front end on the software screen, one frame per pass of the message pump:
//
//   build/release/tools/graphics_demo/graphics_demo [--full-screen | --direct3d9-maximised |
//       --stretched-maximised-software | --stretched-maximised-direct3d11 |
//       --stretched-maximised-direct3d9] [frames] [screen.png] [window.png] [ready-file done-file]
//
// With --full-screen the layer runs full screen (the display mode it
// chooses) and, after the last frame, says on standard output whether the
// window is in full-screen state and in which display mode.
//
// With --direct3d9-maximised the layer draws on Direct3D 9 in the
// maximised window, the picture centred in it: the layer paints the rest
// of the client area in the background colour. The --stretched-maximised
// options maximise a window that stretches the screen with its client
// area, in the plain style without a caption, as the player's F4 does, on
// the path named, the screen scaled by nearest point. Each hardware path says on standard output which path it
// draws on. window.png "-" saves no picture of the window.
//
// Without a number of frames it runs until the window is closed. After the
// last frame it saves the screen through the layer's screen save
// (screen.png) and what the window shows (window.png), then, when given,
// writes ready-file (the number of frames presented) and keeps the window
// up (repainting it) until done-file exists or 200 seconds have passed, so
// that another program can take a picture of the window. It says on
// standard output whether done-file ended the wait.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "library/app/RzLibrary.h"
#include "library/app/RzWindowApp.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/formats/RzColorFormat.h"
#include "library/image/savers/RzImageSave.h"
#include "platform/directx/availability.h"
#include "platform/opengl/context.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_paint.h"
#include "tools/graphics_demo/demo_scene.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// At least 200 seconds: longer than any picture taking on a loaded
// machine, short of the test's own limit.
constexpr int kHoldPasses = 20000;

std::u16string Wide(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != 0; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// What the window shows, written as a PNG.
bool SaveWindow(const char* path) {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  if (!win32::ReadWindowPixels(RuZiv::Window_GetHwnd(), &width, &height, &pixels)) return false;
  RuZiv::BaseImage image{};
  RuZiv::ColorFormat_InitMasks(&image.format, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0);
  image.width = width;
  image.height = height;
  image.pitch = width * 4;
  image.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
  return RuZiv::BaseImage_SavePng(Wide(path).c_str(), &image, -1) == 0;
}

// Keeps the window up until the other program is done with it; true when
// it said so before the deadline.
bool Hold(int framesPresented, const char* readyFile, const char* doneFile) {
  std::FILE* ready = std::fopen(readyFile, "w");
  if (ready != nullptr) {
    std::fprintf(ready, "%d\n", framesPresented);
    std::fclose(ready);
  }
  for (int pass = 0; pass < kHoldPasses; ++pass) {
    if (std::filesystem::exists(doneFile)) return true;
    if (RuZiv::Library_PumpMessages() != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// What SDL shows the window as, for the caller to check.
void ReportFullScreen() {
  win32::NativeWindowView view{};
  if (!win32::DescribeNativeWindow(RuZiv::Window_GetHwnd(), &view)) return;
  std::printf("window: %s, %d x %d, display mode %d x %d\n", view.fullScreen ? "full screen" : "windowed",
              view.width, view.height, view.modeWidth, view.modeHeight);
  std::fflush(stdout);
}

// How the window is shown, chosen by the first option.
struct WindowChoice {
  const char* option;
  bool fullScreen;
  bool maximised;
  // The screen follows the client area (and is scaled by nearest point).
  bool stretched;
  // The layer's API choice (Graphics_Hardware_SelectApi), -1 for the
  // software path.
  int api;
};

constexpr WindowChoice kWindowChoices[] = {
    {"--full-screen", true, false, false, -1},
    {"--direct3d9-maximised", false, true, false, 1},
    {"--stretched-maximised-software", false, true, true, -1},
    {"--stretched-maximised-direct3d11", false, true, true, 3},
    {"--stretched-maximised-direct3d9", false, true, true, 1},
};

const char* PathName() {
  switch (RuZiv::g_GraphicsHardware.activeApi) {
    case RuZiv::kGraphicsApiD3D9:
      return "Direct3D 9";
    case RuZiv::kGraphicsApiD3D11:
      return "Direct3D 11";
    default:
      return "the software path";
  }
}

}  // namespace

int main(int argc, char** argv) {
  opengl::DrawProcessorRasterOnCallingThread();
  WindowChoice choice{"", false, false, false, -1};
  for (const WindowChoice& known : kWindowChoices) {
    if (argc > 1 && std::strcmp(argv[1], known.option) == 0) choice = known;
  }
  if (choice.option[0] != '\0') {
    --argc;
    ++argv;
  }
  const int frames = argc > 1 ? std::atoi(argv[1]) : -1;
  RuZiv::ChangeWindowMode(choice.fullScreen ? 0 : 1);
  RuZiv::Graphics_Screen_SetMode(kWidth, kHeight, 32, 0);
  RuZiv::Window_SetTitle("graphics demo");
  if (choice.stretched) {
    RuZiv::Window_SetResizable(1, 1);
    RuZiv::Graphics_Screen_SetScaleFilter(1, 0);
  }
  if (choice.api >= 0) {
    directx::SetDefaultDrawingPath(directx::DrawingPath::Hardware);
    RuZiv::Graphics_Hardware_SelectApi(choice.api);
  }
  if (RuZiv::Library_Start() != 0) {
    std::fprintf(stderr, "The layer could not start (see Log.txt).\n");
    return 1;
  }
  if (choice.maximised) {
    if (choice.api >= 0) {
      std::printf("drawing on %s\n", PathName());
      std::fflush(stdout);
    }
    // The player maximises in its plain style, without a caption.
    if (choice.stretched) RuZiv::Window_SelectStyle(2);
    win32::ShowWindow(RuZiv::Window_GetHwnd(), win32::SW_MAXIMIZE);
    RuZiv::Library_PumpMessages();
  }
  RuZiv::Graphics_DrawTarget_Set(RuZiv::kDrawTargetBackScreen);
  RuZiv::Graphics_Screen_SetClearColor(16, 24, 48, 0);
  graphics_demo::SceneAssets assets;
  int status = 0;
  if (graphics_demo::MakeSceneAssets(&assets) != 0) {
    std::fprintf(stderr, "The scene's graphs or font could not be made (see Log.txt).\n");
    status = 1;
  }
  int presented = 0;
  for (; status == 0 && (frames < 0 || presented < frames); ++presented) {
    if (RuZiv::Library_PumpMessages() != 0) break;
    RuZiv::Graphics_Screen_Clear(nullptr);
    graphics_demo::DrawScene(assets, presented);
    RuZiv::Graphics_Screen_Flip();
  }
  if (status == 0 && argc > 2 &&
      RuZiv::Graphics_Screen_SaveRectCore(0, 0, kWidth, kHeight, argv[2], RuZiv::kScreenSavePng, 0, 0, -1) !=
          0) {
    std::fprintf(stderr, "The screen could not be saved.\n");
    status = 1;
  }
  if (argc > 3 && std::strcmp(argv[3], "-") != 0 && !SaveWindow(argv[3])) {
    std::fprintf(stderr, "The window could not be read.\n");
    status = 1;
  }
  if (choice.fullScreen) ReportFullScreen();
  if (argc > 5) {
    std::printf(Hold(presented, argv[4], argv[5]) ? "held the window until told\n"
                                                  : "stopped holding the window before being told\n");
    std::fflush(stdout);
  }
  graphics_demo::ReleaseSceneAssets(&assets);
  RuZiv::Library_Shutdown();
  return status;
}
