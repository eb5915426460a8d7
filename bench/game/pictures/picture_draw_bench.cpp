// One frame of 500 pictures on the software path of a 640 x 480 32-bit
// screen: each a 64 x 64 image with alpha, turned by its own angle, zoomed
// between 50 and 150 %, at opacity 128-255, every second one added instead
// of alpha-blended:
//   Pictures: DrawPicturesInRange, the game's whole drawing of the layer
//             (geometry, two draw-state changes and the rotated draw per
//             picture);
//   pixman:   the same 500 composites done by pixman (OVER with the opacity
//             as a solid mask, or ADD), each through its inverse transform,
//             nearest filter, clipped to the sprite's turned box.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/support/png_pixels.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprite = 64;
constexpr int kCount = 500;
constexpr double kPi = 3.1415926535;

// x and y are the top left corner of the sprite before turning and zooming; both benchmarks add
// half the side to get its centre.
struct Placement {
  double x;
  double y;
  std::int32_t angle;  // tenths of a degree
  double zoom;         // percent
  std::int32_t opacity;
  bool add;
};

// The fixed seed gives the same list on every call, so both benchmarks draw the same pictures. The
// generator wraps modulo 2^32, and its low 8 bits, which repeat soonest, are dropped before the
// remainder. A braced list is evaluated left to right, so the order of the next() calls is fixed.
// Ranges: x 0-575, y 0-415, angle 1-3598, zoom 50-150, opacity 128-255.
std::vector<Placement> Placements() {
  std::vector<Placement> all;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int i = 0; i < kCount; ++i) {
    all.push_back({static_cast<double>(next(kWidth - kSprite)), static_cast<double>(next(kHeight - kSprite)),
                   static_cast<std::int32_t>(1 + next(3598)), 50.0 + next(101),
                   static_cast<std::int32_t>(128 + next(128)), i % 2 == 1});
  }
  return all;
}

// Red rises with x and green with y; 63 * 4 = 252 still fits its byte. The top byte stays 0: x =
// 1, y = 2 gives 0x00040880.
std::vector<std::uint32_t> SpritePixels() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x)
      pixels.push_back(static_cast<std::uint32_t>((x * 4) << 16 | (y * 4) << 8 | 0x80));
  return pixels;
}

// The static's initializer runs once per process, so the graphics start only once although the
// benchmark library may call Pictures several times.
void StartScreen() {
  static bool started = [] {
    RuZiv::g_WindowState.active = 1;
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_GraphicsScreen.width = kWidth;
    RuZiv::g_GraphicsScreen.height = kHeight;
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::BaseImage_Initialize();
    RuZiv::Graphics_Initialize();
    g_GameInfo.shortValues[kGameValueScreenWidth] = kWidth;
    g_GameInfo.shortValues[kGameValueScreenHeight] = kHeight;
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 10000;
    g_GameIni.SoftModeFlag = 1;
    g_ScreenZoom = 1;
    return true;
  }();
  (void)started;
}

void Pictures(benchmark::State& state) {
  StartScreen();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "picture_draw_bench";
  std::filesystem::create_directories(folder);
  test_support::WritePngPixels((folder / "sprite.png").string(), kSprite, kSprite, SpritePixels());
  g_DataRoot = folder.string() + "/";
  // The list is global, so records from before would otherwise be drawn along with the new ones.
  ClearPictureList(g_PictureList, true);
  std::int32_t number = 0;
  for (const Placement& p : Placements()) {
    PictureRecord record = ConstructPictureRecord(number++);
    PictureControl(record, "sprite.png", 1, 1);
    record.fileName = "sprite.png";
    record.empty = false;
    record.anchor = record.previousAnchor = 1;
    // Each previous value equals its current one here and below, so no picture is set up in the
    // middle of a change.
    record.targetX = record.previousX = p.x + kSprite / 2;
    record.targetY = record.previousY = p.y + kSprite / 2;
    record.angle = record.previousAngle = p.angle;
    record.zoomX = record.previousZoomX = record.zoomY = record.previousZoomY = p.zoom;
    record.opacity = record.previousOpacity = p.opacity;
    record.blendIndex = p.add ? 1 : 0;
    record.previousCellWidth = record.cellWidth;
    record.previousCellHeight = record.cellHeight;
    record.remainingFrames = -1;
    g_PictureList.records.push_back(std::move(record));
  }
  // The records went straight into the vector, so the index is rebuilt once after the last of
  // them.
  g_PictureList.RebuildPictureIndex();
  for (auto _ : state) {
    DrawPicturesInRange(0);
    benchmark::ClobberMemory();
  }
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate);
  ClearPictureList(g_PictureList, true);
  std::filesystem::remove_all(folder);
}

