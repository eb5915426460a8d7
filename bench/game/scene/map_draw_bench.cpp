// One 640 x 480 frame of the map on the software path, one core: three
// layers of 32-pixel tiles (the upper two with see-through holes), 100
// characters from a walking sheet, and a fog at half opacity over it all.
//   MapFrameSoftware: DrawMap through the map renderer (the draw order, the
//     tile lookups and marks, each sprite's refresh, cell and blend) and
//     the fog drawn through the layer's graph draw.
//   MapFramePixman: the same images composed by pixman into a frame of the
//     same size in the same order (the first layer copied, the rest, the
//     characters and the fog blended over), with no map logic at all.
// Goal: the software frame within 1.5 times the pixman frame. The panorama
// is not drawn yet (the map renderer clears the screen in its place).

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/map/map_data.h"
#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/hero.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/win32/modules/com.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTile = 32;
// Twice the frame in each direction: 20 by 15 tiles are on screen out of 40 by 30. Chip lists are
// therefore stepped by this width and not by the number of visible columns.
constexpr int kMapColumns = 40;
constexpr int kMapRows = 30;
// With 8 tiles in a row this gives 64 tiles, so valid chips run from 0 to 63.
constexpr int kTileRows = 8;
constexpr int kCharacters = 100;
constexpr int kSheetColumns = 3;
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 48;
constexpr int kFogAlpha = 128;

// 0xAARRGGBB pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Draws a 256 x 256 sheet, pixel by pixel in row order. The tile a pixel belongs to is its row
// times 8 plus its column: the pixel at (40, 70) lies in tile 2 * 8 + 1 = 17. The first row of
// tiles has no holes, and the bottom layer depends on that because it takes its chips from that
// row only.
Picture TileSetPicture() {
  Picture picture{8 * kTile, kTileRows * kTile, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int tile = y / kTile * 8 + x / kTile;
      // Tiles of the upper rows are see-through in their middle.
      const bool hole = y >= kTile && x % kTile > 8 && x % kTile < 24 && y % kTile > 8 && y % kTile < 24;
      // The largest colour sum, tile 63 at the last pixel, stays below 0x1000000, so it never
      // carries into the alpha byte and each pixel is either fully opaque or zero.
      picture.pixels.push_back(hole ? 0
                                    : 0xFF000000u | static_cast<std::uint32_t>(tile * 0x030507 + x * 3 + y));
    }
  }
  return picture;
}

// Three cells across and four down, each with an opaque body 20 pixels wide and 44 high and a
// see-through border. The colour depends only on the place within the cell, so all twelve cells
// look the same.
Picture SheetPicture() {
  Picture picture{kSheetColumns * kCellWidth, 4 * kCellHeight, {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int cx = x % kCellWidth;
      const int cy = y % kCellHeight;
      const bool body = cx >= 6 && cx < 26 && cy >= 4;
      // cx is at most 25 and cy at most 47, so red reaches 0x39 and green 0x6F without a carry
      // into the next channel.
      picture.pixels.push_back(body ? 0xFF204080u + static_cast<std::uint32_t>(cx << 16 | cy << 8) : 0);
    }
  }
  return picture;
}

