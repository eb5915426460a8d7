// One frame's update of the map scene on a 200 x 200 map with 1,000 map
// events that walk back and forth, beside a plain loop that only moves the
// same characters (their drawn positions toward their tiles):
//   MapFrameUpdate: the steps (with their collision tests against the map
//     and every other event) and UpdateMapFrame without drawing: the map's
//     update with every event's motion, the interpreters, the hero, the
//     rest of the frame's steps.
//   PlainCharacterMoves: the same steps taken without any test, and a loop
//     that moves each drawn position toward its tile.
// Run on one core (taskset -c 0); items per second are events per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/map/map_data.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_scene.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"

namespace {

constexpr std::int32_t kMapTiles = 200;
constexpr std::int32_t kEventColumns = 40;
constexpr std::int32_t kEventRows = 25;
// Half tiles between the events' home positions: each walks one half tile
// either way.
constexpr std::int32_t kSpacing = 10;
constexpr std::int32_t kQuarterPixelsPerHalfTile = 64;

void BuildMap() {
  g_GameInfo = GameInfo();
  g_TileSize = 32;
  g_FrameStep = 1;
  g_RunState.SceneState = 1;
  g_CurrentMap = CurrentMap();
  g_CurrentMap.mapId = 1;
  g_CurrentMap.mapData.header.width = kMapTiles;
  g_CurrentMap.mapData.header.height = kMapTiles;
  ResetMapLayers(g_CurrentMap.mapData, true, 0, 0);
  for (std::int32_t& chip : g_CurrentMap.mapData.layers[0].chips) chip = 0;
  g_CurrentMap.passability.assign(32, 0);
  for (std::int32_t row = 0; row < kEventRows; ++row) {
    for (std::int32_t column = 0; column < kEventColumns; ++column) {
      MapEvent event;
      event.id = row * kEventColumns + column;
      event.graphicNumber = 1;
      event.x = 5 + column * kSpacing;
      event.y = 5 + row * kSpacing;
      event.drawnX = event.x * kQuarterPixelsPerHalfTile;
      event.drawnY = event.y * kQuarterPixelsPerHalfTile;
      g_CurrentMap.mapEvents.push_back(event);
    }
  }
  g_Hero = Hero();
  g_Hero.SetCharacterPosition(2, 2, 0);
}

bool Standing(const MapCharacter& character) {
  return character.drawnX == character.x * kQuarterPixelsPerHalfTile &&
         character.drawnY == character.y * kQuarterPixelsPerHalfTile;
}

// Events standing still step back toward (or away from) their home column.
void StepStandingEvents() {
  for (MapEvent& event : g_CurrentMap.mapEvents) {
    if (!Standing(event)) continue;
    if ((event.x - 5) % kSpacing == 0) {
      event.StepRight(true);
    } else {
      event.StepLeft(true);
    }
  }
}

void BM_MapFrameUpdate(benchmark::State& state) {
  BuildMap();
  MapScene scene;
  ConstructMapScene(scene);
  scene.timing.DrawAllowed = false;
  for (auto _ : state) {
    StepStandingEvents();
    UpdateMapFrame(scene);
  }
  benchmark::DoNotOptimize(g_CurrentMap.mapEvents.front().drawnX);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(g_CurrentMap.mapEvents.size()));
}
BENCHMARK(BM_MapFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainCharacterMoves(benchmark::State& state) {
  BuildMap();
  const std::int32_t speed = g_GameInfo.SecondSpeedTable(3);
  for (auto _ : state) {
    for (MapEvent& event : g_CurrentMap.mapEvents) {
      if (Standing(event)) event.x += (event.x - 5) % kSpacing == 0 ? 1 : -1;
      const std::int32_t target = event.x * kQuarterPixelsPerHalfTile;
      if (event.drawnX < target) event.drawnX = std::min(event.drawnX + speed, target);
      if (event.drawnX > target) event.drawnX = std::max(event.drawnX - speed, target);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(g_CurrentMap.mapEvents.size()));
}
BENCHMARK(BM_PlainCharacterMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
