// The same frames drawn on the software path, on Direct3D 11 and on
// Direct3D 9 (llvmpipe through the OpenGL stand-ins) in one run, each
// iteration ending when the frame is in the back screen (a one-pixel
// read-back; no present):
//   TwoThousandSprites/<path>: 2,000 32 x 32 sprites with see-through borders,
//     alpha-blended at 192, drawn at their places through the front end after
//     a clear of the screen.
//   SampleGameMap/<path>: the sample game's start map, as the game shows it
//     after the transfer to the start position (view centred on the hero):
//     DrawMap, the whole map frame (clear, tone, tile layers, characters in
//     their draw order, fog).
//   FiveHundredPictures/<path>: 500 pictures of 64 x 64 with alpha, each
//     turned by its own angle, zoomed 50-150 %, at opacity 128-255, every
//     second one added: DrawPicturesInRange, as the game draws the layer.
// Run pinned to one core: taskset -c N build/release/bench/game/paths/game_draw_paths_bench
// (DRAW_PATHS_BENCH_FRAMES=FOLDER also writes each benchmark's last frame
// there to be looked at).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/game/paths/drawing_path.h"
#include "bench/library/graphics/bench_sprite.h"
#include "game/data/database/database_file.h"
#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/files/game_info_file.h"
#include "game/data/map/tile_set_file.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/hero.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "tests/support/png_pixels.h"

namespace draw_paths_bench {
namespace {

using RuZiv::ObjectHandle;

constexpr int kSprites = 2000;
constexpr int kSpriteSide = 32;
constexpr int kSpriteAlpha = 192;
constexpr int kPictures = 500;
constexpr int kPictureSide = 64;
// The system database's type holding the start position (map, x, y in tiles).
constexpr std::int32_t kStartPositionType = 7;

const char* PathName(DrawingPath path) {
  switch (path) {
    case DrawingPath::Direct3D11:
      return "direct3d11";
    case DrawingPath::Direct3D9:
      return "direct3d9";
    case DrawingPath::Software:
      break;
  }
  return "software";
}

bool Start(benchmark::State& state, DrawingPath path) {
  if (UseDrawingPath(path)) return true;
  state.SkipWithError("this drawing path cannot be started here");
  return false;
}

// The game's settings for the path: the software flag the player keeps.
void TakeGameSettings(DrawingPath path) {
  g_GameIni.SoftModeFlag = path == DrawingPath::Software ? 1 : 0;
  g_ScreenWidth = kScreenWidth;
  g_ScreenHeight = kScreenHeight;
  g_ScreenZoom = 1;
}

void TwoThousandSprites(benchmark::State& state, DrawingPath path) {
  if (!Start(state, path)) return;
  const ObjectHandle sprite = MakeBenchSprite(kSpriteSide);
  struct Place {
    int x;
    int y;
  };
  std::vector<Place> places;
  std::mt19937 random(2000);
  for (int i = 0; i < kSprites; ++i)
    places.push_back({static_cast<int>(random() % (kScreenWidth + kSpriteSide)) - kSpriteSide / 2,
                      static_cast<int>(random() % (kScreenHeight + kSpriteSide)) - kSpriteSide / 2});
  for (auto _ : state) {
    RuZiv::Graphics_Screen_Clear(nullptr);
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kSpriteAlpha);
    for (const Place& p : places) RuZiv::Graphics_Graph_DrawAt(p.x, p.y, sprite, 1);
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
    FinishFrame();
  }
  SaveFrameWhenAsked(("sprites-" + std::string(PathName(path))).c_str());
  RuZiv::Graphics_Graph_Delete(sprite);
  state.counters["sprites/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSprites, benchmark::Counter::kIsRate);
}

// The sample game's data, read once; the map is loaded again on each path
// (its graphs belong to the graphics that were running).
bool LoadSampleGameMap() {
  static const bool data = [] {
    g_GameFolder = std::string(SAMPLE_GAME_DIR) + "/";
    g_BaseFolder = "Data/";
    g_DataRoot = g_GameFolder + g_BaseFolder;
    if (!LoadGameInfo(g_DataRoot + "BasicData/Game.dat", false)) return false;
    LoadDatabases(g_DataRoot, false);
    return LoadTileSets(g_CurrentMap.tileSets, g_DataRoot + kTileSetFileName);
  }();
  if (!data) return false;
  g_DataRoot = g_GameFolder + g_BaseFolder;
  g_TileSize = g_GameInfo.setting(kGameSettingTileSize);
  g_FrameStep = 1;
  g_RunState.SceneState = 1;
  g_SystemState = SystemState();
  g_Hero = Hero();
  g_Hero.ChooseCharacterGraphicMode(g_GameInfo.text(kGameTextHeroGraphic));
  g_Hero.ResetCharacterDisplaySettings();
  g_CurrentMap.mapId = -1;
  LoadMap(g_SystemDatabase.DbGetInt(kStartPositionType, 0, 0));
  if (g_CurrentMap.mapId < 0 || g_CurrentMap.mapData.header.width <= 0) return false;
  PlaceHeroAt(g_Hero, g_SystemDatabase.DbGetInt(kStartPositionType, 0, 1) * 2,
              g_SystemDatabase.DbGetInt(kStartPositionType, 0, 2) * 2, 1);
  g_EventPagesDirty = 1;
  UpdateMap();
  FreeAllGraphics();
  RebuildSprites();
  SetMapViewOrigin(g_CurrentMap.scrollX / 4, g_CurrentMap.scrollY / 4);
  RefreshEventGraphics();
  return true;
}

void SampleGameMap(benchmark::State& state, DrawingPath path) {
  if (!Start(state, path)) return;
  TakeGameSettings(path);
  if (!LoadSampleGameMap()) {
    state.SkipWithError("the sample game's start map cannot be loaded");
    return;
  }
  for (auto _ : state) {
    DrawMap();
    FinishFrame();
  }
  SaveFrameWhenAsked(("map-" + std::string(PathName(path))).c_str());
  FreeAllGraphics();
  state.SetItemsProcessed(state.iterations());
}

std::vector<std::uint32_t> PicturePixels() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kPictureSide; ++y)
    for (int x = 0; x < kPictureSide; ++x)
      pixels.push_back(static_cast<std::uint32_t>((x * 4) << 16 | (y * 4) << 8 | 0x80));
  return pixels;
}

