// The demo program in a real window on a virtual X display: after a fixed
// number of frames, the layer's screen save, what SDL put in the window
// and what the X server shows (xwd's dump of the window) must all be the
// expected frame, pixel for pixel. Skipped where xvfb-run is missing.
//
// The expected frame is golden/graphics_demo_30.png. After a change of the
// demo's scene, run this test once with ONSCREEN_WRITE_GOLDEN=1 to write
// it anew, and look at the picture before committing it.

#include <gtest/gtest.h>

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

TEST(OnScreenDemo, TheWindowShowsTheFrameTheLayerDrewAndSaved) {
  if (!ProgramExists("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const test_support::TempDir dir;
  const std::string screen = dir / "screen.png";
  const std::string window = dir / "window.png";
  const std::string dump = dir / "window.xwd";
  // The demo runs under a real X display; once it has saved its pictures it
  // waits (at most 30 s) while xwd dumps its window. Every step has a
  // deadline, so nothing outlives the test.
  const std::string script = "demo='" + std::string(GRAPHICS_DEMO_PATH) + "'\n" +
                             "export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" +
                             ONSCREEN_LSAN_SUPPRESSIONS + "\n" +
                             "timeout 60 \"$demo\" " + std::to_string(kFrames) +
                             " '" + screen + "' '" + window + "' ready done &\n"
                             "pid=$!\n"
                             "for i in $(seq 600); do [ -e ready ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                             "if command -v xwd >/dev/null; then timeout 20 xwd -silent -name 'graphics demo' -out '" + dump + "'; fi\n"
                             "touch done\n"
                             "wait $pid\n";
  dir.WriteFile("run.sh", script);
  // Xvfb may lose the race for a free display number to another one
  // starting at the same time; that start alone is tried again.
  const std::string command = "cd '" + dir.path().string() +
                              "' && for attempt in 1 2 3; do timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh run.sh"
                              " > run.log 2>&1; rc=$?; grep -q 'Xvfb failed to start' run.log || break; sleep 1; done;"
                              " exit $rc";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.ReadFile("run.log");

  Picture saved;
  ASSERT_TRUE(test_support::ReadPngPixels(screen, &saved.width, &saved.height, &saved.pixels));
  ASSERT_EQ(saved.width, kWidth);
  ASSERT_EQ(saved.height, kHeight);

  Picture shown;
  ASSERT_TRUE(test_support::ReadPngPixels(window, &shown.width, &shown.height, &shown.pixels));
  EXPECT_EQ(DifferingPixels(shown, saved), 0);

  if (ProgramExists("xwd")) {
    Picture dumped;
    ASSERT_TRUE(onscreen_test::ReadXwd(dump, &dumped.width, &dumped.height, &dumped.pixels));
    EXPECT_EQ(DifferingPixels(dumped, saved), 0);
  }

  const std::string golden = std::string(ONSCREEN_GOLDEN_DIR) + "/graphics_demo_30.png";
  if (std::getenv("ONSCREEN_WRITE_GOLDEN") != nullptr)
    std::filesystem::copy_file(screen, golden, std::filesystem::copy_options::overwrite_existing);
  Picture expected;
  ASSERT_TRUE(test_support::ReadPngPixels(golden, &expected.width, &expected.height, &expected.pixels));
  EXPECT_EQ(DifferingPixels(saved, expected), 0);
}

}  // namespace