// Each pixel is opaque; the see-through effect comes from kFogAlpha when the fog is drawn. The
// subtraction takes at most 31 from a blue of 0xD0, so it never borrows from green.
Picture FogPicture() {
  Picture picture{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture.pixels.push_back(0xFFC0C0D0u - static_cast<std::uint32_t>((x ^ y) & 0x1F));
  return picture;
}

// Splits each 0xAARRGGBB value into R, G, B, A bytes, the memory order PNG_FORMAT_RGBA asks for on
// a host of either byte order. Alpha is stored straight, not premultiplied.
void WritePng(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> rgba;
  for (const std::uint32_t p : picture.pixels) {
    rgba.push_back(static_cast<std::uint8_t>(p >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p));
    rgba.push_back(static_cast<std::uint8_t>(p >> 24));
  }
  // libpng's simplified interface wants the structure zeroed and its version set before the call.
  // A row stride of 0 tells it that the rows are tightly packed.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
}

// The top left corner of the drawn cell in frame pixels, and a cell number that counts from 1
// along the sheet's rows. Cell 2 is read from x = 32, y = 0.
struct Character {
  int x;
  int y;
  int cell;
};

struct Scene {
  Picture tiles = TileSetPicture();
  Picture sheet = SheetPicture();
  Picture fog = FogPicture();
  // Chips of the three layers, row by row.
  std::vector<int> layers[3];
  std::vector<Character> characters;
  // Also marks whether the scene has been built: TheScene does its setup while this is negative.
  RuZiv::ObjectHandle fogGraph = -1;
};

// Builds the scene on the first call and hands the same object to both benchmarks, so they draw
// the same chips, cells and places whichever runs first. The pictures are written as PNG files for
// the game side to load, while the pixman side reads them straight from memory.
Scene& TheScene() {
  static Scene scene;
  if (scene.fogGraph >= 0) return scene;
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  RuZiv::g_WindowState.windowMode = 1;
  RuZiv::BaseImage_Initialize();
  RuZiv::g_GraphicsScreen.colorBits = 32;
  RuZiv::Graphics_Initialize();
  RuZiv::g_SystemWin.started = 1;

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "map_draw_bench";
  std::filesystem::create_directories(folder);
  // File names are appended directly to the root, so it must end in a slash.
  g_DataRoot = folder.string() + "/";
  WritePng(g_DataRoot + "Tiles.png", scene.tiles);
  WritePng(g_DataRoot + "Walker.png", scene.sheet);
  WritePng(g_DataRoot + "Fog.png", scene.fog);
  scene.fogGraph = RuZiv::Graphics_Graph_LoadFileOptA((g_DataRoot + "Fog.png").c_str(), 0, 0, 0);

  // The whole record is replaced first; assigning it later would wipe the tile size set on the
  // next line.
  g_GameInfo = GameInfo();
  g_GameInfo.settingBytes[kGameSettingTileSize] = kTile;
  g_TileSize = kTile;
  g_ScreenWidth = kWidth;
  g_ScreenHeight = kHeight;
  g_ScreenZoom = 1;
  g_FrameStep = 1;
  g_RunState.SceneState = 1;
  g_SystemState = SystemState();
  CurrentMap& map = g_CurrentMap;
  map = CurrentMap();
  map.mapId = 1;
  map.mapData.header.width = kMapColumns;
  map.mapData.header.height = kMapRows;
  ResetMapLayers(map.mapData, true, 0, 0);
  // 80 entries, 16 more than the 64 tiles. The base table and the tags are given the same length.
  map.passability.assign(16 + 8 * kTileRows, 0);
  map.basePassability = map.passability;
  map.tileTags.assign(map.passability.size(), 0);
  map.baseTileImageName = "Tiles.png";
  // A fixed seed keeps the scene the same from run to run, so timings can be compared.
  std::mt19937 random(71);
  for (int layer = 0; layer < 3; ++layer) {
    for (int y = 0; y < kMapRows; ++y) {
      for (int x = 0; x < kMapColumns; ++x) {
        // The ground is opaque; the upper layers hold see-through tiles.
        const int chip = layer == 0 ? static_cast<int>(random() % 8) : 8 + static_cast<int>(random() % 56);
        // Each chip is stored twice, in the game's map and in the plain list for pixman. The list
        // grows row by row, so tile (x, y) is found at y * kMapColumns + x.
        map.mapData.layers[static_cast<std::size_t>(layer)].at(x, y) = chip;
        scene.layers[layer].push_back(chip);
      }
    }
  }
  // Events stand on half tiles of 16 pixels: columns 0 to 39 and rows 1 to 29.
  std::uniform_int_distribution<int> column(0, kWidth / 16 - 1);
  std::uniform_int_distribution<int> row(1, kHeight / 16 - 1);
  for (int i = 0; i < kCharacters; ++i) {
    MapEvent event;
    event.id = i;
    event.ChooseCharacterGraphicMode("Walker.png");
    event.x = column(random);
    event.y = row(random);
    // Drawn positions count 64 units to a half tile, that is, quarter pixels: x = 10 gives 640, or
    // 160 pixels. Setting them to match the tile position leaves the event standing and not
    // halfway through a step.
    event.drawnX = event.x * kTile * 2;
    event.drawnY = event.y * kTile * 2;
    event.direction = 2;
    event.pattern = 1;
    map.mapEvents.push_back(event);
  }
  g_Hero = Hero();
  g_Hero.SetCharacterPosition(0, 0, 1);
  FreeAllGraphics();
  RebuildSprites();
  SetMapViewOrigin(0, 0);
  // Where the renderer put each event: the pixman frame draws the same
  // cells at the same places.
  for (const MapEvent& event : map.mapEvents) {
    // The screen position is the middle of the cell's bottom edge, so half a width and a full
    // height lead to its top left corner: (160, 96) becomes (144, 48).
    scene.characters.push_back(
        {event.CharacterScreenX(true) - kCellWidth / 2, event.CharacterScreenY(true) - kCellHeight, 2});
  }
  return scene;
}

// The scene is fetched before the loop, so its setup is not timed. One item is one whole frame.
void BM_MapFrameSoftware(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    DrawMap();
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kFogAlpha);
    RuZiv::Graphics_Graph_DrawAt(0, 0, scene.fogGraph, 1);
    // Puts the blend back so that the next pass's DrawMap does not start with the fog's half
    // opacity.
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapFrameSoftware)->Unit(benchmark::kMicrosecond);

