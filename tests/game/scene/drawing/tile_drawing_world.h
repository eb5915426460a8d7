#pragma once
// A current map drawn onto a started software screen, for the drawing
// tests: tile size 16, a 320 x 240 game screen, and tile images written as
// PNG files whose every pixel tells where it came from, so that what a
// drawing leaves on the screen can be compared with a reference worked out
// pixel by pixel from the chips alone.

#include <cstdint>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsState.h"
#include "tests/game/scene/map/map_world.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace drawing_test {

inline constexpr std::int32_t kTile = 16;
inline constexpr std::int32_t kScreenWidth = 320;
inline constexpr std::int32_t kScreenHeight = 240;
// The colour the screen holds where nothing is drawn.
inline constexpr std::uint32_t kBackground = 0x000000;

// Pixel (px, py) of base tile n.
std::uint32_t BaseTileColour(std::int32_t n, std::int32_t px, std::int32_t py);
// Pixel (px, py) of the half-tile cell in column hc and row hr of an
// autotile image.
std::uint32_t AutoTileColour(std::int32_t hc, std::int32_t hr, std::int32_t px, std::int32_t py);

class TileDrawingTest : public graphics_test::GraphTest {
 protected:
  TileDrawingTest();
  ~TileDrawingTest() override;

  // A base tile image of 8 tiles across and `rows` down.
  void WriteBaseImage(const std::string& name, std::int32_t rows);
  // An autotile image of `frames` frames (5 tiles high).
  void WriteAutoTileImage(const std::string& name, std::int32_t frames);
  void WritePixels(const std::string& name, std::int32_t width, std::int32_t height,
                   const std::vector<std::uint32_t>& pixels);
  void ClearScreen();
  // The game screen of a 320 x 240 game magnified twice: 640 x 480.
  void MagnifyTwice();
  std::uint32_t ScreenPixel(std::int32_t x, std::int32_t y) const;
  // Fails at the first pixel of the screen (the game screen unless told
  // otherwise) that differs from `expected`.
  template <typename Expected>
  void ExpectScreen(Expected expected, std::int32_t width = kScreenWidth,
                    std::int32_t height = kScreenHeight) const {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint32_t want = expected(x, y);
        const std::uint32_t got = ScreenPixel(x, y);
        if (got != want) {
          FAIL() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << want;
        }
      }
    }
  }

  map_test::MapWorld world;

 private:
  std::int32_t savedWidth_;
  std::int32_t savedHeight_;
  std::int32_t savedZoom_;
};

}  // namespace drawing_test
