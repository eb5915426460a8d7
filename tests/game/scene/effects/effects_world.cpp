/*
 * Fills screens, graphs and image files from colour functions, computes the blend results that
 * effects should leave, and enters image names in the system database. The blend functions work on
 * plain numbers and touch no shared state, so a test can compare their results with the screen.
 * The database setters go through DataOf, which makes room for the entry first. The fixture adds a
 * map to the drawing fixture and resets the global effect state when it ends.
 */
#include "tests/game/scene/effects/effects_world.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/data/database/database.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/effects/screen_transition.h"
#include "game/shell/state/run_state.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"

namespace effects_test {

namespace {

constexpr std::int32_t kTransitionGraphicType = 11;
constexpr std::int32_t kLayerImageType = 13;

// Grows the database as needed and returns the entry for the caller to fill. The item codes are
// replaced for the whole type, so entries of one type share a layout. Use the reference at once: a
// later call may resize the vectors and leave it dangling.
DatabaseData& DataOf(std::int32_t type, std::int32_t number, const std::vector<std::int32_t>& items) {
  Database& db = g_SystemDatabase;
  // types and typeInfos are indexed by the same type number, so they grow together.
  if (db.types.size() <= static_cast<std::size_t>(type)) {
    db.types.resize(static_cast<std::size_t>(type) + 1);
    db.typeInfos.resize(static_cast<std::size_t>(type) + 1);
  }
  DatabaseType& t = db.types[static_cast<std::size_t>(type)];
  t.itemCodes = items;
  db.typeInfos[static_cast<std::size_t>(type)].itemDefaults.assign(items.size(), 0);
  if (t.data.size() <= static_cast<std::size_t>(number)) t.data.resize(static_cast<std::size_t>(number) + 1);
  db.typeInfos[static_cast<std::size_t>(type)].dataNames.resize(t.data.size());
  return t.data[static_cast<std::size_t>(number)];
}

}  // namespace

std::uint32_t Channel(std::uint32_t colour, int shift) { return colour >> shift & 0xFF; }

std::uint32_t Pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red << 16 | green << 8 | blue;
}

namespace {

template <typename Rule>
std::uint32_t PerChannel(std::uint32_t source, std::uint32_t destination, Rule rule) {
  std::uint32_t out = 0;
  // The signed 64-bit values let a rule use s - d when the source is darker. A rule must return 0
  // to 255, because a larger result would spill into the next channel.
  for (int shift : {16, 8, 0}) {
    const std::int64_t s = Channel(source, shift);
    const std::int64_t d = Channel(destination, shift);
    out |= static_cast<std::uint32_t>(rule(s, d)) << shift;
  }
  return out;
}

}  // namespace

// For s = 0, d = 100 and p = 128, this gives (25600 - 12800) / 256 = 50.
std::uint32_t AlphaBlend(std::uint32_t source, std::uint32_t destination, std::uint32_t p) {
  return PerChannel(source, destination,
                    [p](std::int64_t s, std::int64_t d) { return (d * 256 + (s - d) * p) / 256; });
}

// Even the largest weight falls short of a full copy: s = 200, d = 100 and w = 255 give 51100 /
// 256, cut to 199.
std::uint32_t WeightedCopy(std::uint32_t source, std::uint32_t destination, std::uint32_t w) {
  return PerChannel(source, destination,
                    [w](std::int64_t s, std::int64_t d) { return (d * 256 + (s - d) * w) / 256; });
}

// With b = 128 and range = 255, width and q are both 256 and c is twice the position. Position 0
// gives 384, held to 255; position 128 gives 128; position 192 gives 0.
std::uint32_t BlendWeight(std::uint32_t b, std::int32_t position, std::int32_t range) {
  // The added 1 keeps a range of 0 from dividing by zero.
  const std::int64_t width = range + 1;
  const std::int64_t q = 65536 / width;
  const std::int64_t c = (q + 256) * position / 256;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(b * 256 / width + 256 - c, 0, 255));
}

// At 16 pixels a tile, 20 x 15 cells cover the 320 x 240 screen exactly.
EffectsTest::EffectsTest() { world.UseMap(20, 15); }

// This body runs before the base destructor frees all graphics, so the global state does not keep
// referring to them in the next test.
EffectsTest::~EffectsTest() {
  g_TransitionGraphs = TransitionGraphs{};
  g_MapRenderer.panorama = ScrollingLayerState{};
  g_MapRenderer.fog = ScrollingLayerState{};
}

void EffectsTest::FillScreen(const ColourAt& colour) {
  RuZiv::MEMIMG* screen = RuZiv::g_GraphicsState.softwareTarget;
  ASSERT_NE(screen, nullptr);
  for (std::int32_t y = 0; y < screen->height; ++y) {
    for (std::int32_t x = 0; x < screen->width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::memcpy(screen->pixels + y * screen->shared->pitch + x * 4, &c, 4);
    }
  }
}

std::int32_t EffectsTest::GraphOf(std::int32_t width, std::int32_t height, const ColourAt& colour) {
  graphics_test::TestImage image;
  // ASSERT_EQ needs a function returning void, so a failed creation is only recorded here.
  EXPECT_EQ(RuZiv::BaseImage_CreateXRGB8(width, height, image.get()), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::memcpy(image.image.pixels + y * image.image.pitch + x * 4, &c, 4);
    }
  }
  return RuZiv::Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
}

void EffectsTest::WriteImage(const std::string& name, std::int32_t width, std::int32_t height,
                             const ColourAt& colour) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = colour(x, y);
  }
  WritePixels(name, width, height, pixels);
}

void EffectsTest::SetTransitionGraphicEntry(std::int32_t number, const std::string& file) {
  DataOf(kTransitionGraphicType, number, {2000}).strings = {file};
}

void EffectsTest::SetLayerImageEntry(std::int32_t number, const std::string& file, std::int32_t speedX,
                                     std::int32_t speedY, std::int32_t divisor) {
  DatabaseData& data = DataOf(kLayerImageType, number, {2000, 1000, 1001, 1002});
  data.strings = {file};
  // The order matters: both speeds come first, then the divisor.
  data.numbers = {speedX, speedY, divisor};
}

}  // namespace effects_test
