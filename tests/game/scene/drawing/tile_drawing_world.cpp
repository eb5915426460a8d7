/*
 * Prepares a small software screen for tile drawing tests and writes PNG images whose colours
 * encode where each pixel came from. The constructor saves the global screen size and zoom before
 * changing them, and the destructor restores them. The image writers fill a row-major buffer from
 * the colour functions and hand it to WritePixels; tests then compare ScreenPixel with those same
 * functions.
 */
#include "tests/game/scene/drawing/tile_drawing_world.h"

#include <cstring>
#include <filesystem>

#include "game/pictures/graphic_cache.h"
#include "game/shell/state/startup_globals.h"
#include "tests/support/png_pixels.h"

namespace drawing_test {

// The 0x40 bit keeps even tile 0 apart from the black background. Tile 300 at (3, 4) gives
// 0x412C43: 300 is 0x12C, and 4 * 16 + 3 is 0x43.
std::uint32_t BaseTileColour(std::int32_t n, std::int32_t px, std::int32_t py) {
  return static_cast<std::uint32_t>((0x40 | (n >> 8)) << 16 | (n & 0xFF) << 8 | (py * 16 + px));
}

// The 0x20 in the red byte tells autotiles from base tiles. Cell (3, 5) at (2, 1) gives 0x20350A.
std::uint32_t AutoTileColour(std::int32_t hc, std::int32_t hr, std::int32_t px, std::int32_t py) {
  return static_cast<std::uint32_t>(0x200000 | hc << 12 | hr << 8 | (py * 8 + px));
}

TileDrawingTest::TileDrawingTest()
    : savedWidth_(g_ScreenWidth), savedHeight_(g_ScreenHeight), savedZoom_(g_ScreenZoom) {
  RuZiv::g_SystemWin.started = 1;
  g_ScreenWidth = kScreenWidth;
  g_ScreenHeight = kScreenHeight;
  g_ScreenZoom = 1;
  FreeAllGraphics();
  ClearScreen();
}

TileDrawingTest::~TileDrawingTest() {
  FreeAllGraphics();
  g_ScreenWidth = savedWidth_;
  g_ScreenHeight = savedHeight_;
  g_ScreenZoom = savedZoom_;
}

void TileDrawingTest::WritePixels(const std::string& name, std::int32_t width, std::int32_t height,
                                  const std::vector<std::uint32_t>& pixels) {
  const std::filesystem::path path = g_DataRoot + name;
  // The name may contain folders, which must exist before the PNG can be written.
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(test_support::WritePngPixels(path.string(), width, height, pixels));
}

void TileDrawingTest::WriteBaseImage(const std::string& name, std::int32_t rows) {
  const std::int32_t width = 8 * kTile;
  const std::int32_t height = rows * kTile;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Pixel (35, 20) belongs to tile 1 * 8 + 2 = 10, at (3, 4) inside it.
      pixels[static_cast<std::size_t>(y * width + x)] =
          BaseTileColour(y / kTile * 8 + x / kTile, x % kTile, y % kTile);
    }
  }
  WritePixels(name, width, height, pixels);
}

void TileDrawingTest::WriteAutoTileImage(const std::string& name, std::int32_t frames) {
  const std::int32_t width = frames * kTile;
  const std::int32_t height = 5 * kTile;
  const std::int32_t half = kTile / 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // A frame is two half-tile columns wide, so frame 1 starts at column 2; the rows run from 0
      // to 9.
      pixels[static_cast<std::size_t>(y * width + x)] =
          AutoTileColour(x / half, y / half, x % half, y % half);
    }
  }
  WritePixels(name, width, height, pixels);
}

void TileDrawingTest::ClearScreen() {
  RuZiv::MEMIMG* screen = RuZiv::g_GraphicsState.softwareTarget;
  ASSERT_NE(screen, nullptr);
  // Rows lie pitch bytes apart, which need not equal width * 4, so each row is cleared separately.
  for (std::int32_t y = 0; y < screen->height; ++y) {
    std::memset(screen->pixels + y * screen->shared->pitch, 0, static_cast<std::size_t>(screen->width) * 4);
  }
}

void TileDrawingTest::MagnifyTwice() {
  g_ScreenWidth = 2 * kScreenWidth;
  g_ScreenHeight = 2 * kScreenHeight;
  g_ScreenZoom = 2;
}

std::uint32_t TileDrawingTest::ScreenPixel(std::int32_t x, std::int32_t y) const {
  return graphics_test::SoftPixel(RuZiv::g_GraphicsState.softwareTarget, x, y);
}

}  // namespace drawing_test