void FiveHundredPictures(benchmark::State& state, DrawingPath path) {
  if (!Start(state, path)) return;
  TakeGameSettings(path);
  g_GameInfo.shortValues[kGameValueScreenWidth] = kScreenWidth;
  g_GameInfo.shortValues[kGameValueScreenHeight] = kScreenHeight;
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 10000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "draw_paths_bench";
  std::filesystem::create_directories(folder);
  test_support::WritePngPixels((folder / "sprite.png").string(), kPictureSide, kPictureSide, PicturePixels());
  const std::string dataRoot = g_DataRoot;
  g_DataRoot = folder.string() + "/";
  ClearPictureList(g_PictureList, true);
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (std::int32_t number = 0; number < kPictures; ++number) {
    PictureRecord record = ConstructPictureRecord(number);
    PictureControl(record, "sprite.png", 1, 1);
    record.fileName = "sprite.png";
    record.empty = false;
    record.anchor = record.previousAnchor = 1;
    record.targetX = record.previousX = static_cast<double>(next(kScreenWidth - kPictureSide) + kPictureSide / 2);
    record.targetY = record.previousY = static_cast<double>(next(kScreenHeight - kPictureSide) + kPictureSide / 2);
    record.angle = record.previousAngle = static_cast<std::int32_t>(1 + next(3598));
    record.zoomX = record.previousZoomX = record.zoomY = record.previousZoomY = 50.0 + next(101);
    record.opacity = record.previousOpacity = static_cast<std::int32_t>(128 + next(128));
    record.blendIndex = number % 2;
    record.previousCellWidth = record.cellWidth;
    record.previousCellHeight = record.cellHeight;
    record.remainingFrames = -1;
    g_PictureList.records.push_back(std::move(record));
  }
  g_PictureList.RebuildPictureIndex();
  for (auto _ : state) {
    RuZiv::Graphics_Screen_Clear(nullptr);
    DrawPicturesInRange(0);
    FinishFrame();
  }
  SaveFrameWhenAsked(("pictures-" + std::string(PathName(path))).c_str());
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPictures, benchmark::Counter::kIsRate);
  ClearPictureList(g_PictureList, true);
  FreeAllGraphics();
  g_DataRoot = dataRoot;
  std::filesystem::remove_all(folder);
}

void RegisterAll() {
  for (const DrawingPath path : {DrawingPath::Software, DrawingPath::Direct3D11, DrawingPath::Direct3D9}) {
    const std::string name = PathName(path);
    benchmark::RegisterBenchmark(("TwoThousandSprites/" + name).c_str(), TwoThousandSprites, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SampleGameMap/" + name).c_str(), SampleGameMap, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("FiveHundredPictures/" + name).c_str(), FiveHundredPictures, path)
        ->Unit(benchmark::kMicrosecond);
  }
}

const bool g_Registered = (RegisterAll(), true);

}  // namespace
}  // namespace draw_paths_bench
