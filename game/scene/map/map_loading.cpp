// Loading the current map by number: the map file, its tile set, its live
// events and parallel common events, the panorama and the loop mode.

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/map/map_file.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/current_map.h"
#include "game/scene/events/map_event_pages.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// The system database's map list and its items.
constexpr std::int32_t kMapListType = 0;
constexpr std::int32_t kMapFileItem = 0;
constexpr std::int32_t kLoopModeItem = 3;
constexpr std::int32_t kPanoramaItem = 4;
constexpr std::int32_t kPanoramaTextItem = 7;
// The panorama item's value that takes the panorama from the text item.
constexpr std::int32_t kPanoramaFromText = -3;

constexpr std::int32_t kLoopHorizontal = 1;
constexpr std::int32_t kLoopVertical = 2;
constexpr std::int32_t kLoopBoth = 3;

// The map file of map `mapNumber` read into `data`; false (the reader has
// shown why) ends the game.
bool ReadMapFileOf(std::int32_t mapNumber, MapData& data) {
  const std::string fileName = g_SystemDatabase.DbGetString(kMapListType, mapNumber, kMapFileItem);
  if (LoadMapFile(data, g_DataRoot, fileName)) return true;
  g_RunState.SceneState = -1;
  return false;
}

// A map whose header names a tile set the game does not have cannot be
// shown: its tiles would index tables that are not there.
bool TileSetExists(const CurrentMap& map) {
  const std::int32_t number = map.mapData.header.tileSet;
  const auto count = static_cast<std::int32_t>(map.tileSets.size());
  if (number >= 0 && number < count) return true;
  ShowStartupMessageBox(
      FormatText(LookupMessage("エラー：マップ%dのタイルセット番号%dはありません（タイルセットは%d個です）"),
                 map.mapId, number, count),
      LookupMessage("マップ移動エラー"));
  g_RunState.SceneState = -1;
  return false;
}

void BuildParallelCommonEvents(CurrentMap& map) {
  if (!map.parallelCommonEvents.empty()) return;
  for (std::size_t i = 0; i < g_CommonEvents.size(); ++i) {
    const std::uint8_t kind = g_CommonEvents[i].TriggerKind();
    if (kind == kTriggerParallelWhile || kind == kTriggerParallelAlways)
      map.parallelCommonEvents.push_back(ConstructParallelCommonEvent(static_cast<std::int32_t>(i)));
  }
}

// The decimal number at the start of a line; 0 when it has none.
std::int32_t LeadingNumber(const std::string& line) {
  return static_cast<std::int32_t>(std::strtol(line.c_str(), nullptr, 10));
}

// The panorama text: its file name, scroll speeds x and y and its map-follow
// divisor, a line each.
void TakePanoramaText(std::string text) {
  std::erase(text, '\r');
  std::istringstream lines(text);
  std::string name;
  std::string speedX;
  std::string speedY;
  std::string divisor;
  std::getline(lines, name);
  std::getline(lines, speedX);
  std::getline(lines, speedY);
  std::getline(lines, divisor);
  g_SystemState.panoramaImageName = name;
  g_SystemState.panoramaScrollX = LeadingNumber(speedX);
  g_SystemState.panoramaScrollY = LeadingNumber(speedY);
  g_SystemState.optionValues[1] = LeadingNumber(divisor);
  g_RunState.panoramaChanged = 1;
  if (name.empty()) {
    g_RunState.panoramaChanged = 0;
    g_SystemState.panoramaImage = -1;
  }
}

void TakePanorama(std::int32_t mapNumber) {
  const std::int32_t items = g_SystemDatabase.DbGetItemCount(kMapListType);
  if (items <= kPanoramaItem) return;
  const std::int32_t value = g_SystemDatabase.DbGetInt(kMapListType, mapNumber, kPanoramaItem);
  if (value >= -1) {
    g_SystemState.panoramaImage = value;
  } else if (value == kPanoramaFromText && items > kPanoramaTextItem) {
    TakePanoramaText(g_SystemDatabase.DbGetString(kMapListType, mapNumber, kPanoramaTextItem));
  }
}

void TakeLoopMode(CurrentMap& map, std::int32_t mapNumber) {
  const std::int32_t mode = g_SystemDatabase.DbGetInt(kMapListType, mapNumber, kLoopModeItem);
  map.loopX = mode == kLoopHorizontal || mode == kLoopBoth ? 1 : 0;
  map.loopY = mode == kLoopVertical || mode == kLoopBoth ? 1 : 0;
}

}  // namespace

void TakeTileSet(CurrentMap& map, std::int32_t number) {
  map.currentTileSet = map.tileSets[static_cast<std::size_t>(number)];
  const TileSet& tileSet = map.currentTileSet;
  map.baseTileImageName = tileSet.imageNames[0];
  for (std::size_t i = 1; i < kTileSetImageCount; ++i) map.autoTileImageNames[i - 1] = tileSet.imageNames[i];
  map.passability = tileSet.tileSettings;
  map.basePassability = tileSet.tileSettings;
  map.tileTags = tileSet.tileTags;
}

void LoadMap(std::int32_t mapNumber) {
  CurrentMap& map = g_CurrentMap;
  map.mapId = mapNumber;
  if (!ReadMapFileOf(mapNumber, map.mapData)) return;
  if (!TileSetExists(map)) return;
  TakeTileSet(map, map.mapData.header.tileSet);
  map.scrollX = 0;
  map.scrollY = 0;
  g_EventPagesDirty = 0;
  map.mapEvents.clear();
  map.mapEvents.reserve(map.mapData.events.size());
  for (const MapEventData& data : map.mapData.events)
    map.mapEvents.push_back(ConstructMapEvent(mapNumber, data));
  BuildParallelCommonEvents(map);
  map.scrollDirectionX = 0;
  map.scrollDirectionY = 0;
  map.scrollRemainingX = 0;
  map.scrollRemainingY = 0;
  map.scrollSpeedX = 4;
  map.scrollSpeedY = 4;
  TakePanorama(mapNumber);
  TakeLoopMode(map, mapNumber);
}

void ReloadMapTileLayers(std::int32_t mapNumber) {
  CurrentMap& map = g_CurrentMap;
  map.mapId = mapNumber;
  MapData reread;
  if (!ReadMapFileOf(mapNumber, reread)) return;
  map.mapData.layers = std::move(reread.layers);
  // The file may have been resized since the map was loaded: the size goes
  // with the layers, so that nothing reads beyond them.
  map.mapData.header.width = reread.header.width;
  map.mapData.header.height = reread.header.height;
}