// pixman wants premultiplied pixels.
std::vector<std::uint32_t> Premultiplied(const Picture& picture) {
  std::vector<std::uint32_t> out;
  for (const std::uint32_t p : picture.pixels) {
    const std::uint32_t a = p >> 24;
    // Rounds to the nearest value. Alpha 255 leaves a channel as it is and alpha 0 clears it, the
    // two cases these pictures contain.
    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    out.push_back(a << 24 | scale(p >> 16 & 0xFF) << 16 | scale(p >> 8 & 0xFF) << 8 | scale(p & 0xFF));
  }
  return out;
}

// pixman uses the vector's memory in place and does not copy it, so the vector must outlive the
// image and must not be resized meanwhile. The stride is given in bytes.
pixman_image_t* PixmanImage(std::vector<std::uint32_t>& pixels, int width, int height) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
}

void BM_MapFramePixman(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<std::uint32_t> tilePixels = Premultiplied(scene.tiles);
  std::vector<std::uint32_t> sheetPixels = Premultiplied(scene.sheet);
  std::vector<std::uint32_t> fogPixels = Premultiplied(scene.fog);
  std::vector<std::uint32_t> framePixels(kWidth * kHeight);
  pixman_image_t* tiles = PixmanImage(tilePixels, scene.tiles.width, scene.tiles.height);
  pixman_image_t* sheet = PixmanImage(sheetPixels, scene.sheet.width, scene.sheet.height);
  pixman_image_t* fog = PixmanImage(fogPixels, kWidth, kHeight);
  pixman_image_t* frame =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, framePixels.data(), kWidth * 4);
  // pixman colours have 16 bits per channel; multiplying by 257 widens 128 to 0x8080. Only alpha
  // matters in a mask of this kind, so the colour channels stay zero.
  const pixman_color_t half = {0, 0, 0, static_cast<std::uint16_t>(kFogAlpha * 257)};
  pixman_image_t* fogMask = pixman_image_create_solid_fill(&half);
  const int columns = kWidth / kTile;
  const int rows = kHeight / kTile;
  for (auto _ : state) {
    for (int layer = 0; layer < 3; ++layer) {
      // The opaque first layer is copied over the whole frame, which wipes the previous pass, so
      // no separate clear is needed.
      const pixman_op_t op = layer == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
          const int chip = scene.layers[layer][static_cast<std::size_t>(y * kMapColumns + x)];
          // Chip 17 is read from column 1, row 2 of the sheet, at x = 32, y = 64.
          pixman_image_composite32(op, tiles, nullptr, frame, chip % 8 * kTile, chip / 8 * kTile, 0, 0,
                                   x * kTile, y * kTile, kTile, kTile);
        }
      }
    }
    for (const Character& c : scene.characters) {
      pixman_image_composite32(
          PIXMAN_OP_OVER, sheet, nullptr, frame, (c.cell - 1) % kSheetColumns * kCellWidth,
          (c.cell - 1) / kSheetColumns * kCellHeight, 0, 0, c.x, c.y, kCellWidth, kCellHeight);
    }
    // The mask scales each fog pixel by 128/255 before it is blended, the counterpart of the alpha
    // blend on the software side.
    pixman_image_composite32(PIXMAN_OP_OVER, fog, fogMask, frame, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  // Drops the images while the pixel vectors they point into are still alive.
  for (pixman_image_t* image : {tiles, sheet, fog, frame, fogMask}) pixman_image_unref(image);
}
BENCHMARK(BM_MapFramePixman)->Unit(benchmark::kMicrosecond);

}  // namespace