void Pixman(benchmark::State& state) {
  std::vector<std::uint32_t> screenPixels(static_cast<std::size_t>(kWidth) * kHeight);
  std::vector<std::uint32_t> spritePixels = SpritePixels();
  // pixman takes colours as premultiplied: with alpha 0, OVER would keep the whole destination and
  // add the sprite to it instead of blending.
  for (std::uint32_t& p : spritePixels) p |= 0xFF000000u;
  pixman_image_t* screen =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, screenPixels.data(), kWidth * 4);
  pixman_image_t* sprite =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, spritePixels.data(), kSprite * 4);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
  // Whatever is fixed per picture is worked out before the timed loop, which then holds only
  // setting the transform and compositing.
  struct Prepared {
    pixman_transform_t transform;
    pixman_image_t* mask;
    bool add;
    int left, top, width, height;
  };
  std::vector<Prepared> prepared;
  for (const Placement& p : Placements()) {
    const double angle = p.angle * kPi / 1800;
    const double scale = p.zoom / 100;
    const double cx = p.x + kSprite / 2;
    const double cy = p.y + kSprite / 2;
    // Divided by the scale because the transform leads from screen to sprite: at zoom 50 one
    // screen pixel steps over two sprite pixels.
    const double c = std::cos(angle) / scale;
    const double s = std::sin(angle) / scale;
    pixman_f_transform_t inverse{};
    inverse.m[0][0] = c;
    inverse.m[0][1] = s;
    // The offsets make the screen point (cx, cy) land on the sprite's centre (32, 32), so the turn
    // and the zoom are about that centre.
    inverse.m[0][2] = kSprite / 2 - (c * cx + s * cy);
    inverse.m[1][0] = -s;
    inverse.m[1][1] = c;
    inverse.m[1][2] = kSprite / 2 - (-s * cx + c * cy);
    inverse.m[2][2] = 1;
    Prepared one{};
    pixman_transform_from_pixman_f_transform(&one.transform, &inverse);
    // 257 spreads 8 bits over 16: 255 becomes 65535 and 128 becomes 32896. The colour channels can
    // stay 0, as only the mask's alpha counts.
    const pixman_color_t alpha{0, 0, 0, static_cast<std::uint16_t>(p.opacity * 257)};
    one.mask = pixman_image_create_solid_fill(&alpha);
    one.add = p.add;
    // Half the side of the upright box around the turned square: at 45 degrees and zoom 100 about
    // 45.3 instead of 32.
    const double half = kSprite * scale * (std::abs(std::cos(angle)) + std::abs(std::sin(angle))) / 2;
    // The box is cut to the screen: cx = 32 with half = 45.3 gives -13, so left becomes 0. The
    // centre lies on the screen for each placement, so width and height stay positive.
    one.left = std::max(0, static_cast<int>(cx - half));
    one.top = std::max(0, static_cast<int>(cy - half));
    one.width = std::min(kWidth, static_cast<int>(std::ceil(cx + half))) - one.left;
    one.height = std::min(kHeight, static_cast<int>(std::ceil(cy + half))) - one.top;
    prepared.push_back(one);
  }
  for (auto _ : state) {
    for (const Prepared& p : prepared) {
      pixman_image_set_transform(sprite, &p.transform);
      // The source origin repeats the destination's because the transform expects screen
      // coordinates; the mask is one solid colour, so 0, 0 does for it.
      pixman_image_composite32(p.add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, sprite, p.mask, screen, p.left, p.top,
                               0, 0, p.left, p.top, p.width, p.height);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate);
  // Each mask was created with its own reference, held until here. The sprite and screen images
  // use the vectors' memory without owning it, so the vectors must outlive them.
  for (const Prepared& p : prepared) pixman_image_unref(p.mask);
  pixman_image_unref(sprite);
  pixman_image_unref(screen);
}

// The shared prefix lets one benchmark filter pick both rows for comparison.
BENCHMARK(Pictures)->Name("FiveHundredTurnedZoomedBlended/pictures")->Unit(benchmark::kMicrosecond);
BENCHMARK(Pixman)->Name("FiveHundredTurnedZoomedBlended/pixman")->Unit(benchmark::kMicrosecond);

}  // namespace
