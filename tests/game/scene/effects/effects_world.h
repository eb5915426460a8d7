#pragma once
// The screen effects on the started software screen of the drawing tests
// (320 x 240), with helpers that fill the screen and make graphs and image
// files from a colour function, and the per-pixel blend rules of the
// software rasteriser written out plainly, to work out what a pixel must
// become.

#include <cstdint>
#include <functional>
#include <string>

#include "tests/game/scene/drawing/tile_drawing_world.h"

namespace effects_test {

using drawing_test::kScreenHeight;
using drawing_test::kScreenWidth;

using ColourAt = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;

std::uint32_t Channel(std::uint32_t colour, int shift);
std::uint32_t Pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
// Alpha blending with parameter p (1 to 254) and no weight, per channel:
// floor((d x 256 + (s - d) x p) / 256).
std::uint32_t AlphaBlend(std::uint32_t source, std::uint32_t destination, std::uint32_t p);
// A copy weighted by w (0 to 255), per channel: floor((d x 256 + (s - d) x w) / 256).
std::uint32_t WeightedCopy(std::uint32_t source, std::uint32_t destination, std::uint32_t w);
// The blend weight of a transition-graphic brightness b for the border
// position and range: with q = 65536 / (range + 1) and
// c = (q + 256) x position / 256, b x 256 / (range + 1) + 256 - c, held to 0-255.
std::uint32_t BlendWeight(std::uint32_t b, std::int32_t position, std::int32_t range);

class EffectsTest : public drawing_test::TileDrawingTest {
 protected:
  EffectsTest();
  ~EffectsTest() override;

  void FillScreen(const ColourAt& colour);
  // A graph of that size showing the colours.
  std::int32_t GraphOf(std::int32_t width, std::int32_t height, const ColourAt& colour);
  // A PNG file below the data folder.
  void WriteImage(const std::string& name, std::int32_t width, std::int32_t height, const ColourAt& colour);
  // Entry `number` of the system database's transition graphics names `file`.
  void SetTransitionGraphicEntry(std::int32_t number, const std::string& file);
  // Entry `number` of the panorama and fog images.
  void SetLayerImageEntry(std::int32_t number, const std::string& file, std::int32_t speedX,
                          std::int32_t speedY, std::int32_t divisor);
};

}  // namespace effects_test
