// The demo program in a real window on a virtual X display: after a fixed
// number of frames, the layer's screen save, what SDL put in the window
// and what the X server shows (xwd's dump of the window) must all be the
// expected frame, pixel for pixel. Full screen, the window takes the
// display mode the layer changed to and the display shows the window's
// picture. A maximised window that stretches the screen shows it fitted
// into the client area on every drawing path. Skipped where xvfb-run is
// missing.
//
// The expected frame is golden/graphics_demo_30.png. After a change of the
// demo's scene, run this test once with ONSCREEN_WRITE_GOLDEN=1 to write
// it anew, and look at the picture before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/onscreen/xwd_image.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrames = 30;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

int DifferingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

bool ProgramExists(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs the demo under a virtual 1024 x 768 X display with `options` for
// kFrames frames: it saves screen.png and window.png in `dir` and writes
// `ready` once it has presented its last frame; then xwd dumps `xwdTarget`
// (xwd's options) into window.xwd while the demo holds the window, and
// `done` lets the demo end. Every step has a deadline, so nothing outlives
// the test.
void RunDemo(const test_support::TempDir& dir, const std::string& options, const std::string& xwdTarget,
             const std::string& windowPicture = "window.png", const std::string& exports = "") {
  const std::string script = "demo='" + std::string(GRAPHICS_DEMO_PATH) + "'\n" + exports +
                             "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" +
                             ONSCREEN_LSAN_SUPPRESSIONS + "\n" + "timeout 240 \"$demo\" " + options + " " +
                             std::to_string(kFrames) +
                             " screen.png " + windowPicture + " ready done &\n"
                             "pid=$!\n"
                             "while [ ! -s ready ] && kill -0 $pid 2>/dev/null; do sleep 0.1; done\n"
                             "if command -v xwd >/dev/null; then timeout 120 xwd -silent " +
                             xwdTarget +
                             " -out window.xwd; fi\n"
                             "touch done\n"
                             "wait $pid\n";
  dir.WriteFile("run.sh", script);
  // The display number is looked for from a random start, as other test
  // runs on the machine look for free numbers at the same time. A run is
  // tried again only when something outside the demo failed: Xvfb lost
  // that race (it fails to start, or its clients reach the other display
  // and are refused), or the leak checker's own thread crashed while
  // stopping the process at its exit (its "fatal error"; a leak it finds
  // is reported differently and still fails the test).
  const std::string command =
      "cd '" + dir.path().string() +
      "' && for attempt in 1 2 3; do start=$(( $(od -An -N2 -tu2 /dev/urandom) % 4000 + 100 ));"
      " timeout 280 xvfb-run -a -n \"$start\" -s '-screen 0 1024x768x24' sh run.sh"
      " > run.log 2>&1; rc=$?; grep -q -e 'Xvfb failed to start' -e 'Authorization required'"
      " -e 'LeakSanitizer has encountered a fatal error' run.log || break; rm -f ready done; sleep 1; done;"
      " exit $rc";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.ReadFile("run.log");
  // The dump was taken after the last frame was presented and before the
  // window went: it shows that frame or the test fails.
  EXPECT_EQ(dir.ReadFile("ready"), std::to_string(kFrames) + "\n");
  EXPECT_NE(dir.ReadFile("run.log").find("held the window until told"), std::string::npos)
      << dir.ReadFile("run.log");
}

// How many pixels of the display's dump differ from `shown` (-1 when it
// could not be read).
int DifferingPixelsOfDump(const test_support::TempDir& dir, const Picture& shown) {
  Picture dumped;
  if (!onscreen_test::ReadXwd(dir / "window.xwd", &dumped.width, &dumped.height, &dumped.pixels)) return -1;
  return DifferingPixels(dumped, shown);
}

Picture Golden() {
  Picture expected;
  EXPECT_TRUE(test_support::ReadPngPixels(std::string(ONSCREEN_GOLDEN_DIR) + "/graphics_demo_30.png",
                                          &expected.width, &expected.height, &expected.pixels));
  return expected;
}

TEST(OnScreenDemo, TheWindowShowsTheFrameTheLayerDrewAndSaved) {
  if (!ProgramExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const test_support::TempDir dir;
  const std::string screen = dir / "screen.png";
  const std::string window = dir / "window.png";
  ASSERT_NO_FATAL_FAILURE(RunDemo(dir, "", "-name 'graphics demo'"));

  Picture saved;
  ASSERT_TRUE(test_support::ReadPngPixels(screen, &saved.width, &saved.height, &saved.pixels));
  ASSERT_EQ(saved.width, kWidth);
  ASSERT_EQ(saved.height, kHeight);

  Picture shown;
  ASSERT_TRUE(test_support::ReadPngPixels(window, &shown.width, &shown.height, &shown.pixels));
  EXPECT_EQ(DifferingPixels(shown, saved), 0);

  if (ProgramExists("xwd")) {
    EXPECT_EQ(DifferingPixelsOfDump(dir, saved), 0);
  }

  if (std::getenv("ONSCREEN_WRITE_GOLDEN") != nullptr)
    std::filesystem::copy_file(screen, std::string(ONSCREEN_GOLDEN_DIR) + "/graphics_demo_30.png",
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(DifferingPixels(saved, Golden()), 0);
}

TEST(OnScreenDemo, FullScreenTheWindowTakesTheDisplayModeAndTheDisplayShowsIt) {
  if (!ProgramExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const test_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(RunDemo(dir, "--full-screen", "-root"));
  // The virtual display has the one mode 1024 x 768, which the layer
  // changes to for its 640 x 480 screen.
  EXPECT_NE(dir.ReadFile("run.log").find("window: full screen, 1024 x 768, display mode 1024 x 768"),
            std::string::npos)
      << dir.ReadFile("run.log");

  // The drawing does not depend on the mode.
  Picture saved;
  ASSERT_TRUE(test_support::ReadPngPixels(dir / "screen.png", &saved.width, &saved.height, &saved.pixels));
  EXPECT_EQ(DifferingPixels(saved, Golden()), 0);

  // The screen is stretched over the whole 4:3 display; a point of the
  // flat grey band (screen 160, 180) is grey there too.
  Picture shown;
  ASSERT_TRUE(test_support::ReadPngPixels(dir / "window.png", &shown.width, &shown.height, &shown.pixels));
  ASSERT_EQ(shown.width, 1024);
  ASSERT_EQ(shown.height, 768);
  EXPECT_EQ(shown.pixels[288 * 1024 + 256] & 0xFFFFFFu, 0x808080u);
  if (ProgramExists("xwd")) {
    EXPECT_EQ(DifferingPixelsOfDump(dir, shown), 0);
  }
}

// On Direct3D 9 in a maximised window the display shows the picture
// centred and the background colour in the rest of the client area,
// though each present replaces the whole drawable.
TEST(OnScreenDemo, OnDirect3D9TheDisplayKeepsTheBordersAroundThePicture) {
  if (!ProgramExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  if (!ProgramExists("xwd")) GTEST_SKIP() << "xwd is not installed";
  const test_support::TempDir dir;
  // llvmpipe is the OpenGL of the virtual display, which the layer passes
  // over unless hardware drawing is asked for.
  ASSERT_NO_FATAL_FAILURE(
      RunDemo(dir, "--direct3d9-maximised", "-name 'graphics demo'", "-", "export RUZIV_DRAWING=hardware\n"));
  ASSERT_NE(dir.ReadFile("run.log").find("drawing on Direct3D 9"), std::string::npos) << dir.ReadFile("run.log");
  Picture dumped;
  ASSERT_TRUE(onscreen_test::ReadXwd(dir / "window.xwd", &dumped.width, &dumped.height, &dumped.pixels));
  ASSERT_GE(dumped.width, kWidth + 2);
  ASSERT_GE(dumped.height, kHeight + 2);

  // The demo's background colour is (16, 24, 48); the software path's
  // frame stands for the picture, within 2 per channel on nearly all of it.
  const int left = (dumped.width - kWidth) / 2;
  const int top = (dumped.height - kHeight) / 2;
  const Picture expected = Golden();
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
    }
    return true;
  };
  int bordersOff = 0;
  int pictureNear = 0;
  for (int y = 0; y < dumped.height; ++y) {
    for (int x = 0; x < dumped.width; ++x) {
      const std::uint32_t shown = dumped.pixels[y * dumped.width + x] & 0xFFFFFFu;
      if (x < left || x >= left + kWidth || y < top || y >= top + kHeight) {
        bordersOff += shown != 0x101830u;
      } else {
        pictureNear += near(shown, expected.pixels[(y - top) * kWidth + (x - left)]);
      }
    }
  }
  EXPECT_EQ(bordersOff, 0);
  EXPECT_GE(pictureNear, kWidth * kHeight * 9 / 10);
}

// A maximised window that stretches the screen, as the player's does, on
// each drawing path: the 1024 x 768 client shows the screen scaled by the
// smaller of 1023 / 640 and 767 / 480 to 1022 x 767 at (1, 0); Direct3D 9
// puts edges within a pixel of the client's on them, so there it fills the
// client. The rest of the client area is the background colour; inside,
// each channel of every pixel lies within 2 of the range of the pixels
// around the one under it of the frame the path drew (its screen save):
// the paths round texel edges each their own way, and Direct3D 9's present
// stretches linearly.
TEST(OnScreenDemo, AMaximisedWindowShowsTheScreenFittedOnEveryPath) {
  if (!ProgramExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  if (!ProgramExists("xwd")) GTEST_SKIP() << "xwd is not installed";
  struct Case {
    const char* option;
    const char* path;
    int left, top, right, bottom;
  } const cases[] = {
      {"--stretched-maximised-software", "", 1, 0, 1023, 767},
      {"--stretched-maximised-direct3d11", "Direct3D 11", 1, 0, 1023, 767},
      {"--stretched-maximised-direct3d9", "Direct3D 9", 0, 0, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const test_support::TempDir dir;
    // llvmpipe is the OpenGL of the virtual display, which the layer passes
    // over unless hardware drawing is asked for.
    const std::string drawing = c.path[0] != '\0' ? "export RUZIV_DRAWING=hardware\n" : "";
    ASSERT_NO_FATAL_FAILURE(RunDemo(dir, c.option, "-name 'graphics demo'", "-", drawing));
    Picture expected;
    ASSERT_TRUE(test_support::ReadPngPixels(dir / "screen.png", &expected.width, &expected.height, &expected.pixels));
    ASSERT_EQ(expected.width, kWidth);
    ASSERT_EQ(expected.height, kHeight);
    if (c.path[0] != '\0') {
      EXPECT_NE(dir.ReadFile("run.log").find(std::string("drawing on ") + c.path), std::string::npos)
          << dir.ReadFile("run.log");
    }
    Picture dumped;
    ASSERT_TRUE(onscreen_test::ReadXwd(dir / "window.xwd", &dumped.width, &dumped.height, &dumped.pixels));
    ASSERT_EQ(dumped.width, 1024);
    ASSERT_EQ(dumped.height, 768);
    const int width = c.right - c.left;
    const int height = c.bottom - c.top;
    // Whether each channel of `shown` lies within the range of the frame's
    // pixels around (u, v), widened by 2.
    const auto amongNeighbours = [&expected](std::uint32_t shown, int u, int v) {
      for (int shift = 0; shift < 24; shift += 8) {
        int low = 255;
        int high = 0;
        for (int sv = std::max(v - 1, 0); sv <= std::min(v + 1, kHeight - 1); ++sv) {
          for (int su = std::max(u - 1, 0); su <= std::min(u + 1, kWidth - 1); ++su) {
            const int channel = static_cast<int>(expected.pixels[sv * kWidth + su] >> shift & 0xFF);
            low = std::min(low, channel);
            high = std::max(high, channel);
          }
        }
        const int channel = static_cast<int>(shown >> shift & 0xFF);
        if (channel < low - 2 || channel > high + 2) return false;
      }
      return true;
    };
    int bordersOff = 0;
    int pictureOff = 0;
    for (int y = 0; y < dumped.height; ++y) {
      for (int x = 0; x < dumped.width; ++x) {
        const std::uint32_t shown = dumped.pixels[y * dumped.width + x] & 0xFFFFFFu;
        if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) {
          if (shown != 0x101830u && ++bordersOff <= 5) ADD_FAILURE() << "border at " << x << "," << y;
          continue;
        }
        const int u = (2 * (x - c.left) + 1) * kWidth / (2 * width);
        const int v = (2 * (y - c.top) + 1) * kHeight / (2 * height);
        if (!amongNeighbours(shown, u, v) && ++pictureOff <= 5)
          ADD_FAILURE() << "picture at " << x << "," << y << std::hex << " " << shown;
      }
    }
    EXPECT_EQ(bordersOff, 0);
    EXPECT_EQ(pictureOff, 0);
  }
}

}  // namespace
